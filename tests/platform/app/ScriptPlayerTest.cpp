// The scripted player in a headless engine: reading scripts, conditions, and input that goes
// through the event pump to the widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/app/ScriptPlayer.h"
#include "platform/app/SdlEventPump.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

using namespace platform;
using namespace std::literals;

namespace {

TEST(ScriptPlayerTest, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string_view script;
    const char* message;
  };
  const Case cases[] = {
      {"jump", "script line 1: unknown command 'jump'"},
      {"\xEF\xBB\xBFjump", "script line 1: unknown command 'jump'"},  // the byte-order mark is no part of it
      {"wait 1\njump \x1b[2J", "script line 2: not text (control character 0x1b at column 6)"},
      {"wait 1\n\nta\0p x"sv, "script line 3: not text (NUL byte at column 3)"},
      {"tap caf\xE9", "script line 1: not text (invalid UTF-8 at column 8)"},
      {"wait 1\n\xEF\xBB\xBFwait 1", "script line 2: unknown command '\xEF\xBB\xBFwait'"},  // a mark only starts a file
      {"# comment\n\n  wait\n", "script line 3: wait takes a number of seconds"},
      {"wait -1", "script line 1: wait takes a number of seconds"},
      {"wait-until visible", "script line 1: visible takes one name"},
      {"wait-until visible a b", "script line 1: visible takes one name"},
      {"wait-until scene Menu -2", "script line 1: wait-until takes a timeout of zero or more seconds"},
      {"expect nonsense x", "script line 1: unknown condition 'nonsense'"},
      {"expect", "script line 1: a condition is missing"},
      {"expect text", "script line 1: text takes a name and a text"},
      {"expect player alive", "script line 1: unknown condition 'player'"},
      {"tap", "script line 1: tap takes one name"},
      {"tap a b", "script line 1: tap takes one name"},
      {"type", "script line 1: type takes a name and a text"},
      {"key f5", "script line 1: unknown key 'f5'"},
      {"key back soon", "script line 1: key takes a key and a number of seconds"},
      {"steer 1", "script line 1: steer takes a direction X Z"},
      {"autopilot maybe", "script line 1: autopilot takes on or off"},
      {"screenshot", "script line 1: screenshot takes a file name"},
      {"quit now", "script line 1: quit takes nothing"},
  };
  for (const Case& c : cases) {
    ScriptPlayer p;
    std::string error;
    EXPECT_FALSE(p.parse(c.script, {}, error)) << c.script;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << " -> " << error;
  }
  // A byte-order mark, tabs, carriage returns and text beyond ASCII are all a script may hold.
  ScriptPlayer marked;
  std::string markedError;
  EXPECT_TRUE(marked.parse("\xEF\xBB\xBF# caf\xC3\xA9 \xF0\x9F\x90\x8D\r\nwait\t1\r\n", {}, markedError)) << markedError;
  // Game conditions come from the hooks.
  ScriptHooks hooks;
  hooks.knowsCondition = [](std::string_view word, std::string_view args, std::string& reason) {
    if (word != "player") return false;
    if (args == "alive") return true;
    reason = "player takes alive or dead";
    return false;
  };
  ScriptPlayer p;
  std::string error;
  EXPECT_TRUE(p.parse("expect player alive\nwait-until player alive 3\n", hooks, error)) << error;
  EXPECT_FALSE(p.parse("expect player asleep", hooks, error));
  EXPECT_EQ(error, "script line 1: player takes alive or dead");
}

// A canvas with a button, a field, a label and an optional cover over the button.
struct ScriptWorld {
  EngineWithModules engine;
  Button* button = nullptr;
  InputField* field = nullptr;
  GameObject* cover = nullptr;
  int clicks = 0;
  int backs = 0;

  ScriptWorld() {
    UiModule& ui = engine.module<UiModule>();
    ui.addBackListener([this] { ++backs; });
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto place = [&](const char* name, Transform& parent, Vector2 at, Vector2 size) -> GameObject& {
      GameObject& o = engine.createObject(name, &parent);
      auto& rt = o.addComponent<RectTransform>();
      rt.sizeDelta = size;
      rt.setAnchoredPosition(at);
      return o;
    };
    GameObject& b = place("okBtn", canvas.transform(), {-300, 0}, {200, 80});
    b.addComponent<Image>();
    button = &b.addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
    GameObject& f = place("nameField", canvas.transform(), {300, 0}, {300, 80});
    f.addComponent<Image>();
    field = &f.addComponent<InputField>();
    GameObject& text = place("Text", f.transform(), {}, {300, 80});
    field->textComponent = &text.addComponent<Label>();
    field->characterLimit = 12;
    place("Title", canvas.transform(), {0, 200}, {400, 60}).addComponent<Label>().setText("Hello");
    cover = &place("Backdrop", canvas.transform(), {-300, 0}, {400, 200});
    cover->addComponent<Image>();
    cover->setActive(false);
  }

  // Runs the script to its end; the exit code, with the message in `message`.
  int play(const std::string& script, std::string& message, int maxFrames = 3000) {
    ScriptPlayer p;
    if (!p.parse(script, {}, message)) return ScriptPlayer::kBroken;
    for (int i = 0; i < maxFrames && p.beforeFrame(engine); ++i) engine.tick(1.0 / 60.0);
    message = p.message();
    return p.finished() ? p.exitCode() : -1;
  }
};

TEST(ScriptPlayerTest, TapsAndTypingGoThroughThePointerAndTextRoutes) {
  ScriptWorld w;
  std::string message;
  ASSERT_EQ(w.play("tap okBtn\ntap okBtn\ntype nameField Zoë and friends\nexpect text nameField Zoë and frie\n"
                   "type nameField Bo\nexpect text nameField/Text Bo\nkey back\nexpect text Title Hello\n",
                   message),
            0)
      << message;
  EXPECT_EQ(w.clicks, 2);
  EXPECT_EQ(w.field->text(), "Bo");
  EXPECT_FALSE(w.field->isFocused());  // each type ends its edit
  EXPECT_EQ(w.backs, 1);
}

TEST(ScriptPlayerTest, WaitsCountSimulatedSecondsAndHoldsLastTheirTime) {
  ScriptWorld w;
  std::string message;
  ASSERT_EQ(w.play("wait 1.5\n", message), 0) << message;
  EXPECT_EQ(Time::frameCount(), 90);
  ASSERT_EQ(w.play("key space 0.5\n", message), 0) << message;
  EXPECT_EQ(Time::frameCount(), 90 + 30 + 1);  // held half a second, then one frame after the release
}

TEST(ScriptPlayerTest, TapsThatAPersonCouldNotMakeFail) {
  struct Case {
    const char* script;
    int code;
    const char* message;
    bool covered;
    bool interactable;
  };
  const Case cases[] = {
      {"tap okBtn", 1, "script line 1: expected a tap on okBtn, got okBtn covered by Backdrop", true, true},
      {"tap okBtn", 1, "script line 1: expected a tap on okBtn, got okBtn not interactable", false, false},
      {"tap Backdrop", 1, "script line 1: expected a tap on Backdrop, got Backdrop hidden", false, true},
      {"wait 0.1\ntap ghost", 2, "script line 2: unknown object 'ghost'", false, true},
      {"expect visible ghost", 2, "script line 1: unknown object 'ghost'", false, true},
      {"expect text Title Bye", 1, "script line 1: expected text Title \"Bye\", got \"Hello\"", false, true},
      {"expect hidden okBtn", 1, "script line 1: expected hidden okBtn, got visible", false, true},
  };
  for (const Case& c : cases) {
    ScriptWorld w;
    w.cover->setActive(c.covered);
    w.button->setInteractable(c.interactable);
    std::string message;
    EXPECT_EQ(w.play(c.script, message), c.code) << c.script;
    EXPECT_EQ(message, c.message) << c.script;
    EXPECT_EQ(w.clicks, 0) << c.script;
  }
}

TEST(ScriptPlayerTest, PreferenceConditionsCompareByTheStoredType) {
  ScriptWorld w;
  preferences().setInt("STORECOINS", 2618);
  preferences().setFloat("volume", 0.5f);
  preferences().setString("IsRated", "true");
  std::string message;
  EXPECT_EQ(w.play("expect pref STORECOINS 2618\nexpect pref volume 0.5\nexpect pref IsRated true\n", message), 0) << message;
  EXPECT_EQ(w.play("expect pref STORECOINS 100", message), 1);
  EXPECT_EQ(message, "script line 1: expected pref STORECOINS 100, got 2618");
  EXPECT_EQ(w.play("expect pref playedCount 1", message), 1);
  EXPECT_EQ(message, "script line 1: expected pref playedCount 1, got no value");
}

}  // namespace
