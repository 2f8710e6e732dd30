// Determinism of whole matches: the report's stateHash of two runs of one mode, seed and frame
// count agree exactly; another seed gives another hash.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

class StateHashTest : public ::testing::TestWithParam<const char*>, public BinaryRun {
 protected:
  StateHashTest() : BinaryRun(std::string("hash-") + GetParam()) {}

  // The stateHash of a fresh run (its own data directory), or "" when it failed.
  std::string hashOf(std::uint64_t seed, const std::string& tag) {
    const fs::path report = dir / (tag + ".json");
    const int code = run("--headless --frames 900 --autopilot --mode " + std::string(GetParam()) + " --seed " +
                         std::to_string(seed) + " --report '" + report.string() + "' --data-dir '" + (dir / tag).string() + "'");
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
  for (char c : first) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))) << first;
  EXPECT_EQ(hashOf(21, "again"), first);
  EXPECT_NE(hashOf(22, "other"), first);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StateHashTest, ::testing::Values("endless", "online", "challenge", "battle"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
