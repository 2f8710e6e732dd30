// scripts/check-includes: includes run from each layer only to the layers it builds on, as the
// build's library links say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/SourceCheck.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

Checked check(const fs::path& root) { return runSourceCheck("check-includes", root); }

// The layers of a small tree, written as the real build writes them: calls across lines, package
// targets and keywords among the links, comments and quoted text that name layers but are not links.
const char* const kBuild = R"cmake(cmake_minimum_required(VERSION 3.25)
function(twistrel_library name)  # the real one globs the folders
endfunction()
twistrel_library(twistrel_core platform/core)
target_link_libraries(twistrel_core PUBLIC Threads::Threads)
twistrel_library(twistrel_platform platform/render
                 platform/ui)
target_link_libraries(twistrel_platform PUBLIC
                      twistrel_core  # the core below the subsystems
                      PkgConfig::SDL2)
twistrel_library(twistrel_progress progress)
target_link_libraries(twistrel_progress PUBLIC twistrel_platform)
twistrel_library(twistrel_input input)
target_link_libraries(twistrel_input PUBLIC twistrel_progress)
twistrel_library(twistrel_services services)
target_link_libraries(twistrel_services PUBLIC twistrel_progress)
twistrel_library(twistrel_snake snake)
target_link_libraries(twistrel_snake PUBLIC twistrel_input twistrel_services)
# target_link_libraries(twistrel_snake PUBLIC twistrel_arena)
message(STATUS ") target_link_libraries(twistrel_snake PUBLIC twistrel_menu ")
twistrel_library (twistrel_arena arena)
target_link_libraries(twistrel_arena PUBLIC twistrel_snake)
twistrel_library(twistrel_match match)
target_link_libraries(twistrel_match PUBLIC twistrel_arena)
twistrel_library(twistrel_menu menu)
target_link_libraries(twistrel_menu PUBLIC twistrel_match)
twistrel_library(twistrel_scenes scenes demos)
target_link_libraries(twistrel_scenes PUBLIC twistrel_menu)
twistrel_executable(twistrel app)
target_link_libraries(twistrel PRIVATE twistrel_scenes)
)cmake";

struct Tree {
  TempDir dir{"layers"};
  explicit Tree(const std::string& build = kBuild) { std::ofstream(dir / "CMakeLists.txt") << build; }
  // A file of `folder` whose fifth line includes `include`.
  void include(const std::string& folder, const std::string& include) const {
    fs::create_directories(dir / folder);
    std::ofstream(dir / folder / "Thing.cpp")
        << "#include \"" << folder << "/Thing.h\"\n\n#include <vector>\n\n#include \"" << include << "\"\n";
  }
};

TEST(CheckIncludesTest, TheSourceTreeKeepsItsLayers) {
  const Checked c = check(TWISTREL_SOURCE_DIR);
  EXPECT_EQ(c.code, 0) << c.output;
}

TEST(CheckIncludesTest, AnIncludeOutsideTheLayersBelowIsListedWithItsFileAndLine) {
  struct Case {
    const char* folder;
    const char* include;
    bool refused;
  };
  const Case cases[] = {
      // up the graph
      {"snake", "arena/Food.h", true},
      {"snake", "menu/MainMenu.h", true},
      {"snake", "scenes/GameScene.h", true},
      {"arena", "match/GameManagerWrendle.h", true},
      {"input", "snake/Snake.h", true},
      {"platform/core", "snake/Snake.h", true},
      {"platform/core", "platform/render/Texture.h", true},  // the core is below the subsystems
      {"menu", "app/RunReport.h", true},
      // beside it: neither of two layers on one below includes the other
      {"progress", "services/SoundManager.h", true},
      {"services", "input/Virtualjoystick.h", true},
      // a folder that is no layer's
      {"snake", "vendor/Thing.h", true},
      {"snake", "platform/Thing.h", true},
      // down, directly and through the layers between
      {"snake", "input/Virtualjoystick.h", false},
      {"snake", "services/SoundManager.h", false},
      {"snake", "progress/PrefKeys.h", false},
      {"arena", "snake/Snake.h", false},
      {"match", "platform/core/Engine.h", false},
      {"scenes", "match/GameManagerWrendle.h", false},
      {"app", "platform/ui/Label.h", false},
      {"platform/ui", "platform/render/Texture.h", false},  // one layer of two folders
      {"demos", "scenes/Scenes.h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " -> " + c.include);
    const Tree tree;
    tree.include(c.folder, c.include);
    const Checked got = check(tree.dir.path());
    EXPECT_EQ(got.code, c.refused ? 1 : 0) << got.output;
    const std::string line = std::string(c.folder) + "/Thing.cpp:5:#include \"" + c.include + "\"";
    EXPECT_EQ(got.output.find(line) != std::string::npos, c.refused) << got.output;
  }
}

TEST(CheckIncludesTest, TheGraphIsTheBuildsLinks) {
  std::string build = kBuild;
  // The snake stops building on the services and starts building on the arena.
  const std::string from = "target_link_libraries(twistrel_snake PUBLIC twistrel_input twistrel_services)";
  build.replace(build.find(from), from.size(), "target_link_libraries(twistrel_snake PUBLIC twistrel_input)");
  const std::string arena = "target_link_libraries(twistrel_arena PUBLIC twistrel_snake)";
  build.replace(build.find(arena), arena.size(), "target_link_libraries(twistrel_arena PUBLIC twistrel_input)");
  build += "target_link_libraries(twistrel_snake PRIVATE twistrel_arena)\n";
  {
    const Tree tree(build);
    tree.include("snake", "services/SoundManager.h");
    const Checked got = check(tree.dir.path());
    EXPECT_EQ(got.code, 1) << got.output;
    EXPECT_NE(got.output.find("snake/Thing.cpp:5:"), std::string::npos) << got.output;
  }
  {
    const Tree tree(build);
    tree.include("snake", "arena/Food.h");
    const Checked got = check(tree.dir.path());
    EXPECT_EQ(got.code, 0) << got.output;
  }
}

TEST(CheckIncludesTest, ATreeWithoutABuildOrLayersIsAnError) {
  const TempDir bare("layers");
  fs::create_directories(bare / "snake");
  std::ofstream(bare / "snake" / "Thing.cpp") << "#include \"arena/Food.h\"\n";
  Checked got = check(bare.path());
  EXPECT_EQ(got.code, 2) << got.output;
  EXPECT_NE(got.output.find("no CMakeLists.txt"), std::string::npos) << got.output;

  std::ofstream(bare / "CMakeLists.txt") << "add_library(game STATIC snake/Thing.cpp)\n";
  got = check(bare.path());
  EXPECT_EQ(got.code, 2) << got.output;
  EXPECT_NE(got.output.find("makes no layer"), std::string::npos) << got.output;
}

}  // namespace
