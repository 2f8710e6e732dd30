/*
 * Keeps a fixed pool of name labels matched to the snakes of the current match. Creation builds
 * the whole pool hidden. Each lateUpdate raises a frame stamp, walks the manager's list, finds or
 * binds a slot per snake, stamps it and places its label. A closing sweep frees the slots whose
 * stamp is old, so binding and release both hang on the snake being in that list, not on its being
 * visible.
 */
#include "match/NameLabels.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {
// Also the size of the text buffer in place, so at most 63 characters and the terminator fit.
constexpr std::size_t kTextCapacity = 64;  // reserved per label: names are short
constexpr float kLabelWidth = 320.0f;
constexpr float kLabelHeight = 32.0f;
constexpr int kReservedTextWidth = 256;  // pixels
constexpr int kReservedTextHeight = 28;
}  // namespace

void NameLabels::awake() {
  slots_.clear();
  // The vector does not grow after creation, so the Slot pointers given out by slotFor stay valid.
  // A negative capacity is clamped here and makes no labels in the loop.
  slots_.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
  platform::Engine& engine = gameObject().engine();
  for (int i = 0; i < capacity; ++i) {
    GameObject& o = engine.createObject("nameLabel", &transform());
    auto& rect = o.addComponent<platform::RectTransform>();
    rect.pivot = {0.5f, 0.0f};  // bottom centre sits just above the head
    rect.sizeDelta = {kLabelWidth, kLabelHeight};
    auto& label = o.addComponent<platform::Label>();
    label.fontSize = fontSize;
    label.alignment = platform::TextAnchor::LowerCenter;
    label.wordWrap = false;
    label.outline = true;
    label.raycastTarget = false;
    label.setColor(color);
    // Names appear as snakes come into view: their buffers are made here, not then, sized for
    // a name of about 20 characters at 720p.
    label.reserve(kTextCapacity, kReservedTextWidth, kReservedTextHeight);
    // Matches Slot::visible, which starts false; setVisible relies on the two agreeing.
    o.setActive(false);
    Slot& slot = slots_.emplace_back();
    slot.label = &label;
    slot.rect = &rect;
    slot.text.reserve(kTextCapacity);
  }
}

NameLabels::Slot* NameLabels::slotFor(Snake& snake, std::size_t hint) {
  // The hint is the snake's place in the list, which often equals its slot. After a removal at
  // index 2 the snake in slot 5 arrives with hint 4, misses here and is found by the scan.
  if (hint < slots_.size() && slots_[hint].snake.get() == &snake) return &slots_[hint];
  Slot* free = nullptr;
  for (Slot& s : slots_) {
    Snake* bound = s.snake.get();
    if (bound == &snake) return &s;
    // The first free slot is only remembered: the snake may be bound further on, and stopping here
    // would give it two labels.
    if (!bound && !free) free = &s;
  }
  if (!free) return nullptr;
  free->snake = &snake;
  // Cleared first so that a snake without a head model does not inherit the renderer of the slot's
  // previous snake.
  free->headModel.reset();
  if (SnakeHead* head = snake.SnakeHead.get())
    if (GameObject* model = head->snakeHeadObj.get()) free->headModel = model->getComponent<platform::Renderer>();
  // An empty text differs from any name that place lets through, so the new snake's first placing
  // sets the label.
  free->text.clear();
  snake.playerDetails = free->label;
  return free;
}

void NameLabels::setVisible(Slot& slot, bool visible) {
  if (slot.visible == visible) return;
  slot.visible = visible;
  if (platform::Label* l = slot.label.get()) l->gameObject().setActive(visible);
}

void NameLabels::place(Slot& slot, bool online) {
  Snake* snake = slot.snake.get();
  const SnakeHead* head = snake ? snake->SnakeHead.get() : nullptr;
  platform::Label* label = slot.label.get();
  platform::RectTransform* rect = slot.rect.get();
  auto* render = gameObject().engine().findModule<platform::RenderModule>();
  const platform::Camera* camera = render ? render->mainCamera() : nullptr;
  // The order matters: a null snake gives a null head, and a null render gives a null camera, so
  // both can be used freely past these tests.
  if (!head || !label || !rect || !camera || snake->dieing || !snake->gameObject().activeInHierarchy() ||
      snake->playerName.empty()) {
    setVisible(slot, false);
    return;
  }

  // The top of the head as the camera sees it: the head's centre moved up the screen by its radius.
  const Vector3 centre = head->transform().position();
  const platform::Renderer* model = slot.headModel.get();
  // Without a renderer on the head model, the snake's referenceScale stands in for the radius.
  const float radius = model ? model->worldBoundsRadius() : snake->referenceScale;
  Vector2 top;
  if (!render->worldToScreen(centre + camera->transform().up() * radius, top)) {
    setVisible(slot, false);
    return;
  }
  const auto w = static_cast<float>(render->outputWidth());
  const auto h = static_cast<float>(render->outputHeight());
  const float m = screenMarginPixels;
  // With a width of 1280 and a margin of 120, x from -120 to 1400 keeps the label.
  if (top.x < -m || top.x > w + m || top.y < -m || top.y > h + m) {
    setVisible(slot, false);
    return;
  }

  char text[kTextCapacity];
  int n = 0;
  // A computer snake "Bo" with 120 points reads "Bo  120"; the player's own label stays a bare
  // name.
  if (online && !snake->isPlayer) {
    n = std::snprintf(text, sizeof text, "%s  %d", snake->playerName.c_str(), snake->points);
  } else {
    n = std::snprintf(text, sizeof text, "%s", snake->playerName.c_str());
  }
  // snprintf returns the length it wanted, not what it wrote: 80 is cut to 63 here, and a negative
  // error becomes an empty text.
  const std::string_view shown(text, std::min(static_cast<std::size_t>(std::max(n, 0)), sizeof text - 1));
  if (slot.text != shown) {
    slot.text.assign(shown);
    label->setText(shown);
  }
  setVisible(slot, true);
  // Subtracting the gap lifts the label: a head top at y 300 with a gap of 6 puts its bottom
  // centre at 294.
  rect->setScreenPosition({top.x, top.y - gapPixels});
}

void NameLabels::lateUpdate() {
  ++stamp_;
  shown_ = 0;
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  // With no manager the walk is skipped, and the sweep below then releases every slot.
  if (gm) {
    const bool online = GameManagerWrendle::isForceOfflineMode;
    for (std::size_t i = 0; i < gm->playersListLB.size(); ++i) {
      GameObject* root = gm->playersListLB[i].get();
      Snake* snake = root ? root->getComponent<Snake>() : nullptr;
      if (!snake) continue;
      Slot* slot = slotFor(*snake, i);
      if (!slot) continue;
      // Stamped before placing, so a snake that is off screen or hidden keeps its slot.
      slot->seen = stamp_;
      place(*slot, online);
      if (slot->visible) ++shown_;
    }
  }
  // Snakes that left the match (battle deaths) give their labels back.
  for (Slot& slot : slots_) {
    if (slot.seen == stamp_) continue;
    setVisible(slot, false);
    // The snake's reference is cleared only while it still points to this label, leaving one set
    // elsewhere alone.
    if (Snake* s = slot.snake.get(); s && s->playerDetails.get() == slot.label.get()) s->playerDetails.reset();
    slot.snake.reset();
  }
}
