// Determinism of whole matches: the report's stateHash of two runs of one mode, seed and frame
// count agree exactly; another seed gives another hash; and the reference runs (seed 42, 10 000
// frames with the autopilot) end in the states pinned below, so a change to the simulation shows
// up as a change of these values, made on purpose and explained where it is made.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

class StateHashTest : public ::testing::TestWithParam<const char*>, public BinaryRun {
 protected:
  StateHashTest() : BinaryRun(std::string("hash-") + GetParam()) {}

  // The stateHash of a fresh run (its own data directory), or "" when it failed.
  std::string hashOf(std::uint64_t seed, const std::string& tag, int frames = 900) {
    const fs::path report = dir / (tag + ".json");
    const int code = run("--headless --frames " + std::to_string(frames) + " --autopilot --mode " +
                         std::string(GetParam()) + " --seed " + std::to_string(seed) + " --report '" + report.string() +
                         "' --data-dir '" + (dir / tag).string() + "'");
    EXPECT_EQ(code, 0) << errors;
    const std::string text = readErrors(report);
    const std::string key = "\"stateHash\": \"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return {};
    return text.substr(at + key.size(), 16);
  }
};

TEST_P(StateHashTest, TwoRunsOfOneSeedEndInTheSameStateAndAnotherSeedDoesNot) {
  const std::string first = hashOf(21, "first");
  ASSERT_EQ(first.size(), 16u);
  for (char c : first)
    EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))) << first;
  EXPECT_EQ(hashOf(21, "again"), first);
  EXPECT_NE(hashOf(22, "other"), first);
}

// Pinned when news raised during the physics step began to wait for the step's end: the listeners
// of a death (the food it drops, the snake respawned) now draw their random numbers after the
// contacts still to come in that step (a fleeing snake's draw), no longer between them.
TEST_P(StateHashTest, TheReferenceRunEndsInItsPinnedState) {
  if (std::string_view(TWISTREL_EMULATOR).size() > 0)
    GTEST_SKIP() << "scripts/test-arm64 compares these runs with x86-64";
  const std::map<std::string, std::string> pinned = {
      {"endless", "66005f6f0d869d9a"},
      {"online", "265be4d12ebe6129"},
      {"challenge", "a7b1d9636772024f"},
      {"battle", "9965292bf1579242"},
  };
  EXPECT_EQ(hashOf(42, "reference", 10000), pinned.at(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StateHashTest, ::testing::Values("endless", "online", "challenge", "battle"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
