/*
 * Feeds argument lists held in memory to the command-line parser and checks the options, game
 * values, errors and help text that come back. Nearly all cases go through a local helper that
 * passes one constant table of game options, so a result mixes engine settings, read as fields,
 * with game options, read through has() and value(). Good lines are compared field by field, bad
 * ones by the words their error mentions. The replay case needs two steps in order: the replay's
 * own line is parsed first, and that result is then combined with the recorded words.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// Options a game adds: a switch and one with a value from a list.
const std::vector<GameOption> kGame = {
    {.name = "--mode",
     .valueName = "KIND",
     .help = "play a match of this kind",
     .choices = {"endless", "online", "challenge", "battle"}},
    {.name = "--autopilot", .help = "the game steers"},
};

// The views do not own their text. Literals last for the whole run, but a word built at run time
// has to sit in a variable while it is being parsed, as inlineForm does below.
CommandLineResult parse(std::vector<std::string_view> args) { return parseCommandLine(args, kGame); }

// Starts from the empty line because its defaults say "not given" in different ways: -1 for frames
// and quality, an absent optional for the seed, empty strings for paths and the scene, and a real
// value, "house", for ads.
TEST(CommandLineTest, GoodLinesSetTheirOptions) {
  const CommandLineResult empty = parse({});
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty.options.headless);
  EXPECT_EQ(empty.options.frames, -1);
  EXPECT_FALSE(empty.options.seed.has_value());
  EXPECT_TRUE(empty.options.scene.empty());
  EXPECT_FALSE(empty.has("--mode"));
  EXPECT_FALSE(empty.has("--autopilot"));
  EXPECT_TRUE(empty.options.report.empty());
  EXPECT_EQ(empty.options.ads, "house");

  // The seed is 2^64 - 1, the largest unsigned 64-bit number, so reading it through a signed or
  // floating type would show up here. One more than this is refused among the bad lines.
  const CommandLineResult all = parse({"--headless", "--frames", "120", "--seed", "18446744073709551615", "--scene",
                                       "GameScene", "--data-dir", "/tmp/d", "--screenshot", "out.png", "--fullscreen"});
  ASSERT_TRUE(all.ok()) << all.error;
  EXPECT_TRUE(all.options.headless);
  EXPECT_EQ(all.options.frames, 120);
  EXPECT_EQ(all.options.seed, 18446744073709551615ull);
  EXPECT_EQ(all.options.scene, "GameScene");
  EXPECT_EQ(all.options.dataDir, "/tmp/d");
  EXPECT_EQ(all.options.screenshot, "out.png");
  EXPECT_TRUE(all.options.fullscreen);

  // The joined form, name=value, must act like two words. A seed of 0 has to come back as a
  // present value and not as an absent one, and 1 is the smallest frame count taken, since 0 is
  // refused further down. Asking for help is an ordinary successful parse that sets a flag.
  const CommandLineResult eq = parse({"--frames=1", "--seed=0", "--scene=Menu", "--help"});
  ASSERT_TRUE(eq.ok()) << eq.error;
  EXPECT_EQ(eq.options.frames, 1);
  EXPECT_EQ(eq.options.seed, 0u);
  EXPECT_EQ(eq.options.scene, "Menu");
  EXPECT_TRUE(eq.options.help);

  // Game and engine options are mixed on one line. The switch --autopilot stands right before
  // --report, so a parser that took the next word as the switch's value would lose the report
  // file.
  const CommandLineResult match = parse(
      {"--mode", "battle", "--autopilot", "--report", "run.json", "--assets", "data"});
  ASSERT_TRUE(match.ok()) << match.error;
  EXPECT_EQ(match.options.assets, "data");
  EXPECT_EQ(match.value("--mode"), "battle");
  EXPECT_TRUE(match.has("--autopilot"));
  EXPECT_EQ(match.options.report, "run.json");
  EXPECT_EQ(empty.options.quality, -1);
  EXPECT_TRUE(empty.options.drawPath.empty());

  // Each row holds a line and the two fields it must produce. The last row shows that "auto" is
  // stored exactly like leaving the option out: quality -1 and an empty draw path, the same values
  // checked on the empty line above.
  const struct {
    std::vector<std::string_view> args;
    int quality;
    const char* path;
  } drawing[] = {{{"--quality", "0", "--draw-path", "gpu"}, 0, "gpu"},
                 {{"--quality=2", "--draw-path=software"}, 2, "software"},
                 {{"--quality", "auto", "--draw-path", "auto"}, -1, ""}};
  for (const auto& d : drawing) {
    const CommandLineResult r = parse(d.args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.quality, d.quality);
    EXPECT_EQ(r.options.drawPath, d.path);
  }

  // Walks the platform's own list of providers, so one added there is tried here without a change
  // to the test.
  for (const char* ads : kAdProviders) {
    const CommandLineResult r = parse({"--ads", ads});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.ads, ads);
  }

  // A phone's screen on the desktop: its size and what its notch and bars cover.
  EXPECT_EQ(empty.options.width, 1280);
  EXPECT_EQ(empty.options.height, 720);
  EXPECT_EQ(empty.options.safeArea, EdgeInsets{});
  // The size is split at the "x" into width and height, and the four insets arrive in the order
  // EdgeInsets takes them: 80, 0, 80, 24. Both spellings, spaced and joined, are used on purpose
  // in one line.
  const CommandLineResult phone = parse({"--window", "1600x720", "--safe-area=80,0,80,24"});
  ASSERT_TRUE(phone.ok()) << phone.error;
  EXPECT_EQ(phone.options.width, 1600);
  EXPECT_EQ(phone.options.height, 720);
  EXPECT_EQ(phone.options.safeArea, (EdgeInsets{80, 0, 80, 24}));
}

TEST(CommandLineTest, TheGamesOptionsTakeEveryChoiceAndTheEngineAloneKnowsNone) {
  // Index 0 relies on --mode being the first entry of kGame. If the table is reordered, this loop
  // would offer another option's choices to --mode.
  for (const std::string& kind : kGame[0].choices) {
    // A string_view does not keep a temporary alive, so the joined word gets a variable that
    // outlives both the parse and the checks on its result.
    const std::string inlineForm = "--mode=" + kind;
    const CommandLineResult spaced = parse({"--mode", kind});
    const CommandLineResult joined = parse({inlineForm});
    ASSERT_TRUE(spaced.ok()) << spaced.error;
    ASSERT_TRUE(joined.ok()) << joined.error;
    EXPECT_EQ(spaced.value("--mode"), kind);
    EXPECT_EQ(joined.value("--mode"), kind);
  }
  // The same words are parsed without the game's table, which turns --mode from a valid option
  // into an unknown one.
  const std::vector<std::string_view> args = {"--mode", "battle"};
  EXPECT_NE(parseCommandLine(args).error.find("unknown option '--mode'"), std::string::npos);
  const std::string help = commandLineHelp(kGame);
  EXPECT_NE(help.find("--mode KIND"), std::string::npos) << help;
  // The help builds this phrase from the choices in kGame, with commas between them and "or"
  // before the last, so editing the choices means editing this string.
  EXPECT_NE(help.find("(endless, online, challenge or battle)"), std::string::npos) << help;
  EXPECT_EQ(commandLineHelp().find("--mode"), std::string::npos);
}

TEST(CommandLineTest, BadLinesGiveOneLineNamingTheArgument) {
  struct Case {
    std::vector<std::string_view> args;
    const char* mentions;
  };
  // Several rows sit just past a limit: 18446744073709551616 is one more than a 64-bit seed can
  // hold, "Endless" differs from a valid choice only in case, and safe areas of three and five
  // numbers surround the required four. Where --replay meets an option that cannot go with it, the
  // error names the other option, whichever came first.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"headless"}, "headless"},
      {{"--frames"}, "--frames"},
      {{"--frames", "abc"}, "--frames"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--frames", "99999999999"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--scene"}, "--scene"},
      {{"--scene="}, "--scene"},
      {{"--data-dir"}, "--data-dir"},
      {{"--screenshot"}, "--screenshot"},
      {{"--headless=yes"}, "--headless"},
      {{"--mode"}, "--mode"},
      {{"--mode", "Endless"}, "--mode"},
      {{"--mode", "arcade"}, "--mode"},
      {{"--mode="}, "--mode"},
      {{"--autopilot=1"}, "--autopilot"},
      {{"--report"}, "--report"},
      {{"--report="}, "--report"},
      {{"--quality", "3"}, "--quality"},
      {{"--quality", "high"}, "--quality"},
      {{"--quality"}, "--quality"},
      {{"--draw-path", "opengl"}, "--draw-path"},
      {{"--ads"}, "--ads"},
      {{"--ads", "admob"}, "--ads"},
      {{"--headless", "--frames", "10", "--nope"}, "--nope"},
      {{"--promo-url"}, "--promo-url"},
      {{"--promo-url", "ftp://h/Apps.xml"}, "--promo-url"},
      {{"--promo-url", "127.0.0.1:8000/Apps.xml"}, "--promo-url"},
      {{"--image-server="}, "--image-server"},
      {{"--image-server", "file:///tmp"}, "--image-server"},
      {{"--share-server", "javascript:alert(1)"}, "--share-server"},
      {{"--ca-bundle"}, "--ca-bundle"},
      {{"--record"}, "--record"},
      {{"--replay="}, "--replay"},
      {{"--replay", "run.twreplay", "--record", "again.twreplay"}, "--record"},
      {{"--replay", "run.twreplay", "--script", "play.txt"}, "--script"},
      {{"--replay", "run.twreplay", "--seed", "3"}, "--seed"},
      {{"--replay", "run.twreplay", "--scene", "Menu"}, "--scene"},
      {{"--mode", "battle", "--replay", "run.twreplay"}, "--mode"},
      {{"--window"}, "--window"},
      {{"--window", "1600"}, "--window"},
      {{"--window", "1600x"}, "--window"},
      {{"--window", "16x720"}, "--window"},
      {{"--window", "1600x720x3"}, "--window"},
      {{"--window", "-1600x720"}, "--window"},
      {{"--safe-area", "80,0,80"}, "--safe-area"},
      {{"--safe-area", "80,0,80,0,0"}, "--safe-area"},
      {{"--safe-area", "80,-1,80,0"}, "--safe-area"},
      {{"--safe-area", "80, 0,80,0"}, "--safe-area"},
      {{"--safe-area="}, "--safe-area"},
  };
  for (const Case& c : cases) {
    const CommandLineResult r = parse(c.args);
    ASSERT_FALSE(r.ok()) << c.mentions;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    // This matters most for the row that gives --headless before the unknown --nope: the switch
    // was already read when the error came up, and must still not be set in the result.
    EXPECT_FALSE(r.options.headless) << "a bad line yields no options";
  }
}

TEST(CommandLineTest, ServerAddressesAreTakenAndNamedInTheHelp) {
  const CommandLineResult none = parse({});
  EXPECT_TRUE(none.options.promoUrl.empty() && none.options.imageServer.empty() && none.options.shareServer.empty() &&
              none.options.caBundle.empty());
  // The scheme is matched without regard to case, yet the address is kept as typed: the upper-case
  // scheme and the trailing slash both come back unchanged.
  const CommandLineResult r = parse({"--promo-url", "http://127.0.0.1:8000/Apps.xml",
                                     "--image-server=https://img.example", "--share-server", "HTTPS://share.example/",
                                     "--ca-bundle", "/etc/ca.pem"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.promoUrl, "http://127.0.0.1:8000/Apps.xml");
  EXPECT_EQ(r.options.imageServer, "https://img.example");
  EXPECT_EQ(r.options.shareServer, "HTTPS://share.example/");
  EXPECT_EQ(r.options.caBundle, "/etc/ca.pem");
  const std::string help = commandLineHelp();
  // The last entry is not an option but a file name that the help has to mention as well.
  for (const char* option :
       {"--promo-url URL", "--image-server URL", "--share-server URL", "--ca-bundle FILE", "settings.conf"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// A replay plays as recorded: the recorded words decide everything that changes play, the
// replay's own line how it shows and where its output goes.
TEST(CommandLineTest, AReplayTakesPlayFromTheRecordingAndTheRestFromItsOwnLine) {
  const std::vector<std::string> recorded = {"--seed",
                                             "42",
                                             "--ads",
                                             "none",
                                             "--scene",
                                             "Launch",
                                             "--mode",
                                             "battle",
                                             "--autopilot",
                                             "--promo-url",
                                             "http://127.0.0.1:9/Apps.xml"};
  // This line gives no seed, scene or mode, and could not: the parser refuses those next to
  // --replay. So when they turn up in the combined result, they came from the recording.
  const CommandLineResult own = parse({"--headless", "--replay", "run.twreplay", "--frames", "50", "--report", "r.json",
                                       "--screenshot", "last.png", "--data-dir", "d", "--quality", "0"});
  ASSERT_TRUE(own.ok()) << own.error;
  std::string note;
  // What was left out of the recorded words is reported through the optional last argument; the
  // other calls here do without it.
  const CommandLineResult r = replayCommandLine(recorded, own, kGame, &note);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.ads, "none");
  EXPECT_EQ(r.options.scene, "Launch");
  EXPECT_EQ(r.value("--mode"), "battle");
  EXPECT_TRUE(r.has("--autopilot"));
  // The file does not choose whom the replay talks to: only the replay's own line does.
  EXPECT_TRUE(r.options.promoUrl.empty());
  EXPECT_NE(note.find("--promo-url http://127.0.0.1:9/Apps.xml"), std::string::npos) << note;
  // Both lines now name a promo address, and the one on the replay's own line wins: port 7, not
  // the recorded 9.
  const CommandLineResult named = replayCommandLine(
      recorded, parse({"--replay", "run.twreplay", "--promo-url", "http://127.0.0.1:7/A.xml"}), kGame);
  ASSERT_TRUE(named.ok()) << named.error;
  EXPECT_EQ(named.options.promoUrl, "http://127.0.0.1:7/A.xml");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 50);
  EXPECT_EQ(r.options.report, "r.json");
  EXPECT_EQ(r.options.screenshot, "last.png");
  EXPECT_EQ(r.options.dataDir, "d");
  EXPECT_EQ(r.options.quality, 0);
  EXPECT_EQ(r.options.replay, "run.twreplay");
  // Turns the result back into separate words, for the game's options only: the seed, ads and
  // scene are left out, and the switch stands without a value.
  EXPECT_EQ(gameWords(r, kGame), (std::vector<std::string>{"--mode", "battle", "--autopilot"}));

  // Words a build does not know (a game option since removed) are named, not guessed at.
  const std::vector<std::string> foreign = {"--seed", "1", "--turbo"};
  // The replay's own line is the good one from above, so this failure can only come from the
  // recorded words.
  const CommandLineResult bad = replayCommandLine(foreign, own, kGame);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error.find("not this build's"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("--turbo"), std::string::npos) << bad.error;
  for (const char* option : {"--record FILE", "--replay FILE"})
    EXPECT_NE(commandLineHelp(kGame).find(option), std::string::npos) << option;
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
  // The count of 3 includes the program name. If that were not skipped, it would be read as a bare
  // word, which is refused like "headless" in the bad lines.
  const char* argv[] = {"twistrel", "--frames", "5"};
  const CommandLineResult r = parseCommandLine(3, argv);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.frames, 5);
}

}  // namespace
