#pragma once
// The big-snake offer "watchVideoPop2": watch a video (yesBtn) to start the match as a big snake,
// or not (noBtn, closeBtn).
namespace platform {
class Engine;
class Transform;
}  // namespace platform

class watchVideoPop2;
struct SnakeSkinMaterials;

// `skins`: the colours of the big snake in the picture.
watchVideoPop2& buildBigSnakeOffer(platform::Engine& e, platform::Transform& canvas, const SnakeSkinMaterials& skins);
