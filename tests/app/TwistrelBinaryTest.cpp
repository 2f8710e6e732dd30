// Runs the built executable end to end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the built program as a separate process and judges it from outside, by its exit
// code, its error text and the files it leaves in the scratch directory. A good headless run must
// exit with 0 and leave a screenshot and a preference store, while bad arguments must exit with 2
// and name the offending flag.
class TwistrelBinaryTest : public ::testing::Test, public BinaryRun {
 protected:
  TwistrelBinaryTest() : BinaryRun(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
};

// Reads four bytes, most significant first, and needs at + 3 to be inside the vector, as nothing
// is checked here. Bytes 00 00 05 00 give 5 << 8 = 1280. Widening before the shift keeps a high
// byte of 0x80 or more out of the sign bit of an int.
std::uint32_t bigEndian(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST_F(TwistrelBinaryTest, HeadlessRunWritesAScreenshotOfTheRightSize) {
  const fs::path png = dir / "out.png";
  ASSERT_EQ(
      run("--headless --frames 120 --seed 7 --screenshot '" + png.string() + "' --data-dir '" + dir.string() + "'"), 0)
      << errors;
  ASSERT_TRUE(fs::exists(png)) << errors;
  std::ifstream in(png, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4 checksum) take 33
  // bytes, so past this assertion the fixed offsets below are in range.
  ASSERT_GT(bytes.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  // Width fills bytes 16 to 19, right after the chunk type, and height bytes 20 to 23.
  EXPECT_EQ(bigEndian(bytes, 16), 1280u);
  EXPECT_EQ(bigEndian(bytes, 20), 720u);
  // The preference store lives in the given data directory.
  EXPECT_TRUE(fs::exists(dir / "preferences.db"));
}

TEST_F(TwistrelBinaryTest, UnknownFlagExitsTwoWithOneLineNamingIt) {
  EXPECT_EQ(run("--bogus"), 2);
  EXPECT_NE(errors.find("--bogus"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(TwistrelBinaryTest, BadValuesExitTwo) {
  EXPECT_EQ(run("--headless --frames nine"), 2);
  EXPECT_NE(errors.find("--frames"), std::string::npos) << errors;
  // The frame count is valid here, so the scene name is the bad value.
  EXPECT_EQ(run("--headless --frames 1 --scene NoSuchScene --data-dir '" + dir.string() + "'"), 2);
  EXPECT_NE(errors.find("--scene"), std::string::npos) << errors;
}

TEST_F(TwistrelBinaryTest, HelpListsTheOptions) {
  const fs::path out = dir / "help.txt";
  // Help is read from standard output, hence the redirect into a file.
  const std::string cmd = binaryCommand() + " --help >'" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* flag : {"--headless", "--frames", "--seed", "--scene", "--data-dir", "--screenshot", "--fullscreen",
                           "--mode", "--autopilot", "--report"})
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

}  // namespace
