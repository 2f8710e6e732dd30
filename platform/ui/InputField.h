#pragma once
// A one-line text field. A click focuses it: the UiModule then asks the platform for text input
// (SDL_StartTextInput, which shows the soft keyboard on phones) and sends it typed UTF-8 text;
// backspace removes one character, Return, Escape / the back key or a press elsewhere end the
// edit. The limit counts characters (code points), not bytes. A blinking caret follows the text.
// The text is always well-formed UTF-8 of one line: bytes that are not UTF-8 and control
// characters are dropped as they come in, whether typed or set.
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasElement.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Label;

class InputField final : public Selectable, public CanvasElement {
 public:
  Ref<Label> textComponent;      // shows the text
  Ref<Label> placeholder;        // shown while the text is empty
  int characterLimit = 0;        // 0: no limit
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it lit
  float caretWidth = 2.0f;       // reference units
  Color caretColor = Color(0.95f, 0.95f, 0.95f, 1.0f);
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // Cleaned (see above) and cut to the limit; notifies when the text changes.
  void setText(std::string_view text);
  void setTextWithoutNotify(std::string_view text);
  [[nodiscard]] bool isFocused() const noexcept { return focused_; }
  // Takes the keyboard focus (as a click does); false while not interactable.
  bool activate();
  // Ends the edit: onEndEdit with the text.
  void deactivate();

  // Typed text from the platform (while focused); characters past the limit are dropped.
  void appendText(std::string_view utf8);
  // Removes the last character (while focused).
  void backspace();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void drawElement(UiDrawContext& ctx) override;

 protected:
  void onClicked(const PointerEvent& e) override;

 private:
  friend class UiModule;
  void assign(std::string_view text, bool notify);
  void refreshLabels();
  std::string text_;
  bool focused_ = false;
  float focusTime_ = 0.0f;
};

}  // namespace platform
