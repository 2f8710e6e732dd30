#pragma once
// The settings popup "settingsPage": the sound switch (SoundOnOff with its faces soundOn and
// soundOff), the three joystick layout cards (leftHandToggleClick, rightHandToggleClick,
// floatHandToggleClick, each with its tick mark) and CloseBtn.
namespace platform {
class Engine;
class Transform;
}  // namespace platform

class settingsPage;

settingsPage& buildSettingsPage(platform::Engine& e, platform::Transform& canvas);
