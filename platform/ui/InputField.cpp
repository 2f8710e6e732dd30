/*
 * Edits a string that two labels mirror and draws a caret while focused. Changes from code pass
 * through assign(), while typing and backspace edit the string directly and need focus; each edit
 * refreshes the labels before any listener hears of it. activate() and deactivate() keep the
 * field's own flag and the UiModule's focus in step, and disabling the field ends an edit.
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

void InputField::assign(std::string_view text, bool notify) {
  if (characterLimit > 0) text = text.substr(0, utf8::prefixBytes(text, static_cast<std::size_t>(characterLimit)));
  // Compared after the cut, so text differing only past the limit causes no event.
  if (text == text_) return;
  text_.assign(text);
  refreshLabels();
  if (notify) onValueChanged.invoke(text_);
}

void InputField::appendText(std::string_view utf8) {
  if (!focused_) return;
  // npos stands for no limit, as added never reaches it.
  std::size_t room = std::string::npos;
  if (characterLimit > 0) {
    const std::size_t have = utf8::length(text_);
    const auto limit = static_cast<std::size_t>(characterLimit);
    room = have >= limit ? 0 : limit - have;
  }
  const std::size_t before = text_.size();
  std::size_t added = 0;
  for (char c : utf8) {
    if (!utf8::isContinuation(c)) {
      // One line only: control characters (newlines, tabs) are dropped.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
      // Tested at the first byte of a character, so a multi-byte one is kept or dropped whole.
      // With limit 5 and 4 present, room is 1: the first character goes in and the second ends the
      // loop.
      if (added == room) break;
      ++added;
    }
    text_.push_back(c);
  }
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
  // Cleared before the calls below, so a deactivate() from within them returns at once.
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
  // Runs first, so onEndEdit still fires when the field is disabled in the middle of an edit.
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
    // Lit for the first half of each period: at 0.85 blinks per second that is about 0.59 of 1.18
    // seconds.
    if (std::fmod(Time::unscaledTime() - focusTime_, period) > period * 0.5f) return;
  }
  Label* label = textComponent.get();
  // ensureRendered() must come before caretPosition(), which reads the layout it leaves behind.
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
