// The scripted player in a headless engine: reading scripts, conditions, and input that goes
// through the event pump to the widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/app/EngineModules.h"
#include "platform/app/ScriptParser.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/app/SdlEventPump.h"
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
    // A new player for each script keeps one refused script from affecting the next.
    ScriptPlayer p;
    std::string error;
    EXPECT_FALSE(p.parse(c.script, {}, error)) << c.script;
    // rfind with position 0 matches only at the start, so the message must begin with the expected
    // text but may go on after it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << " -> " << error;
  }
  // A byte-order mark, tabs, carriage returns and text beyond ASCII are all a script may hold.
  ScriptPlayer marked;
  std::string markedError;
  EXPECT_TRUE(marked.parse("\xEF\xBB\xBF# caf\xC3\xA9 \xF0\x9F\x90\x8D\r\nwait\t1\r\n", {}, markedError))
      << markedError;
  // Game conditions come from the hooks.
  ScriptHooks hooks;
  // A hook pairs a condition's name with a function that reads its arguments. Returning a check
  // accepts them; returning an empty one refuses the line, and the reason then follows the line
  // number in the error. Without the hook, "player" is an unknown condition, as the table above
  // shows.
  hooks.conditions.push_back({"player", [](std::string_view args, std::string& reason) -> GameCheck {
                                if (args == "alive") return [](Engine&, std::string*) { return true; };
                                reason = "player takes alive or dead";
                                return {};
                              }});
  ScriptPlayer p;
  std::string error;
  // The 3 is taken off as the timeout before the hook is asked, since this hook accepts nothing
  // but exactly "alive".
  EXPECT_TRUE(p.parse("expect player alive\nwait-until player alive 3\n", hooks, error)) << error;
  EXPECT_FALSE(p.parse("expect player asleep", hooks, error));
  EXPECT_EQ(error, "script line 1: player takes alive or dead");
}

// Where each value of a line ends up: a trailing number is a timeout except after conditions
// whose value runs to the end of the line; optional seconds default to one frame.
TEST(ScriptPlayerTest, LinesAreReadIntoTheirCommandsWithTheirLineNumbers) {
  ScriptHooks hooks;
  hooks.conditions.push_back({"player", [](std::string_view args, std::string&) -> GameCheck {
                                if (args != "alive") return {};
                                return [](Engine&, std::string*) { return true; };
                              }});
  script::ParsedScript s;
  std::string error;
  ASSERT_TRUE(
      parseScript("# a flow\n\nwait 1.5\nwait-until scene Menu 5\nwait-until text title Hello 3\n"
                  "wait-until player alive\nexpect pref volume 0.5\nexpect pref name Bo\nkey back\nkey space 0.25\n"
                  "steer -1 0.5\ntype nameField Zo\xC3\xAB  and friends\nscreenshot out/a b.png\nautopilot off\nquit\n",
                  hooks, s, error))
      << error;
  ASSERT_EQ(s.lines.size(), 13u);
  EXPECT_TRUE(s.drawsFrames);
  for (std::size_t i = 0; i < s.lines.size(); ++i) EXPECT_EQ(s.lines[i].number, static_cast<int>(i) + 3);
  auto command = [&](std::size_t i) -> const script::Command& { return s.lines[i].command; };

  EXPECT_EQ(std::get<script::Wait>(command(0)).seconds, 1.5);
  const auto& scene = std::get<script::WaitUntil>(command(1));
  EXPECT_EQ(std::get<script::InScene>(scene.condition).name, "Menu");
  EXPECT_EQ(scene.timeout, 5.0);
  const auto& text = std::get<script::WaitUntil>(command(2));
  // "Hello 3" keeps its number because a text condition runs to the end of the line. The timeout
  // is therefore the default, unlike the scene line above, where 5 was split off.
  EXPECT_EQ(std::get<script::TextIs>(text.condition).text, "Hello 3");
  EXPECT_EQ(text.timeout, kScriptDefaultTimeout);
  const auto& game = std::get<script::WaitUntil>(command(3));
  EXPECT_EQ(std::get<script::GameCondition>(game.condition).args, "alive");
  EXPECT_EQ(game.timeout, kScriptDefaultTimeout);
  const auto& volume = std::get<script::PrefIs>(std::get<script::Expect>(command(4)).condition);
  EXPECT_EQ(volume.key, "volume");
  // A preference value that reads as a number is also kept as one. "Bo" on the next line does not,
  // so its number stays absent.
  EXPECT_EQ(volume.number, 0.5);
  EXPECT_FALSE(std::get<script::PrefIs>(std::get<script::Expect>(command(5)).condition).number);
  EXPECT_EQ(std::get<script::Key>(command(6)).seconds, 0.0);
  EXPECT_EQ(std::get<script::Key>(command(7)).seconds, 0.25);
  EXPECT_NE(std::get<script::Key>(command(6)).scancode, std::get<script::Key>(command(7)).scancode);
  const auto& steer = std::get<script::Steer>(command(8));
  EXPECT_EQ(steer.x, -1.0f);
  EXPECT_EQ(steer.z, 0.5f);
  EXPECT_EQ(steer.seconds, 0.0);
  // The two spaces inside the text are kept; only what separates the command, the name and the
  // text is dropped.
  EXPECT_EQ(std::get<script::Type>(command(9)).text, "Zo\xC3\xAB  and friends");
  EXPECT_EQ(std::get<script::Screenshot>(command(10)).file, "out/a b.png");
  EXPECT_FALSE(std::get<script::Autopilot>(command(11)).on);
  EXPECT_TRUE(std::holds_alternative<script::Quit>(command(12)));
  // Uses s again while it still holds the thirteen lines from before, so finding it empty shows
  // that a refused script also clears earlier contents. Its first line was valid and is not kept
  // either.
  EXPECT_FALSE(parseScript("wait 1\njump", hooks, s, error));
  EXPECT_TRUE(s.lines.empty());  // nothing of a refused script is kept
}

// A canvas with a button, a field, a label and an optional cover over the button.
struct ScriptWorld {
  // The engine makes the objects that the pointers below refer to, so these are valid only as long
  // as this member lives.
  EngineWithModules engine;
  Button* button = nullptr;
  InputField* field = nullptr;
  GameObject* cover = nullptr;
  int clicks = 0;
  int backs = 0;

  // The listeners capture this, so a world has to stay where it was built: a copy or a moved one
  // would leave the clicks and backs counting in the old object.
  ScriptWorld() {
    UiModule& ui = engine.module<UiModule>();
    ui.addBackListener([this] { ++backs; });
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // Makes a named child with its rectangle already in place, so callers only add what the object
    // shows or does. The names matter, as scripts find objects by them.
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
    // A child of the field, so a script can reach it by the path nameField/Text as well as reading
    // the field itself.
    GameObject& text = place("Text", f.transform(), {}, {300, 80});
    field->textComponent = &text.addComponent<Label>();
    // The limit counts characters, not bytes: "Zoë and friends" is cut to "Zoë and frie", which is
    // 12 characters but 13 bytes in UTF-8.
    field->characterLimit = 12;
    place("Title", canvas.transform(), {0, 200}, {400, 60}).addComponent<Label>().setText("Hello");
    // Sits at the button's position, is larger than it and is created later, so it covers the
    // button once active. It starts out inactive, which lets taps through unless a test switches
    // it on.
    cover = &place("Backdrop", canvas.transform(), {-300, 0}, {400, 200});
    cover->addComponent<Image>();
    cover->setActive(false);
  }

  // Runs the script to its end; the exit code, with the message in `message`.
  int play(const std::string& script, std::string& message, int maxFrames = 3000, ScriptHooks hooks = {}) {
    ScriptPlayer p;
    // A script that cannot be read ends here without a single frame, with the parser's error
    // already in message.
    if (!p.parse(script, std::move(hooks), message)) return ScriptPlayer::kBroken;
    // The player acts before each tick, so its input is there for the frame that follows. When it
    // reports that it is done, no further frame runs. The default limit of 3000 frames is 50
    // simulated seconds.
    for (int i = 0; i < maxFrames && p.beforeFrame(engine); ++i) engine.tick(1.0 / 60.0);
    message = p.message();
    // -1 means that the frame limit ran out first. It differs from the codes expected in these
    // tests: 0 for a script that passed, 1 for an expectation not met and 2 for one that could not
    // be carried out.
    return p.finished() ? p.exitCode() : -1;
  }
};

TEST(ScriptPlayerTest, TapsAndTypingGoThroughThePointerAndTextRoutes) {
  ScriptWorld w;
  std::string message;
  // The second type line replaces the first text and does not add to it, so the field ends as
  // "Bo". Two taps in a row must count as two clicks.
  ASSERT_EQ(w.play("tap okBtn\ntap okBtn\ntype nameField Zoë and friends\nexpect text nameField Zoë and frie\n"
                   "type nameField Bo\nexpect text nameField/Text Bo\nkey back\nexpect text Title Hello\n",
                   message),
            0)
      << message;
  EXPECT_EQ(w.clicks, 2);
  EXPECT_EQ(w.field->text(), "Bo");
  EXPECT_FALSE(w.field->isFocused());  // each type ends its edit
  // By the time the back key is pressed the field has lost its focus, and the press reaches the
  // listener exactly once.
  EXPECT_EQ(w.backs, 1);
}

TEST(ScriptPlayerTest, WaitsCountSimulatedSecondsAndHoldsLastTheirTime) {
  ScriptWorld w;
  std::string message;
  ASSERT_EQ(w.play("wait 1.5\n", message), 0) << message;
  // 1.5 seconds at 60 frames each is 90. The second script runs in the same engine, so the count
  // goes on from there and is not reset.
  EXPECT_EQ(Time::frameCount(), 90);
  ASSERT_EQ(w.play("key space 0.5\n", message), 0) << message;
  EXPECT_EQ(Time::frameCount(), 90 + 30 + 1);  // held half a second, then one frame after the release
}

TEST(ScriptPlayerTest, TapsThatAPersonCouldNotMakeFail) {
  // The two flags set up the world before the script runs: whether the backdrop lies over the
  // button, and whether the button takes input.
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
    // A refused tap must not have reached the button before the failure was reported.
    EXPECT_EQ(w.clicks, 0) << c.script;
  }
}

// A game condition is checked every frame of a wait-until, and says what it saw when it fails.
TEST(ScriptPlayerTest, GameConditionsAreCheckedEveryFrameAndSayWhatTheySaw) {
  ScriptHooks hooks;
  // The arguments are read once, when the script is parsed, and turned into a frame number. The
  // check returned below then only compares against it.
  hooks.conditions.push_back({"frame", [](std::string_view args, std::string& reason) -> GameCheck {
                                int at = 0;
                                // 1 << 30 is over a billion frames, far beyond what a test runs,
                                // and still fits in an int.
                                if (args == "never") at = 1 << 30;
                                else if (args == "ten") at = 10;
                                else {
                                  reason = "frame takes ten or never";
                                  return {};
                                }
                                // Captures the frame number by value because the check is called
                                // long after this function has returned.
                                return [at](Engine&, std::string* seen) {
                                  // The caller may pass no string when it does not need to know
                                  // what was seen, so the pointer is tested first.
                                  if (seen) *seen = "frame " + std::to_string(Time::frameCount());
                                  return Time::frameCount() >= at;
                                };
                              }});
  ScriptWorld w;
  std::string message;
  ASSERT_EQ(w.play("wait-until frame ten 1\nexpect frame ten\n", message, 3000, hooks), 0) << message;
  // The wait ends on the first frame that meets the condition, not after its full second, and the
  // expect line that follows passes without another frame.
  EXPECT_EQ(Time::frameCount(), 10);
  EXPECT_EQ(w.play("wait-until frame never 0.5", message, 3000, hooks), 1);
  // The wait begins at frame 10, where the first script stopped, and 0.5 seconds add 30 frames,
  // which gives 40. The text after "got" is what the check wrote to seen.
  EXPECT_EQ(message, "script line 1: expected frame never within 0.5 s, got frame 40");
  // "soon" is refused while the script is being parsed, so this is a broken script with code 2 and
  // not a failed expectation.
  EXPECT_EQ(w.play("expect frame soon", message, 3000, hooks), 2);
  EXPECT_EQ(message, "script line 1: frame takes ten or never");
}

TEST(ScriptPlayerTest, PreferenceConditionsCompareByTheStoredType) {
  ScriptWorld w;
  // One value of each stored type. The script only has text, so "0.5" has to be matched with a
  // float, and "true" is compared as a string, not as a truth value.
  preferences().setInt("STORECOINS", 2618);
  preferences().setFloat("volume", 0.5f);
  preferences().setString("IsRated", "true");
  std::string message;
  EXPECT_EQ(w.play("expect pref STORECOINS 2618\nexpect pref volume 0.5\nexpect pref IsRated true\n", message), 0)
      << message;
  EXPECT_EQ(w.play("expect pref STORECOINS 100", message), 1);
  EXPECT_EQ(message, "script line 1: expected pref STORECOINS 100, got 2618");
  // Nothing has been stored under this key. A missing preference is a failed expectation with code
  // 1, whereas a missing object gives code 2.
  EXPECT_EQ(w.play("expect pref playedCount 1", message), 1);
  EXPECT_EQ(message, "script line 1: expected pref playedCount 1, got no value");
}

}  // namespace
