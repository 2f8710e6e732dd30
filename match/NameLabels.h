#pragma once
// The floating names over the snakes of a match: a pool of labels under this widget (put it on a
// canvas, covering it), one per snake in the match manager's list, placed each frame just above
// the head as the main camera sees it. In the match presented as online play a computer snake's
// label also shows its points. Each label is the snake's playerDetails.
//
// Frame phase: lateUpdate; build it after the camera so the labels use the camera's new place.
// Cost per frame: one projection per snake; a label's text is set, and so rendered again, only
// when the snake's name or shown points change. Allocates nothing in steady state.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {
class GameObject;
class Label;
class RectTransform;
class Renderer;
}  // namespace platform

class Snake;

class NameLabels : public platform::Component {
 public:
  int capacity = 64;  // labels made at creation; snakes beyond it go unnamed
  int fontSize = 20;  // reference units
  platform::Color color = platform::Color(1.0f, 1.0f, 1.0f, 0.92f);
  float gapPixels = 6.0f;  // between the top of the head and the label's bottom
  // Labels whose anchor point lies this far outside the screen are hidden.
  float screenMarginPixels = 120.0f;

  // Snakes with a label this frame.
  [[nodiscard]] int shownCount() const noexcept { return shown_; }

  void awake() override;
  void lateUpdate() override;

 private:
  struct Slot {
    platform::Ref<Snake> snake;
    platform::Ref<platform::Renderer> headModel;
    platform::Ref<platform::Label> label;
    platform::Ref<platform::RectTransform> rect;
    std::string text;        // what the label was last given
    std::uint32_t seen = 0;  // frame stamp of the last pass that found the snake
    bool visible = false;
  };

  Slot* slotFor(Snake& snake, std::size_t hint);
  void place(Slot& slot, bool online);
  static void setVisible(Slot& slot, bool visible);

  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 0;
  int shown_ = 0;
};
