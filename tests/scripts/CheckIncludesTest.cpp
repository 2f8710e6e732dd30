// scripts/check-includes: includes run from each folder only to the folders below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "scripts/SourceCheck.h"

namespace fs = std::filesystem;

namespace {

Checked check(const fs::path& root) { return runSourceCheck("check-includes", root); }

TEST(CheckIncludesTest, TheSourceTreeKeepsItsLayers) {
  const Checked c = check(TWISTREL_SOURCE_DIR);
  EXPECT_EQ(c.code, 0) << c.output;
}

TEST(CheckIncludesTest, AnIncludeOfAHigherLayerIsListedWithItsFileAndLine) {
  struct Case {
    const char* folder;
    const char* include;
    bool refused;
  };
  const Case cases[] = {
      {"snake", "arena/Food.h", true},          {"snake", "match/GameManagerWrendle.h", true},
      {"snake", "scenes/GameScene.h", true},    {"snake", "menu/MainMenu.h", true},
      {"arena", "match/GameManagerWrendle.h", true}, {"arena", "menu/MainMenu.h", true},
      {"arena", "scenes/ArenaScene.h", true},   {"input", "snake/Snake.h", true},
      {"progress", "services/SoundManager.h", true}, {"platform", "snake/Snake.h", true},
      {"snake", "progress/PrefKeys.h", false},  {"snake", "input/Virtualjoystick.h", false},
      {"arena", "snake/Snake.h", false},        {"match", "arena/Population.h", false},
      {"scenes", "match/GameManagerWrendle.h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " -> " + c.include);
    const TempDir scratch("layers");
    const fs::path root = scratch.path();
    fs::create_directories(root / c.folder);
    std::ofstream(root / c.folder / "Thing.cpp") << "#include \"" << c.folder << "/Thing.h\"\n\n#include <vector>\n\n#include \""
                                                   << c.include << "\"\n";
    const Checked got = check(root);
    EXPECT_EQ(got.code, c.refused ? 1 : 0) << got.output;
    const std::string line = std::string(c.folder) + "/Thing.cpp:5:#include \"" + c.include + "\"";
    EXPECT_EQ(got.output.find(line) != std::string::npos, c.refused) << got.output;
  }
}

}  // namespace
