// Headless matches of every kind, steered by the autopilot, run by the built executable: each
// completes and leaves a well-formed report describing a live match.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "support/BinaryRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A strict reader of the JSON the report uses (objects, strings without escapes, numbers,
// null), flattening nested keys as "a.b". Empty on any syntax error.
class FlatJson {
 public:
  static std::optional<std::map<std::string, std::string>> parse(const std::string& text) {
    FlatJson p(text);
    std::map<std::string, std::string> out;
    p.skip();
    if (!p.object("", out)) return std::nullopt;
    p.skip();
    if (p.at_ != p.text_.size()) return std::nullopt;
    return out;
  }

 private:
  explicit FlatJson(const std::string& t) : text_(t) {}
  void skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool eat(char c) {
    skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool string(std::string& s) {
    if (!eat('"')) return false;
    const std::size_t end = text_.find('"', at_);
    if (end == std::string::npos) return false;
    s = text_.substr(at_, end - at_);
    if (s.find('\\') != std::string::npos) return false;
    at_ = end + 1;
    return true;
  }
  bool scalar(std::string& s) {
    skip();
    if (text_.compare(at_, 4, "null") == 0) {
      at_ += 4;
      s = "null";
      return true;
    }
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
    s = text_.substr(start, at_ - start);
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
  }
  bool object(const std::string& prefix, std::map<std::string, std::string>& out) {
    if (!eat('{')) return false;
    if (eat('}')) return true;
    do {
      std::string key;
      if (!string(key) || !eat(':')) return false;
      const std::string name = prefix.empty() ? key : prefix + "." + key;
      if (out.count(name)) return false;
      skip();
      std::string value;
      if (at_ < text_.size() && text_[at_] == '{') {
        if (!object(name, out)) return false;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '"') {
        if (!string(value)) return false;
      } else if (!scalar(value)) {
        return false;
      }
      out[name] = value;
    } while (eat(','));
    return eat('}');
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

class MatchRunTest : public ::testing::TestWithParam<const char*>, public BinaryRun {
 protected:
  MatchRunTest() : BinaryRun(std::string("run-") + GetParam()) {}

  static double number(const std::map<std::string, std::string>& r, const std::string& key) {
    auto it = r.find(key);
    EXPECT_NE(it, r.end()) << key;
    return it == r.end() ? -1.0 : std::strtod(it->second.c_str(), nullptr);
  }
};

TEST_P(MatchRunTest, AMinuteWithTheAutopilotEndsWithAValidReport) {
  const std::string mode = GetParam();
  const fs::path report = dir / "report.json";
  ASSERT_EQ(run("--headless --frames 3600 --seed 21 --autopilot --mode " + mode + " --report '" + report.string() +
                "' --data-dir '" + dir.string() + "'"),
            0)
      << errors;
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto parsed = FlatJson::parse(text);
  ASSERT_TRUE(parsed.has_value()) << text;
  const auto& r = *parsed;

  EXPECT_EQ(r.at("mode"), mode);
  EXPECT_EQ(r.at("scene"), "GameScene");
  EXPECT_EQ(r.at("stateHash").size(), 16u);
  EXPECT_EQ(number(r, "frames"), 3600);
  EXPECT_NEAR(number(r, "simulatedSeconds"), 60.0, 0.05);
  EXPECT_EQ(number(r, "warmupFrames"), 600);
  EXPECT_EQ(number(r, "framesAfterWarmup"), 3000);
  for (const char* part : {"frameCpuMs", "frameWallMs", "frameCpuMsAfterWarmup"}) {
    const std::string p = part;
    const double mean = number(r, p + ".mean"), p50 = number(r, p + ".p50"), p99 = number(r, p + ".p99"),
                 max = number(r, p + ".max");
    EXPECT_GT(mean, 0.0) << p;
    EXPECT_LE(p50, p99) << p;
    EXPECT_LE(p99, max) << p;
    EXPECT_LE(mean, max) << p;
  }
  // Steady play allocates (almost) nothing; a battle still builds the snakes that arrive over its
  // waiting time.
  const bool battle = mode == "battle";
  EXPECT_LE(number(r, "allocationsPerFrameAfterWarmup"), battle ? 4.0 : 0.01);
  EXPECT_LE(number(r, "framesWithAllocationsAfterWarmup"), battle ? 300 : 30);
  // Headless: no renderer, no textures, and the quality as the game asked (nothing measured).
  EXPECT_EQ(r.at("draw.renderer"), "null");
  EXPECT_EQ(number(r, "draw.textures"), 0);
  EXPECT_EQ(number(r, "draw.qualityPin"), -1);
  EXPECT_EQ(number(r, "draw.qualityStepsDown"), 0);

  // A live arena: computer snakes (a dead one is back within a second outside battle), the
  // permanent pellets, a player that grew.
  const double snakes = number(r, "computerSnakesAlive");
  if (battle) {
    EXPECT_GE(snakes, 1);
    EXPECT_LE(snakes, 49) << "nobody comes back in a battle";
  } else {
    EXPECT_GE(snakes, 33);
    EXPECT_LE(snakes, 35);
  }
  EXPECT_GE(number(r, "permanentPellets"), 1400);
  EXPECT_LE(number(r, "permanentPellets"), 1500);
  EXPECT_LE(number(r, "droppedPelletsLying"), 800) << "the pool holds 4 kinds of 200";
  EXPECT_GT(number(r, "player.points"), 200) << "the autopilot ate";
  // Every kill is a computer snake's death: a battle's dead do not come back, and one minute of
  // play cannot see more deaths than the arena has snakes.
  EXPECT_LE(number(r, "player.kills"), battle ? 49 - snakes : 35);
  // A dead player ends the match (or waits on the continue offer): it dies at most once.
  const double deaths = number(r, "player.deaths");
  EXPECT_LE(deaths, 1);
  const std::string state = r.at("player.state");
  if (deaths == 1) EXPECT_TRUE(state == "dead" || state == "continue-offer" || state == "ended") << state;
  for (const char* known : {"playing", "waiting", "dead", "continue-offer", "reviving", "ended", "target-reached"})
    if (state == known) return;
  ADD_FAILURE() << "unknown state " << state;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MatchRunTest, ::testing::Values("endless", "online", "challenge", "battle"),
                         [](const auto& info) { return std::string(info.param); });

TEST(MatchRunReportTest, AnUnwritableReportFailsTheRun) {
  const TempDir dir("report");
  const std::string cmd = binaryCommand() + " --headless --frames 5 --report '" +
                          (dir / "missing" / "r.json").string() + "' --data-dir '" + dir.string() + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
