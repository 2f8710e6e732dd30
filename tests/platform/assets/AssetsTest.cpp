// Shipped data files by asset name: reading, the errors that name the file, the line splitter.
#include "platform/assets/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "platform/render/RgbImage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The asset base is global to the process, so each test points it at its own scratch folder and
// puts the old value back afterwards.
class AssetsTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: dir_ needs scratch_ built first, and
  // previous_ is read before the body replaces the base.
  AssetsTest() : previous_(assetBase()), scratch_("assets"), dir_(scratch_.path()) {
    setAssetBase(dir_.string());  // no trailing separator: one is added
  }
  // Runs before the members are destroyed, so the base stops naming the scratch folder while that
  // folder's owner still exists.
  ~AssetsTest() override { setAssetBase(previous_); }
  // Binary mode keeps "\n" as one byte on every platform. The temporary stream closes at the end
  // of the statement, so the file is complete on return.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  std::string previous_;
  TempDir scratch_;
  fs::path dir_;
};

TEST_F(AssetsTest, TextIsReadByNameFromTheBaseFolder) {
  write("names.txt", "Ann\nBo\n");
  EXPECT_EQ(assetPath("names.txt"), (dir_ / "names.txt").string());
  const TextAsset text = readAssetText("names.txt");
  ASSERT_TRUE(text) << text.error;
  EXPECT_EQ(text.name, "names.txt");
  EXPECT_EQ(text.text, "Ann\nBo\n");
}

TEST_F(AssetsTest, FailedReadsSayWhichAssetAndWhy) {
  write("empty.txt", "");
  write("big.txt", std::string(64, 'x'));
  fs::create_directories(dir_ / "folder.txt");
  struct Case {
    const char* name;
    std::size_t maxBytes;
    const char* says;
  };
  // Only big.txt, 64 bytes against a limit of 10, can fail on size. Some platforms open a
  // directory like a file, hence its own case.
  const Case cases[] = {{"missing.txt", 1024, "cannot be opened"},
                        {"empty.txt", 1024, "is empty"},
                        {"big.txt", 10, "is too large"},
                        {"folder.txt", 1024, "is a directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextAsset text = readAssetText(c.name, c.maxBytes);
    EXPECT_FALSE(text);
    EXPECT_TRUE(text.text.empty());
    EXPECT_NE(text.error.find(std::string("asset \"") + c.name + "\""), std::string::npos) << text.error;
    EXPECT_NE(text.error.find(c.says), std::string::npos) << text.error;
  }
}

TEST_F(AssetsTest, PicturesAreDecodedToRgba) {
  RgbImage image;
  image.width = 3;
  image.height = 2;
  image.pixels.assign(image.byteSize(), 200);
  ASSERT_TRUE(savePng(image, (dir_ / "tile.png").string()));
  write("broken.png", "not a picture");
  const SurfacePtr tile = loadAssetImage("tile.png");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->w, 3);
  EXPECT_EQ(tile->h, 2);
  // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness.
  EXPECT_EQ(tile->format->format, SDL_PIXELFORMAT_RGBA32);
  std::string error;
  EXPECT_FALSE(loadAssetImage("broken.png", &error));
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
  fs::create_directories(dir_ / "folder.png");
  EXPECT_FALSE(loadAssetImage("folder.png", &error));
  EXPECT_NE(error.find("asset \"folder.png\" is a directory"), std::string::npos) << error;
}

TEST(SplitLinesTest, OneEntryPerLineWithoutEmptyLinesOrCarriageReturns) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A lone "\r\n" gives no entry, so the carriage return must be gone before the line is judged
  // empty.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n\na\n\n\nb", {"a", "b"}},
      {"\r\n", {}},
      {"two words\n", {"two words"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

}  // namespace
