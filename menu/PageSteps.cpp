/*
 * Small helpers through which menu pages play sounds, show or hide objects, fill number labels and
 * describe entrance tweens. Sounds, references and labels that are absent are passed over
 * silently. Roots go through their Page when they have one, so its own opening and hiding apply,
 * and are switched directly otherwise. The tween helpers only build data and start nothing.
 */
#include "menu/PageSteps.h"

#include <cstdio>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "services/AudioClipManager.h"

namespace pagesteps {

void playButtonSound() {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(MenuSounds::Button);
}

void playSlot(int slot) {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(slot);
}

void show(const platform::Ref<platform::GameObject>& object, bool on) {
  if (platform::GameObject* o = object.get()) o->setActive(on);
}

void openRoot(platform::GameObject& root) {
  if (auto* page = root.getComponent<platform::Page>()) {
    page->open();
  } else {
    root.setActive(true);
  }
}

void hideRoot(platform::GameObject& root) {
  if (auto* page = root.getComponent<platform::Page>()) {
    page->hide();
  } else {
    root.setActive(false);
  }
}

void hideAtCreation(platform::GameObject& root) {
  if (!root.getComponent<platform::Page>()) root.engine().deactivateAfterBuild(root);
}

void setNumber(platform::Label* label, long long value) { setNumber(label, "", value); }

void setNumber(platform::Label* label, const char* prefix, long long value) {
  if (!label) return;
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%s%lld", prefix, value);
  // snprintf returns the length the full text would need, which can exceed the buffer. A prefix of
  // 70 characters with the value 5 returns 71, so the view is cut to the 63 characters really
  // written. A negative result leaves the label as it was.
  if (n > 0)
    label->setText(std::string_view(
        text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1));
}

platform::PageTween growFromNothing(const platform::Ref<platform::GameObject>& target, float time, float delay,
                                    platform::Vector3 rest, platform::Ease ease) {
  // Only x and y are animated, so the start takes its z from rest: a rest of (1, 1, 1) starts at
  // (0, 0, 1).
  return {.target = target,
          .property = platform::PageProperty::Scale,
          .from = platform::Vector3(0.0f, 0.0f, rest.z),
          .axes = platform::kAxisX | platform::kAxisY,
          .time = time,
          .delay = delay,
          .ease = ease,
          .rest = rest};
}

platform::PageTween slideFrom(const platform::Ref<platform::GameObject>& target, std::uint8_t axes,
                              platform::Vector3 from, platform::Vector3 rest, float time, float delay) {
  // Only the axes named in the mask are animated, so the other components of from do not drive the
  // slide.
  return {.target = target,
          .property = platform::PageProperty::LocalPosition,
          .from = from,
          .axes = axes,
          .time = time,
          .delay = delay,
          .ease = platform::Ease::Spring,
          .rest = rest};
}

}  // namespace pagesteps
