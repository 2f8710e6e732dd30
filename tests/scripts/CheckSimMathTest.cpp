// scripts/check-sim-math: the tree passes, and on a small tree it lists exactly the lines where
// simulation code calls the C library's math.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/SourceCheck.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Both tests go through here and read the exit code and the printed text, which also serves as the
// message when a check fails.
Checked check(const fs::path& root) { return runSourceCheck("check-sim-math", root); }

TEST(CheckSimMathTest, TheSourceTreePasses) {
  const Checked c = check(TWISTREL_SOURCE_DIR);
  EXPECT_EQ(c.code, 0) << c.output;
}

TEST(CheckSimMathTest, ListsEveryCLibraryCallInSimulationCode) {
  const TempDir scratch("check-sim-math");
  const fs::path root = scratch.path();
  for (const char* d : {"snake", "platform/math", "platform/audio", "scenes"}) fs::create_directories(root / d);
  // Each streamed string is one line of the file, and its place in the sequence is the line number
  // expected below. Inserting a case in the middle therefore shifts each number after it.
  std::ofstream(root / "snake" / "Coil.cpp") << "float a = std::sin(t);\n"                    // 1: flagged
                                             << "float b = atan2f(y, x);\n"                   // 2: flagged
                                             << "double c = ::pow(x, 2.0);\n"                 // 3: flagged
                                             << "float d = exp (x);\n"                        // 4: flagged
                                             << "float e = portable::sin(t);\n"               // 5: ours
                                             << "float f = std::sqrt(x);  // cos(x)\n"        // 6: exact, comment
                                             << "float g = q.angle(r) + v.tan(u);\n";         // 7: members
  std::ofstream(root / "platform" / "math" / "Turn.h") << "float sin(float x) noexcept;\n"    // 1: a declaration
                                                       << "return std::acos(d);\n";           // 2: flagged
  std::ofstream(root / "platform" / "audio" / "Tone.cpp") << "float s = std::sin(phase);\n";  // not simulation
  std::ofstream(root / "scenes" / "SoundBank.cpp") << "float s = std::sin(phase);\n";         // exempt: sound
  const Checked c = check(root);
  // One or more hits must turn into exit code 1, not only into printed lines.
  EXPECT_EQ(c.code, 1) << c.output;
  // The colon after the number belongs to the match: without it "Coil.cpp:1" would also be found
  // in "Coil.cpp:12".
  for (const char* hit :
       {"snake/Coil.cpp:1:", "snake/Coil.cpp:2:", "snake/Coil.cpp:3:", "snake/Coil.cpp:4:", "platform/math/Turn.h:2:"})
    EXPECT_NE(c.output.find(hit), std::string::npos) << hit << "\n" << c.output;
  // The last two names carry no line number, so a mention of either file anywhere in the output
  // fails the test.
  for (const char* miss : {"Coil.cpp:5:", "Coil.cpp:6:", "Coil.cpp:7:", "Turn.h:1:", "Tone.cpp", "SoundBank.cpp"})
    EXPECT_EQ(c.output.find(miss), std::string::npos) << miss << "\n" << c.output;
}

}  // namespace
