/*
 * Keeps one line of clean UTF-8 text for a focusable field and draws its blinking caret. Text
 * arrives whole through assign or in typed pieces through appendText and backspace; a change
 * refreshes the labels first and then, except through the silent setter, fires onValueChanged.
 * activate and deactivate switch focused_ and tell the UiModule, and typing, deleting and the
 * caret all depend on that flag. The field sits among its RectTransform's elements while enabled,
 * and disabling it ends the edit.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Utf8.h"

namespace platform {

void InputField::setText(std::string_view text) { assign(text, true); }
void InputField::setTextWithoutNotify(std::string_view text) { assign(text, false); }

namespace {

// One line only: control characters (newlines, tabs, C1 controls) are dropped.
bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Appends the well-formed, non-control characters of `in` to `out` until `out` holds `room` more
// code points; bytes that are not UTF-8 are dropped (they stand for no character anyone typed).
void appendClean(std::string& out, std::string_view in, std::size_t room) {
  std::size_t added = 0;
  for (std::size_t i = 0; i < in.size() && added < room;) {
    const std::size_t at = i;
    const char32_t cp = utf8::decode(in, i);
    if (cp == utf8::kInvalid || isControl(cp)) continue;
    out.append(in.substr(at, i - at));
    ++added;
  }
}

}  // namespace

// Scans first without copying, so text that is already clean and within the limit goes straight
// into text_. Otherwise a cleaned copy is built: with a limit of 3, "ab", a tab and "cd" become
// "abc". Either way an unchanged result returns early, with no label refresh and no event.
void InputField::assign(std::string_view text, bool notify) {
  const std::size_t limit = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : std::string::npos;
  std::size_t count = 0;
  bool clean = true;
  for (std::size_t i = 0; i < text.size() && clean;) {
    const char32_t cp = utf8::decode(text, i);
    clean = cp != utf8::kInvalid && !isControl(cp) && ++count <= limit;
  }
  if (clean) {
    if (text == text_) return;
    text_.assign(text);
  } else {
    std::string cleaned;
    cleaned.reserve(text.size());
    appendClean(cleaned, text, limit);
    if (cleaned == text_) return;
    text_ = std::move(cleaned);
  }
  refreshLabels();
  if (notify) onValueChanged.invoke(text_);
}

void InputField::appendText(std::string_view utf8) {
  if (!focused_) return;
  std::size_t room = std::string::npos;
  if (characterLimit > 0) {
    const std::size_t have = utf8::length(text_);
    const auto limit = static_cast<std::size_t>(characterLimit);
    // With a limit of 10 and 8 characters held, 2 more fit. Text already longer than a lowered
    // limit gets 0, because the unsigned subtraction would wrap to a huge room.
    room = have >= limit ? 0 : limit - have;
  }
  const std::size_t before = text_.size();
  appendClean(text_, utf8, room);
  if (text_.size() == before) return;
  focusTime_ = Time::unscaledTime();  // the caret shows at once after typing
  refreshLabels();
  onValueChanged.invoke(text_);
}

void InputField::backspace() {
  if (!focused_ || !utf8::popBack(text_)) return;
  focusTime_ = Time::unscaledTime();
  refreshLabels();
  onValueChanged.invoke(text_);
}

bool InputField::activate() {
  if (!isActiveAndEnabled() || !isInteractable()) return false;
  if (focused_) return true;
  UiModule* ui = gameObject().engine().requireModule<UiModule>("InputField::activate");
  if (!ui) return false;
  focused_ = true;
  focusTime_ = Time::unscaledTime();
  ui->setFocus(this);
  return true;
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared before the module and the listeners are called, so a nested deactivate from either
  // returns at once and onEndEdit fires once per edit.
  focused_ = false;
  if (auto* ui = gameObject().engine().findModule<UiModule>()) ui->clearFocus(this);
  onEndEdit.invoke(text_);
}

void InputField::start() { refreshLabels(); }

void InputField::onEnable() {
  Selectable::onEnable();
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->addElement(*this, sequence());
}

void InputField::onDisable() {
  deactivate();
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->removeElement(*this);
  Selectable::onDisable();
}

void InputField::onClicked(const PointerEvent&) { activate(); }

void InputField::refreshLabels() {
  if (Label* l = textComponent.get()) l->setText(text_);
  if (Label* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::drawElement(UiDrawContext& ctx) {
  if (!focused_) return;
  if (caretBlinkRate > 0.0f) {
    const float period = 1.0f / caretBlinkRate;
    // At the default rate of 0.85 the period is about 1.18 s: the caret shows for the first 0.59 s
    // after focusTime_, then hides for the rest.
    if (std::fmod(Time::unscaledTime() - focusTime_, period) > period * 0.5f) return;
  }
  Label* label = textComponent.get();
  if (!label || !label->isActiveAndEnabled() || !label->ensureRendered(ctx.canvasScale)) return;
  Vector2 bottom;
  float height = 0.0f;
  label->caretPosition(bottom, height);
  // Drawn in the label's space, which may sit anywhere below the field.
  const Affine2 saved = ctx.toScreen;
  ctx.toScreen = label->rectTransform().localToScreen();
  Color c = caretColor;
  c.a *= ctx.alpha;
  ctx.quad({bottom.x, bottom.y, caretWidth, height}, {0, 0, 1, 1}, c);
  ctx.flush(nullptr, BlendMode::Alpha);
  ctx.toScreen = saved;
}

}  // namespace platform
