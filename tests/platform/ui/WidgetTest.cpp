/*
 * Drives UI widgets through an engine with its modules: a test builds widgets on a 1280 by 720
 * canvas, feeds pointer, text and key events to the UiModule, then checks widget state and what
 * the listeners recorded. The fixture owns the engine; canvas and widgets are reached by pointer
 * or reference. The text field tests extend it with a field, its two labels and logs of changes,
 * ended edits and text input switching on or off. The back key test steps whole frames, because
 * that state lasts one frame. Character counting and cutting are checked last, without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL2/SDL_scancode.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Utf8.h"
#include "support/UiTestScene.h"

using namespace platform;

namespace {

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { canvas = &uitest::makeCanvas(engine, 1280, 720); }
  UiModule& ui() { return engine.module<UiModule>(); }
  Vector2 centre(const GameObject& o) { return uitest::screenAt(o, 0.5f, 0.5f); }
  // A press and a release at the same spot make a click. The default pointer 0 is the mouse, which
  // can also hover; other numbers act as fingers.
  void tap(const GameObject& o, int pointer = 0) {
    ui().pointerDown(pointer, centre(o));
    ui().pointerUp(pointer, centre(o));
  }
  platform::EngineWithModules engine;
  Canvas* canvas = nullptr;
};

// ---- Button -----------------------------------------------------------------------------

TEST_F(WidgetTest, ButtonClicksOnlyOnPressAndReleaseOverIt) {
  GameObject& o = uitest::makeWidget(engine, "button", canvas->transform(), {.size = {200, 100}});
  auto& button = o.addComponent<Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  const Vector2 in = centre(o), out{10, 10};
  struct Case {
    const char* what;
    Vector2 press, release;
    bool interactable;
    int clicks;
  };
  const Case cases[] = {
      {"inside, inside", in, in, true, 1},
      {"inside, released outside", in, out, true, 0},
      {"pressed outside, released inside", out, in, true, 0},
      {"not interactable", in, in, false, 0},
  };
  for (const Case& c : cases) {
    // The listener and the button are shared by all rows, so the count starts again here, and each
    // row ends with its pointer released.
    clicks = 0;
    button.setInteractable(c.interactable);
    ui().pointerDown(1, c.press);
    // The move reports the drag before the release, so the button already knows whether the
    // pointer is over it when the finger lifts.
    ui().pointerMove(1, c.release);
    ui().pointerUp(1, c.release);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  // Dragged out and back in before the release still clicks.
  button.setInteractable(true);
  clicks = 0;
  ui().pointerDown(1, in);
  ui().pointerMove(1, out);
  ui().pointerMove(1, in);
  ui().pointerUp(1, in);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ButtonListenersRunInOrderAndAGroupCanSwitchItOff) {
  GameObject& o = uitest::makeWidget(engine, "button", canvas->transform(), {.size = {200, 100}});
  auto& button = o.addComponent<Button>();
  std::vector<int> calls;
  button.onClick.addListener([&] { calls.push_back(1); });
  button.onClick.addListener([&] { calls.push_back(2); });
  tap(o);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  // The group is added after two working calls, so the count must stay at 2: neither a tap nor a
  // direct click() gets past a group that is not interactable.
  o.addComponent<CanvasGroup>().interactable = false;
  tap(o);
  button.click();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WidgetTest, ButtonTintsItsGraphicByState) {
  GameObject& o = uitest::makeWidget(engine, "button", canvas->transform(), {.size = {200, 100}});
  auto& button = o.addComponent<Button>();
  button.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  button.disabledColor = Color(0.2f, 0.2f, 0.2f, 0.5f);
  auto* image = o.getComponent<Image>();
  EXPECT_EQ(image->tint(), button.normalColor);
  ui().pointerDown(1, centre(o));
  EXPECT_EQ(image->tint(), button.pressedColor);
  ui().pointerMove(1, {5, 5});
  EXPECT_EQ(image->tint(), button.normalColor);  // pressed but not over it
  ui().pointerUp(1, {5, 5});
  button.setInteractable(false);
  EXPECT_EQ(image->tint(), button.disabledColor);
  EXPECT_EQ(image->color(), Color::white());  // the tint never touches the colour tweens animate
}

TEST_F(WidgetTest, TwoFingersOnOneButtonClickOncePerFinger) {
  GameObject& o = uitest::makeWidget(engine, "button", canvas->transform(), {.size = {200, 100}});
  auto& button = o.addComponent<Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  ui().pointerDown(1, centre(o));
  ui().pointerDown(2, centre(o));
  ui().pointerUp(1, centre(o));
  EXPECT_TRUE(button.isPressed());  // the second finger still holds it
  ui().pointerUp(2, centre(o));
  // Each finger made its own press and release over the button, so each one clicks; the button
  // stops being pressed only when the last finger lifts.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button.isPressed());
}

TEST_F(WidgetTest, OnlyTheMouseHighlightsWhatItHovers) {
  GameObject& o = uitest::makeWidget(engine, "button", canvas->transform(), {.size = {200, 100}});
  auto& button = o.addComponent<Button>();
  ui().pointerMove(1, centre(o));  // a finger that is not down hovers nothing
  EXPECT_FALSE(button.isHighlighted());
  ui().pointerMove(0, centre(o));
  EXPECT_TRUE(button.isHighlighted());
  EXPECT_EQ(o.getComponent<Image>()->tint(), button.highlightedColor);
  ui().pointerMove(0, {5, 5});
  EXPECT_FALSE(button.isHighlighted());
  EXPECT_EQ(o.getComponent<Image>()->tint(), button.normalColor);
}

// ---- Toggle -----------------------------------------------------------------------------

TEST_F(WidgetTest, ToggleGroupKeepsOneOnAndShowsTheGraphic) {
  GameObject& groupObject = engine.createObject("group", &canvas->transform());
  auto& group = groupObject.addComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The centres lie at x = -200, 0 and 200 and each toggle is 100 wide, which leaves gaps of
    // 100, so a tap can hit only one of them.
    GameObject& o = uitest::makeWidget(engine, "t" + std::to_string(i), canvas->transform(),
                                       {.size = {100, 100}, .position = {-200.0f + 200.0f * static_cast<float>(i), 0}});
    GameObject& mark = uitest::makeWidget(engine, "mark", o.transform(), {.size = {50, 50}});
    auto& t = o.addComponent<Toggle>();
    t.graphic = mark.getComponent<Image>();
    // The starting state is set before the group and the listener are attached, so it leaves no
    // entry in changes.
    t.setIsOnWithoutNotify(i == 0);
    t.setGroup(&group);
    t.onValueChanged.addListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(&t);
  }
  engine.runFrames(1);
  EXPECT_TRUE(toggles[0]->graphic->enabled());
  EXPECT_FALSE(toggles[1]->graphic->enabled());
  tap(toggles[1]->gameObject());
  EXPECT_EQ(group.activeToggle(), toggles[1]);
  EXPECT_TRUE(toggles[1]->graphic->enabled());
  EXPECT_FALSE(toggles[0]->graphic->enabled());
  tap(toggles[1]->gameObject());  // the last one on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  group.allowSwitchOff = true;
  tap(toggles[1]->gameObject());
  EXPECT_FALSE(group.anyTogglesOn());
  // The first tap turns toggle 0 off before toggle 1 reports on. The second tap was refused by the
  // group and adds nothing; the third, with allowSwitchOff set, adds "1-".
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+", "1-"}));
}

// ---- InputField -------------------------------------------------------------------------

class InputFieldTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    GameObject& o = uitest::makeWidget(engine, "field", canvas->transform(), {.size = {400, 80}});
    GameObject& text = engine.createObject("text", &o.transform());
    ensureRectTransform(text).stretchToParent();
    GameObject& hint = engine.createObject("hint", &o.transform());
    ensureRectTransform(hint).stretchToParent();
    field = &o.addComponent<InputField>();
    field->textComponent = &text.addComponent<Label>();
    field->placeholder = &hint.addComponent<Label>();
    // Both labels stretch over the whole field, so as raycast targets they could take the press
    // that is meant to focus it.
    field->textComponent->raycastTarget = false;
    field->placeholder->raycastTarget = false;
    field->onValueChanged.addListener([this](const std::string& s) { values.push_back(s); });
    field->onEndEdit.addListener([this](const std::string& s) { ended.push_back(s); });
    ui().setTextInputHook([this](bool on, RectF) { hooks.push_back(on); });
    engine.runFrames(1);
  }
  // The field's listeners and the text-input hook write into this fixture, whose members go
  // before the engine does: the field goes first, with the engine still there.
  void TearDown() override {
    engine.destroyImmediate(field->gameObject());
    // The hook's lambda holds a pointer to this fixture, so it is replaced by an empty one while
    // the engine still exists.
    ui().setTextInputHook({});
  }
  InputField* field = nullptr;
  std::vector<std::string> values, ended;
  std::vector<bool> hooks;
};

TEST_F(InputFieldTest, LimitCountsCharactersNotBytes) {
  field->characterLimit = 5;
  tap(field->gameObject());
  ASSERT_TRUE(field->isFocused());
  ui().textInput("h\xC3\xA9");                // "hé": 2 characters, 3 bytes
  ui().textInput("ll\xC3\xB6 w\xC3\xB6rld");  // only "lö" fits
  EXPECT_EQ(field->text(), "h\xC3\xA9ll\xC3\xB6");
  EXPECT_EQ(utf8::length(field->text()), 5u);
  ui().textInput("\xE6\x97\xA5");        // full: dropped, no change reported
  ui().keyDown(SDL_SCANCODE_BACKSPACE);  // removes the two-byte "ö" whole
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");
  ui().textInput("\xE6\x97\xA5\xE6\x9C\xAC");  // "日本": one fits
  EXPECT_EQ(field->text(), "h\xC3\xA9ll\xE6\x97\xA5");
  // One entry for each input that changed the text: "hé", "héllö", then the backspace, then the
  // one character that fitted. The input to the full field left no entry, and the setText below
  // comes after this check.
  EXPECT_EQ(values,
            (std::vector<std::string>{"h\xC3\xA9", "h\xC3\xA9ll\xC3\xB6", "h\xC3\xA9ll", "h\xC3\xA9ll\xE6\x97\xA5"}));
  EXPECT_EQ(field->textComponent->text(), field->text());
  field->setText("abcdefgh");
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, FocusStartsTextInputAndEndsOnReturnBackOrAPressElsewhere) {
  EXPECT_TRUE(field->placeholder->enabled());
  tap(field->gameObject());
  ui().textInput("Ann\n\t");  // control characters never enter a one-line field
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_TRUE(ui().keyDown(SDL_SCANCODE_A));  // keys go to the field while it edits
  EXPECT_TRUE(ui().keyDown(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(ui().keyDown(SDL_SCANCODE_A));

  tap(field->gameObject());
  ui().back();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(ui().backPressed());  // the back key only ended the edit

  tap(field->gameObject());
  ui().pointerDown(1, {5, 5});
  ui().pointerUp(1, {5, 5});
  EXPECT_FALSE(field->isFocused());
  ui().textInput("ignored");
  EXPECT_EQ(field->text(), "Ann");
  // Return, back and a press elsewhere each end one edit. The end is reported each time, even for
  // the second and third edit, which changed nothing; the hook likewise goes on and off once per
  // edit.
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann", "Ann", "Ann"}));
  EXPECT_EQ(hooks, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(InputFieldTest, OnlyWellFormedUtf8OfOneLineGetsIn) {
  struct Case {
    const char* what;
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"a stray continuation byte", "Zo\x80\xC3\xAB", "Zo\xC3\xAB"},
      {"a sequence cut short", "ab\xE5\x90", "ab"},
      {"an overlong slash",
       "a\xC0\xAF"
       "b",
       "ab"},
      {"a surrogate", "\xED\xA0\x80x", "x"},
      {"C1 controls",
       "a\xC2\x85\xC2\x9F"
       "b",
       "ab"},
      {"format characters stay (the name rule discounts them)",
       "a\xE2\x80\x8B"
       "b",
       "a\xE2\x80\x8B"
       "b"},
  };
  // No row holds as many as 14 bytes, so the limit cuts nothing here and only the cleaning decides
  // what is kept.
  field->characterLimit = 14;
  for (const Case& c : cases) {
    // The row before left its text in the field, and typing adds to what is there, so the field is
    // emptied first.
    field->setTextWithoutNotify("");
    tap(field->gameObject());
    ui().textInput(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.what << " (typed)";
    // Text set by code passes through the same cleaning as typed text. It replaces the content, so
    // the typed result above does not add to it.
    field->setText(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.what << " (set)";
    EXPECT_TRUE(utf8::isValid(field->textComponent->text())) << c.what;
  }
  // The limit counts what was kept.
  field->characterLimit = 3;
  // Six bytes go in, two of them invalid. Counting those first would leave only "a"; cleaning
  // first leaves "abcd", which is then cut to three.
  field->setText(
      "\xFF\xFF"
      "abcd");
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, DisablingTheFieldEndsItsEdit) {
  tap(field->gameObject());
  field->gameObject().setActive(false);
  EXPECT_EQ(ui().focusedField(), nullptr);
  EXPECT_EQ(hooks, (std::vector<bool>{true, false}));
  // The edit is reported as ended although nothing was typed and no key or press closed it.
  EXPECT_EQ(ended.size(), 1u);
}

// ---- back key ---------------------------------------------------------------------------

struct BackProbe : Component {
  std::vector<bool> seen;
  // Called once per frame, so seen holds one entry for each frame run, in order.
  void update() override { seen.push_back(gameObject().engine().module<UiModule>().backPressed()); }
};

TEST_F(WidgetTest, BackIsReadableForTheFrameItArrivedInAndCallsListeners) {
  auto& probe = engine.createObject("probe").addComponent<BackProbe>();
  int heard = 0;
  const ListenerId id = ui().addBackListener([&] { ++heard; });
  engine.runFrames(1);
  ui().keyDown(SDL_SCANCODE_AC_BACK);
  // Two frames run after the key: the first sees it and the second no longer does. With the frame
  // before and the one after Escape, that gives false, true, false, true.
  engine.runFrames(2);
  ui().removeBackListener(id);
  // Escape counts as back just like the platform's back key. The listener is already removed, so
  // heard stays at 1 while the probe still sees the press.
  ui().keyDown(SDL_SCANCODE_ESCAPE);
  engine.runFrames(1);
  EXPECT_EQ(probe.seen, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(heard, 1);
}

// ---- helpers ----------------------------------------------------------------------------

TEST(Utf8Test, CountsAndCutsAtCharacterBoundaries) {
  const std::string s = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // a é 日 😀
  EXPECT_EQ(utf8::length(s), 4u);
  // The characters take 1, 2, 3 and 4 bytes, so the cuts fall at 1, 3, 6 and 10. Asking for five
  // characters of four gives the whole length again.
  const std::size_t expected[] = {0, 1, 3, 6, 10, 10};
  for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(utf8::prefixBytes(s, n), expected[n]) << n;
  std::string t = s;
  // Each call removes one whole character from the end, 4, 3, 2 and then 1 byte, leaving these
  // sizes. On the empty string it returns false.
  for (std::size_t left : {6u, 3u, 1u, 0u}) {
    ASSERT_TRUE(utf8::popBack(t));
    EXPECT_EQ(t.size(), left);
  }
  EXPECT_FALSE(utf8::popBack(t));
}

}  // namespace
