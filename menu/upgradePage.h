#pragma once
// The skin page, the scene "UpgradePage": browse the 15 skins one at a time on a preview snake,
// buy them with coins and select one for the next matches (spinnerUnlockCheck), or earn coins
// with the video button. Opens on the highest-numbered owned skin; closing (or the back key)
// loads "Menu". Its root carries the platform::Page, shown from the start, with the entrance the
// scene gives it.
//
// Frame phases: set-up at creation; at first activation it opens; the rest runs from button
// handlers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/math/Vector3.h"

namespace platform {
class GameObject;
class Label;
struct Material;
struct Sprite;
}  // namespace platform

class SnakeAnimation;

class upgradePage : public platform::Component {
 public:
  static constexpr int kLastSkin = 14;  // the browse buttons' upper bound
  static constexpr float kDimmedAlpha = 122.0f / 255.0f;
  static constexpr float kPathStep = 47.3f;  // how far a recycled path piece leaps along -z

  static inline platform::Registered<upgradePage> mee;
  platform::Ref<platform::GameObject> scroller;  // the page body that slides in
  std::int32_t scrollCount = 0;                  // the skin on show
  platform::Ref<platform::GameObject> prevBtn, nextBtn;
  platform::Ref<platform::GameObject> backBtn;
  platform::Ref<platform::GameObject> watchVideoBtn;
  platform::Ref<platform::GameObject> title, totalCoins;
  platform::Vector3 backBtnPos{}, watchVideoBtnPos{}, totalCoinsPos{};
  std::vector<platform::Ref<platform::GameObject>> upgradeFidgets;  // nothing reads them
  std::vector<std::shared_ptr<platform::Sprite>> mainFidgets;       // nothing reads them
  std::vector<std::int32_t> spinnerPrices;                          // coins, by skin
  platform::Ref<platform::Label> coinsTxt;
  platform::Ref<platform::Label> videoEarnCoinsTxt;          // nothing writes it
  std::vector<platform::Ref<platform::GameObject>> pathObj;  // three floor pieces of the preview path
  std::int32_t pathGenerateIndex = -1;
  float newPosZ = -81.6f;
  platform::Ref<platform::GameObject> snakeHead;                    // the preview's head mesh
  std::vector<platform::Ref<platform::GameObject>> snakePieces;     // its segment meshes
  std::vector<std::shared_ptr<platform::Material>> snakeMaterial1;  // heads and even segments, by skin
  std::vector<std::shared_ptr<platform::Material>> snakeMaterial2;  // odd segments, by skin
  platform::Ref<platform::GameObject> snakeObj;                     // the preview snake
  platform::Ref<platform::GameObject> snakeChangeEffect;            // replayed on every change
  platform::Ref<SnakeAnimation> anim;                               // from snakeObj, at first activation
  static constexpr std::int32_t totalSnakes = 15;
  float timeValue = 0.4f;  // seconds of moveSnakeUp

  void open();
  void close();
  void prevClick();
  void nextClick();
  void watchVideoBtnClick();
  void changeSnakeTexture(int index);
  void displayCoins();
  // The highest skin index whose flag holds "true"; 0 when none does.
  [[nodiscard]] int GetLastUnlockedSnake() const;
  // Leapfrogs the next path piece kPathStep further along -z.
  void generatePath();
  // Drops the preview snake back to local height 0 with a bounce.
  void moveSnakeUp();

  void awake() override;
  void start() override;

 private:
  void setBrowsable(const platform::Ref<platform::GameObject>& button, bool on);
  // The change effect, the preview's animation and the change sound.
  void playChange();
};
