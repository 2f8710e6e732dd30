/*
 * Checks a key-value store backed by an SQLite file by driving its calls and then looking at the
 * disk, the captured error messages and a reopened store. The fixtures give a test its own
 * temporary directory and route errors into one process-wide list, which tests empty partway
 * through when a count has to start again. Damage is made behind the store's back with raw bytes
 * or SQL, while kills and missing rights are staged in child processes whose exit status carries
 * the verdict. A test that reopens a file to see what was saved closes the first store beforehand,
 * by scope or reset(), because a second store on an open file is not persistent.
 */
#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <thread>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/FullDiskVfs.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The capturing sink is a free function without state, so the list has to be reachable without a
// fixture. It outlives a single test, which is why SetUp empties it. A forked child works on its
// own copy, so errors logged there never show up in the parent's list.
std::vector<std::string>& loggedErrors() {
  static std::vector<std::string> errors;
  return errors;
}
void captureErrors(LogLevel level, const char* message) {
  // Other levels are dropped, so tests can demand an exact number of errors whatever else is
  // logged.
  if (level == LogLevel::Error) loggedErrors().emplace_back(message);
}

// A file that cannot be opened gives an empty string, just like an empty file, so a caller that
// needs real content has to check for it, as the write-ahead log test does.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const std::string& path, const std::string& bytes) {
  // Truncation matters when the new content is shorter than the old: without it the tail of the
  // former file would remain.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a database file directly, to build files the store did not write.
void rawExec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // An ASSERT in a helper leaves only the helper; the calling test carries on with whatever file
  // is there.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // sqlite3_exec allocates the message on failure and leaves the pointer null on success;
  // sqlite3_free accepts both.
  sqlite3_free(error);
  sqlite3_close(db);
}

using Value = std::variant<std::int32_t, float, std::string>;
// The order must match the alternatives of Value, so that index() of a value doubles as the `kind`
// passed to load() and as the index of its default here. The numbers and text differ from what the
// tests store, so a default that comes back cannot be mistaken for a stored value.
const Value kDefaults[] = {std::int32_t{-424242}, -4242.5f, std::string("<default>")};

// Picks the setter from the alternative the variant holds. The choice is made at compile time
// because the other setters would not accept the type, for example setInt with a std::string. A
// write that fails is reported here, so callers need no check of their own.
void store(PreferenceStore& prefs, const std::string& key, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) EXPECT_TRUE(prefs.setInt(key, v));
        else if constexpr (std::is_same_v<T, float>) EXPECT_TRUE(prefs.setFloat(key, v));
        else EXPECT_TRUE(prefs.setString(key, v));
      },
      value);
}

// Reads `key` as the type of alternative `kind`, passing that type's sentinel default.
Value load(const PreferenceStore& prefs, const std::string& key, std::size_t kind) {
  // The fixed std::get indexes throw if kDefaults is ever reordered, so a mismatch cannot pass
  // unnoticed.
  switch (kind) {
    case 0: return prefs.getInt(key, std::get<0>(kDefaults[0]));
    case 1: return prefs.getFloat(key, std::get<1>(kDefaults[1]));
    default: return prefs.getString(key, std::get<2>(kDefaults[2]));
  }
}

// Floats compare by bit pattern so -0 and 0 differ and infinities are exact.
bool same(const Value& a, const Value& b) {
  // This has to come first: the float branch below takes alternative 1 from both values, which
  // would throw if only one of them were a float.
  if (a.index() != b.index()) return false;
  if (a.index() == 1)
    return std::bit_cast<std::uint32_t>(std::get<1>(a)) == std::bit_cast<std::uint32_t>(std::get<1>(b));
  return a == b;
}

// The byte count makes empty strings and embedded NULs visible. Floats print with six decimals, so
// a denormal shows as 0.000000 even when the comparison that failed was exact.
std::string show(const Value& v) {
  if (v.index() == 0) return "int " + std::to_string(std::get<0>(v));
  if (v.index() == 1) return "float " + std::to_string(std::get<1>(v));
  return "string \"" + std::get<2>(v) + "\" (" + std::to_string(std::get<2>(v).size()) + " bytes)";
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and `pattern`
    // holds the real directory name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    loggedErrors().clear();
    setLogSink(&captureErrors);
  }
  void TearDown() override {
    setLogSink(nullptr);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  // The name may contain a slash, which is how tests address files in subfolders.
  std::string file(const std::string& name = "prefs.db") const { return dir_ + "/" + name; }

  // Files moved aside for `name`, journals excluded.
  std::vector<std::string> asideFiles(const std::string& name = "prefs.db") const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string leaf = entry.path().filename().string();
      if (leaf.starts_with(name + ".corrupt-") && !leaf.ends_with("-wal") && !leaf.ends_with("-journal")) {
        found.push_back(entry.path().string());
      }
    }
    // Directory iteration has no defined order; sorting makes indexes into the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
  }

  // After a damaged file: one error naming both files, the garbage kept aside, a working store.
  void expectMovedAside(const std::string& garbage) {
    // Expects the error list to have been empty before the damaged file was opened and no earlier
    // aside file to exist, since both counts must be exactly one. The ASSERTs protect the element
    // accesses below but end only this helper, not the test.
    const std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message.
    EXPECT_TRUE(readBytes(aside[0]) == garbage) << "aside file differs from the damaged file";
    ASSERT_EQ(loggedErrors().size(), 1u);
    EXPECT_NE(loggedErrors()[0].find(file()), std::string::npos) << loggedErrors()[0];
    EXPECT_NE(loggedErrors()[0].find(aside[0]), std::string::npos) << loggedErrors()[0];
  }

  std::string dir_;
};

// The name doubles as the key, so it must be unique in the table: the values sit in one store
// together before it is reopened.
struct RoundTripCase {
  const char* name;
  Value value;
};
// Values chosen where a conversion would lose something. The string with the embedded NUL passes
// its length of 3, because building it from the literal alone would stop after "a". The string
// "12" must come back as text, although SQLite can turn such text into a number in a column with
// numeric affinity.
const RoundTripCase kRoundTrips[] = {
    {"int zero", std::int32_t{0}},
    {"int one", std::int32_t{1}},
    {"int minus one", std::int32_t{-1}},
    {"int max", std::numeric_limits<std::int32_t>::max()},
    {"int min", std::numeric_limits<std::int32_t>::min()},
    {"float zero", 0.0f},
    {"float negative zero", -0.0f},
    {"float tenth", 0.1f},
    {"float negative", -1234.5678f},
    {"float max", std::numeric_limits<float>::max()},
    {"float lowest", std::numeric_limits<float>::lowest()},
    {"float smallest normal", std::numeric_limits<float>::min()},
    {"float denormal", std::numeric_limits<float>::denorm_min()},
    {"float infinity", std::numeric_limits<float>::infinity()},
    {"float minus infinity", -std::numeric_limits<float>::infinity()},
    {"float integral", 3.0f},
    {"string empty", std::string()},
    {"string ascii", std::string("You")},
    {"string unicode",
     std::string("Schlange \xF0\x9F\x90\x8D \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC")},
    {"string embedded nul", std::string("a\0b", 3)},
    {"string digits", std::string("12")},
    {"string sql", std::string("'); DROP TABLE prefs; --")},
    {"string long", std::string(100000, 'x')},
};

TEST_F(PreferenceStoreTest, EachTypeRoundTripsInMemoryAndAcrossReopen) {
  auto memory = PreferenceStore::open(":memory:");
  EXPECT_FALSE(memory->persistent());
  {
    auto prefs = PreferenceStore::open(file());
    EXPECT_TRUE(prefs->persistent());
    for (const RoundTripCase& c : kRoundTrips) {
      SCOPED_TRACE(c.name);
      store(*prefs, c.name, c.value);
      store(*memory, c.name, c.value);
      EXPECT_PRED2(same, load(*prefs, c.name, c.value.index()), c.value) << show(load(*prefs, c.name, c.value.index()));
      EXPECT_PRED2(same, load(*memory, c.name, c.value.index()), c.value);
    }
  }
  // The scope above has closed the first store, so these values come from the file and not from
  // anything the writer still held.
  auto reopened = PreferenceStore::open(file());
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    const Value got = load(*reopened, c.name, c.value.index());
    EXPECT_PRED2(same, got, c.value) << show(got);
  }
  EXPECT_TRUE(loggedErrors().empty());
}

TEST_F(PreferenceStoreTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
  auto prefs = PreferenceStore::open(":memory:");
  // The three values would look alike after a conversion between types, so a store that converted
  // on reading would be caught. With the int 7 stored, kind 0 must give 7, kind 1 must give
  // -4242.5 and kind 2 must give "<default>".
  const Value stored[] = {std::int32_t{7}, 7.0f, std::string("7")};
  for (const Value& value : stored) {
    store(*prefs, "key", value);
    for (std::size_t kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE("stored " + show(value) + ", read as kind " + std::to_string(kind));
      const Value expected = kind == value.index() ? value : kDefaults[kind];
      EXPECT_PRED2(same, load(*prefs, "key", kind), expected);
      EXPECT_PRED2(same, load(*prefs, "absent", kind), kDefaults[kind]);
    }
  }
  EXPECT_TRUE(prefs->hasKey("key"));
  EXPECT_FALSE(prefs->hasKey("absent"));
  EXPECT_FALSE(prefs->hasKey("Key"));
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
  // Moves one key through changes of type in several directions. The empty string and 0.0f are
  // included because they must count as stored values, not as absent ones. The last entry is a
  // float, which is what the reopened store has to hold.
  const Value sequence[] = {std::int32_t{5}, 2.5f, std::string("five"), std::int32_t{-5}, std::string(""), 0.0f};
  {
    auto prefs = PreferenceStore::open(file());
    for (const Value& value : sequence) {
      store(*prefs, "k", value);
      for (std::size_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE("after " + show(value) + ", read as kind " + std::to_string(kind));
        EXPECT_PRED2(same, load(*prefs, "k", kind), kind == value.index() ? value : kDefaults[kind]);
      }
    }
  }
  auto prefs = PreferenceStore::open(file());
  EXPECT_PRED2(same, load(*prefs, "k", 1), Value(0.0f));
  // The last value is a float, so reading it as an int gives the default 9, not 0.
  EXPECT_EQ(prefs->getInt("k", 9), 9);
  // One row per key: a single delete leaves nothing behind.
  EXPECT_TRUE(prefs->deleteKey("k"));
  EXPECT_FALSE(prefs->hasKey("k"));
  EXPECT_EQ(prefs->getFloat("k", 1.0f), 1.0f);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllPersist) {
  {
    auto prefs = PreferenceStore::open(file());
    prefs->setInt("a", 1);
    prefs->setFloat("b", 2.0f);
    prefs->setString("c", "3");
    EXPECT_TRUE(prefs->deleteKey("b"));
    // Deleting a key that is not there counts as success, since the key is absent afterwards
    // either way.
    EXPECT_TRUE(prefs->deleteKey("never written"));
    EXPECT_EQ(prefs->getInt("a", 0), 1);
    EXPECT_FALSE(prefs->hasKey("b"));
    EXPECT_EQ(prefs->getString("c", ""), "3");
  }
  {
    auto prefs = PreferenceStore::open(file());
    EXPECT_TRUE(prefs->hasKey("a"));
    EXPECT_FALSE(prefs->hasKey("b"));
    EXPECT_TRUE(prefs->hasKey("c"));
    EXPECT_TRUE(prefs->deleteAll());
    EXPECT_FALSE(prefs->hasKey("a"));
    EXPECT_FALSE(prefs->hasKey("c"));
    // A write after deleteAll() shows that the store is emptied, not made unusable; the next open
    // must find this key alone among those checked.
    EXPECT_TRUE(prefs->setInt("d", 4));
  }
  auto prefs = PreferenceStore::open(file());
  EXPECT_FALSE(prefs->hasKey("a"));
  EXPECT_FALSE(prefs->hasKey("c"));
  EXPECT_EQ(prefs->getInt("d", 0), 4);
  EXPECT_TRUE(loggedErrors().empty());
}

TEST_F(PreferenceStoreTest, KeysAreLiteralAndCaseSensitive) {
  // Keys that would collide or break a statement if they were folded, trimmed, matched as patterns
  // or pasted into SQL. Each gets its index as value, so a collision shows as a later index under
  // an earlier key: if case were ignored, "A" (1) would overwrite "a" (0).
  const std::string keys[] = {
      "a",
      "A",
      "",
      " a",
      "a ",
      "%",
      "_",
      "a%",
      "*",
      "'",
      "\"",
      "''",
      "a'b",
      "?1",
      ":key",
      "@key",
      "$key",
      "'; DROP TABLE prefs; --",
      "\"); DELETE FROM prefs; --",
      "x' OR '1'='1",
      "s0",
      "S0",
      "\xF0\x9F\x90\x8D",
      std::string(5000, 'k'),
  };
  auto prefs = PreferenceStore::open(file());
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    ASSERT_TRUE(prefs->setInt(keys[i], static_cast<std::int32_t>(i)));
  }
  // A separate pass after the writes is finished, because a later key could still overwrite an
  // earlier one.
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(prefs->getInt(keys[i], -1), static_cast<std::int32_t>(i)) << "key [" << keys[i] << "]";
  }
  // Neither key was written, though both would match the stored "%" if keys were compared as
  // patterns.
  EXPECT_FALSE(prefs->hasKey("b"));
  EXPECT_FALSE(prefs->hasKey("aa"));
  // Taken as a pattern, "%" would delete every row, so two other keys are checked afterwards.
  EXPECT_TRUE(prefs->deleteKey("%"));
  EXPECT_TRUE(prefs->hasKey("a%"));
  EXPECT_TRUE(prefs->hasKey("a"));
  EXPECT_TRUE(loggedErrors().empty());
}

// SQLite has no NaN and stores NULL in its place, so such a value could not be read back. The
// setter refuses it with either sign, logs one error per refusal, and neither changes an existing
// value nor creates a key.
TEST_F(PreferenceStoreTest, NanIsRefusedAndLeavesTheValue) {
  auto prefs = PreferenceStore::open(":memory:");
  prefs->setFloat("f", 1.5f);
  EXPECT_FALSE(prefs->setFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(prefs->getFloat("f", 0.0f), 1.5f);
  EXPECT_FALSE(prefs->setFloat("g", -std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(prefs->hasKey("g"));
  EXPECT_EQ(loggedErrors().size(), 2u);
}

TEST_F(PreferenceStoreTest, IntegersBeyond32BitsInTheFileReadAsTheDefault) {
  { auto prefs = PreferenceStore::open(file()); }
  // Cut to 32 bits, 4294967297 (2^32 + 1) would read as 1 and -2147483649 would wrap to
  // 2147483647. Both must give the default instead, while -2147483648 is the lowest value that
  // fits. The store opened and closed above has created the table this statement fills.
  rawExec(file(), "INSERT INTO prefs VALUES('big', 4294967297), ('small', -2147483649), ('fits', -2147483648)");
  auto prefs = PreferenceStore::open(file());
  EXPECT_EQ(prefs->getInt("big", 3), 3);
  EXPECT_EQ(prefs->getInt("small", 3), 3);
  EXPECT_EQ(prefs->getInt("fits", 3), std::numeric_limits<std::int32_t>::min());
}

// A child writes as fast as it can and acknowledges each returned write through a pipe; it is
// killed mid-stream. Every acknowledged write must be in the file afterwards.
TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveSigkill) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const std::string path = file();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child only writes acknowledgements; the parent keeps the reading end.
    close(pipeFds[0]);
    auto prefs = PreferenceStore::open(path);
    // The loop has no end of its own: the parent's signal stops it, or _exit(2) when a write
    // fails.
    for (std::int32_t i = 0;; ++i) {
      // The type follows i % 3: n0 is the int 1, n1 the float 0.5 and n2 the string "value 2". The
      // check at the end recomputes the same values from i, so both expressions must change
      // together. Halves of such small numbers are exact in a float, so == is enough there.
      const std::string key = "n" + std::to_string(i);
      bool ok = i % 3 == 0   ? prefs->setInt(key, i * 7 + 1)
                : i % 3 == 1 ? prefs->setFloat(key, static_cast<float>(i) * 0.5f)
                             : prefs->setString(key, "value " + std::to_string(i));
      // Written before the acknowledgement, so one acknowledged number vouches for both the
      // numbered key and "last".
      ok = ok && prefs->setInt("last", i);
      // A pipe write this small is atomic, so the parent never sees part of a number. _exit skips
      // the exit handlers copied from the parent, and its code 2 is what the parent prints if the
      // child ends early.
      if (!ok || write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  // Needed for the second read loop to end: as long as the parent held a writing end, read() would
  // block instead of reporting the end of the data.
  close(pipeFds[1]);
  std::int32_t acked = -1;
  std::int32_t next = 0;
  while (acked < 300 && read(pipeFds[0], &next, sizeof next) == sizeof next) acked = next;
  // SIGKILL cannot be caught, so no destructor and no closing step of the store gets to run in the
  // child.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Acknowledgements still in the pipe were returned writes too.
  while (read(pipeFds[0], &next, sizeof next) == sizeof next) acked = next;
  close(pipeFds[0]);
  ASSERT_GE(acked, 300);

  auto prefs = PreferenceStore::open(path);
  EXPECT_TRUE(prefs->persistent());
  EXPECT_TRUE(loggedErrors().empty());
  EXPECT_TRUE(asideFiles().empty());
  // The child may have been killed between storing "last" and acknowledging it, so the file can be
  // ahead of the last number received but not behind it.
  EXPECT_GE(prefs->getInt("last", -1), acked);
  int missing = 0;
  for (std::int32_t i = 0; i <= acked; ++i) {
    const std::string key = "n" + std::to_string(i);
    const bool found = i % 3 == 0   ? prefs->getInt(key, -1) == i * 7 + 1
                       : i % 3 == 1 ? prefs->getFloat(key, -1.0f) == static_cast<float>(i) * 0.5f
                                    : prefs->getString(key, "") == "value " + std::to_string(i);
    // The counter goes up for each lost key, but only the first five are reported one by one; the
    // total follows below.
    if (!found && missing++ < 5) ADD_FAILURE() << "acknowledged write " << key << " lost";
  }
  EXPECT_EQ(missing, 0) << "of " << acked + 1 << " acknowledged writes";
}

// The function is a plain pointer, so the cases are lambdas without captures. It must have closed
// the file on return, because the test reads the bytes and then opens a store on them.
struct DamagedCase {
  const char* name;
  // Leaves a damaged database at `path`.
  void (*make)(const std::string& path);
};
const DamagedCase kDamaged[] = {
    {"text file", [](const std::string& path) { writeBytes(path, "these are not the preferences you want\n"); }},
    {"binary garbage",
     [](const std::string& path) {
       std::string bytes(8192, '\0');
       // The factor is odd, so the pattern runs through all 256 byte values before repeating: 7,
       // 138, 13 and so on.
       for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
       writeBytes(path, bytes);
     }},
    {"pages overwritten",
     [](const std::string& path) {
       {
         // The inner scope closes the store before the bytes are read, so the rows are in the main
         // file and not just in its log.
         auto prefs = PreferenceStore::open(path);
         for (int i = 0; i < 2000; ++i) prefs->setString("key" + std::to_string(i), std::string(40, 'v'));
       }
       std::string bytes = readBytes(path);
       ASSERT_GT(bytes.size(), 16384u);
       // The first 4096 bytes, with SQLite's file header, stay intact, so the file still looks
       // like a database at the start and the damage lies further in.
       for (std::size_t i = 4096; i < 16384; ++i) bytes[i] = static_cast<char>(0xA5);
       writeBytes(path, bytes);
     }},
    {"truncated",
     [](const std::string& path) {
       {
         auto prefs = PreferenceStore::open(path);
         for (int i = 0; i < 2000; ++i) prefs->setString("key" + std::to_string(i), std::string(40, 'v'));
       }
       std::string bytes = readBytes(path);
       // The header survives and still describes the full database, while half of the bytes behind
       // it are gone.
       writeBytes(path, bytes.substr(0, bytes.size() / 2));
     }},
    {"foreign prefs table",
     [](const std::string& path) {
       // A sound SQLite file, but its table does not have the store's layout. It is treated like
       // damage: the file goes aside and a new one takes its place.
       rawExec(path, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', '1')");
     }},
};

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndReplaced) {
  for (const DamagedCase& c : kDamaged) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory, so aside files of the previous case cannot add to
    // the count.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(file());
    // Taken after the damage is done, so it is exactly what the aside file has to contain,
    // whichever way the case made it.
    const std::string garbage = readBytes(file());
    loggedErrors().clear();
    {
      auto prefs = PreferenceStore::open(file());
      EXPECT_TRUE(prefs->persistent());
      expectMovedAside(garbage);
      // Two of the cases had written key5 before the damage; nothing from the old file may
      // reappear in the new one.
      EXPECT_FALSE(prefs->hasKey("key5"));
      EXPECT_TRUE(prefs->setInt("fresh", 42));
    }
    auto reopened = PreferenceStore::open(file());
    EXPECT_EQ(reopened->getInt("fresh", 0), 42);
    // Still one error and one aside file: the replacement is a good database, and reopening it
    // must not trigger another move.
    EXPECT_EQ(loggedErrors().size(), 1u);
    EXPECT_EQ(asideFiles().size(), 1u);
  }
}

TEST_F(PreferenceStoreTest, RepeatedDamageKeepsEveryAsideFile) {
  const std::string first = "first garbage";
  const std::string second = "second garbage, longer";
  writeBytes(file(), first);
  // The temporary store is destroyed at the end of the statement, which frees the file before it
  // is overwritten again. What the second garbage replaces is the fresh database made here.
  PreferenceStore::open(file());
  writeBytes(file(), second);
  PreferenceStore::open(file());
  const std::vector<std::string> aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
  // The names of the aside files need not sort in the order they were made, so the contents are
  // compared in sorted order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{first, second}));
  EXPECT_EQ(loggedErrors().size(), 2u);
}

// The write-ahead log of a damaged file goes aside with it and is not replayed into the fresh one.
TEST_F(PreferenceStoreTest, WriteAheadLogGoesAsideWithTheDamagedFile) {
  std::string wal;
  {
    auto prefs = PreferenceStore::open(file());
    for (int i = 0; i < 500; ++i) prefs->setString("key" + std::to_string(i), std::string(40, 'v'));
    // Moves the 500 rows into the main file, so the value written next is found only in the log.
    ASSERT_TRUE(prefs->flush());
    prefs->setString("old", "only in the log");
    // Read while the store is still open, because SQLite folds the log into the main file and
    // removes it when the last connection closes.
    wal = readBytes(file() + "-wal");
  }
  ASSERT_FALSE(wal.empty());
  // Garbage of the same length as the real file, so the size alone gives nothing away. The
  // parentheses select the constructor taking a count and a character.
  const std::string garbage(static_cast<std::size_t>(fs::file_size(file())), '\x5A');
  writeBytes(file(), garbage);
  writeBytes(file() + "-wal", wal);
  auto prefs = PreferenceStore::open(file());
  expectMovedAside(garbage);
  ASSERT_EQ(asideFiles().size(), 1u);
  EXPECT_TRUE(readBytes(asideFiles()[0] + "-wal") == wal);
  // "old" could come back only through the log and "key1" from the earlier contents; both must be
  // gone.
  EXPECT_FALSE(prefs->hasKey("old"));
  EXPECT_FALSE(prefs->hasKey("key1"));
  EXPECT_TRUE(prefs->setInt("new", 1));
  EXPECT_EQ(prefs->getInt("new", 0), 1);
}

TEST_F(PreferenceStoreTest, UsableFilesAreKept) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  // SQLite takes a file of zero bytes as an empty database, and tables the store does not know are
  // no damage. Neither may be moved aside.
  const Case cases[] = {
      {"empty file", [](const std::string& path) { writeBytes(path, ""); }},
      {"other tables beside ours",
       [](const std::string& path) {
         rawExec(path, "CREATE TABLE unrelated(x); INSERT INTO unrelated VALUES(1)");
         // The temporary store adds its own table beside the foreign one and closes at the end of
         // the statement.
         PreferenceStore::open(path)->setInt("kept", 7);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(file());
    loggedErrors().clear();
    auto prefs = PreferenceStore::open(file());
    EXPECT_TRUE(prefs->persistent());
    EXPECT_TRUE(loggedErrors().empty());
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(prefs->setInt("written", 1));
    // Only the second case has stored "kept", and the function pointer tells the cases apart.
    if (c.make != cases[0].make) {
      EXPECT_EQ(prefs->getInt("kept", 0), 7);
    }
  }
}

TEST_F(PreferenceStoreTest, UnusableLocationFallsBackToMemoryWithOneError) {
  writeBytes(file("plain"), "a regular file, not a directory");
  fs::create_directory(file("folder.db"));
  // Three ways to fail: a path below a regular file, one below a directory that does not exist,
  // and a path that is itself a directory.
  const std::string paths[] = {file("plain") + "/prefs.db", file("missing") + "/prefs.db", file("folder.db")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    loggedErrors().clear();
    auto prefs = PreferenceStore::open(path);
    EXPECT_FALSE(prefs->persistent());
    ASSERT_EQ(loggedErrors().size(), 1u);
    EXPECT_NE(loggedErrors()[0].find(path), std::string::npos) << loggedErrors()[0];
    EXPECT_TRUE(prefs->setString("name", "You"));
    EXPECT_EQ(prefs->getString("name", ""), "You");
    EXPECT_TRUE(prefs->setInt("name", 3));
    EXPECT_EQ(prefs->getInt("name", 0), 3);
    // The single error belongs to opening; using the fallback in memory adds none.
    EXPECT_EQ(loggedErrors().size(), 1u);
  }
  // A failed open must leave no trace: the directory stays empty, the missing one is not created
  // and the plain file keeps its text.
  EXPECT_TRUE(fs::is_directory(file("folder.db")));
  EXPECT_TRUE(fs::is_empty(file("folder.db")));
  EXPECT_FALSE(fs::exists(file("missing")));
  EXPECT_EQ(readBytes(file("plain")), "a regular file, not a directory");
}

// A second copy of the game reads what the first one saved, and writes nothing to the file.
TEST_F(PreferenceStoreTest, ASecondStoreOnAnOpenFileReadsItsValuesAndKeepsChangesToItself) {
  auto first = PreferenceStore::open(file());
  first->setInt("coins", 10);
  first->setString("myName", "Kaa");
  loggedErrors().clear();
  auto second = PreferenceStore::open(file());
  EXPECT_FALSE(second->persistent());
  ASSERT_EQ(loggedErrors().size(), 1u);
  EXPECT_NE(loggedErrors()[0].find(file()), std::string::npos);
  EXPECT_NE(loggedErrors()[0].find("another running copy"), std::string::npos) << loggedErrors()[0];
  EXPECT_NE(loggedErrors()[0].find("will not be kept"), std::string::npos) << loggedErrors()[0];
  EXPECT_EQ(second->getInt("coins", 0), 10);
  EXPECT_EQ(second->getString("myName", ""), "Kaa");
  EXPECT_TRUE(second->setInt("coins", 99));  // this run sees its own change
  EXPECT_EQ(second->getInt("coins", 0), 99);
  // flush() reports success although this store has nothing it may put in the file, so a caller
  // need not treat a second copy specially.
  EXPECT_TRUE(second->flush());
  EXPECT_EQ(loggedErrors().size(), 1u) << "said once";
  EXPECT_EQ(first->getInt("coins", 0), 10);
  EXPECT_TRUE(first->setInt("coins", 11));
  // The second store goes first, so anything it wrote on closing would be visible. The reopened
  // file must hold 11 from the first store and not 99 from the second.
  second.reset();
  first.reset();
  EXPECT_EQ(PreferenceStore::open(file())->getInt("coins", 0), 11);
  EXPECT_TRUE(asideFiles().empty());
}

// Without the rights that let root write any file: the file's own permissions then hold.
void dropFileOverrides() {
  // Version 3 of this interface spreads the capability bits over two 32-bit elements, hence the
  // array of two. The pid 0 means the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  // The quotient picks the element and the remainder the bit: CAP_DAC_OVERRIDE is 1, so bit 1 of
  // element 0 is cleared. Giving up effective rights needs no privilege, and without them in the
  // first place nothing changes.
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) data[cap / 32].effective &= ~(1u << (cap % 32));
  (void)syscall(SYS_capset, &header, data);
}

// A file that may not be written: its values are read, changes stay in memory, the file is untouched.
TEST_F(PreferenceStoreTest, AReadOnlyFileIsReadAndLeftAsItIs) {
  {
    auto prefs = PreferenceStore::open(file());
    prefs->setInt("BestScore", 420);
    prefs->setString("myName", "Kaa");
  }
  // Takes the write bit from everyone, the owner included, once the scope above has closed the
  // store.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = readBytes(file());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process, which may drop its rights.
  EXPECT_EXIT(
      {
        dropFileOverrides();
        loggedErrors().clear();
        auto prefs = PreferenceStore::open(file());
        const bool ok = !prefs->persistent() && loggedErrors().size() == 1 &&
                        loggedErrors()[0].find("will not be kept") != std::string::npos &&
                        prefs->getInt("BestScore", 0) == 420 && prefs->getString("myName", "") == "Kaa" &&
                        prefs->setInt("BestScore", 500) && prefs->getInt("BestScore", 0) == 500;
        prefs.reset();
        for (const std::string& e : loggedErrors()) std::fprintf(stderr, "logged: %s\n", e.c_str());
        std::exit(ok && loggedErrors().size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "will not be kept");
  EXPECT_EQ(readBytes(file()), before);
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
}

// flush() puts the values into the main file itself, so a copy of that file alone holds them.
TEST_F(PreferenceStoreTest, FlushFoldsTheLogIntoTheMainFile) {
  // The copies get their own folder so that their journals stay apart from the original's.
  fs::create_directory(file("copy"));
  auto prefs = PreferenceStore::open(file());
  prefs->setInt("coins", 1500);
  prefs->setString("myName", "You");
  // Copies the main file without its log while the store is open.
  fs::copy_file(file(), file("copy/before.db"));
  EXPECT_FALSE(PreferenceStore::open(file("copy/before.db"))->hasKey("coins"));  // still only in the log
  EXPECT_TRUE(prefs->flush());
  // The log is cut to nothing, not just copied over: an ordinary checkpoint leaves the log at its
  // old size. file_size throws if the file is gone, so it must still exist.
  EXPECT_EQ(fs::file_size(file() + "-wal"), 0u);
  fs::copy_file(file(), file("copy/after.db"));
  auto copy = PreferenceStore::open(file("copy/after.db"));
  EXPECT_EQ(copy->getInt("coins", 0), 1500);
  EXPECT_EQ(copy->getString("myName", ""), "You");
  // A store in memory has no log to fold, and flush() still returns true.
  EXPECT_TRUE(PreferenceStore::open(":memory:")->flush());
  EXPECT_TRUE(loggedErrors().empty());
}

// Going to the background is announced on another thread (the activity thread on Android),
// which flushes while the main thread may be writing.
TEST_F(PreferenceStoreTest, FlushFromAnotherThreadWhileWriting) {
  auto prefs = PreferenceStore::open(file());
  std::atomic<int> failedFlushes{0};
  std::atomic<bool> done{false};
  std::thread background([&] {
    while (!done.load()) failedFlushes += prefs->flush() ? 0 : 1;
  });
  bool allWritten = true;
  // The write is the left operand, so it is carried out even after an earlier failure; the other
  // way round, one failure would skip the remaining writes.
  for (int i = 0; i < 400; ++i) allWritten = prefs->setInt("k" + std::to_string(i), i) && allWritten;
  // Must be set before join(), or the flushing thread would loop forever.
  done = true;
  background.join();
  EXPECT_TRUE(allWritten);
  EXPECT_EQ(failedFlushes.load(), 0);
  prefs.reset();
  auto reopened = PreferenceStore::open(file());
  // Steps of 57 visit 0, 57 and so on up to 399, so the first and the last key are both among the
  // samples.
  for (int i = 0; i < 400; i += 57) EXPECT_EQ(reopened->getInt("k" + std::to_string(i), -1), i);
  EXPECT_TRUE(loggedErrors().empty());
}

TEST_F(PreferenceStoreTest, EachEngineHasAStoreInMemoryUntilOneIsInstalled) {
  auto engine = std::make_unique<Engine>();
  EXPECT_FALSE(preferences().persistent());
  EXPECT_EQ(preferences().getInt("joystickType", 2), 2);
  // Stored as 0 while the reads use 2 as default, so a stored value and a missing one can be told
  // apart.
  preferences().setInt("joystickType", 0);
  EXPECT_EQ(preferences().getInt("joystickType", 2), 0);

  std::unique_ptr<PreferenceStore> onDisk = PreferenceStore::open(file());
  // Kept for comparing identity only; ownership moves into setPreferences() on the next line.
  PreferenceStore* installed = onDisk.get();
  // The replaced store comes back to the caller, still open and holding its values. Nothing is
  // copied into the new one, which therefore answers with the default.
  std::unique_ptr<PreferenceStore> previous = setPreferences(std::move(onDisk));
  EXPECT_EQ(&preferences(), installed);
  EXPECT_EQ(preferences().getInt("joystickType", 2), 2);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->getInt("joystickType", 2), 0);

  // Null takes the installed store out and puts an empty one in memory in its place. The returned
  // pointer is a temporary, so the store on disk is closed at the end of this statement.
  EXPECT_EQ(setPreferences(nullptr).get(), installed);
  EXPECT_FALSE(preferences().persistent());
  EXPECT_FALSE(preferences().hasKey("joystickType"));

  preferences().setInt("joystickType", 1);
  // The new engine is constructed before the assignment destroys the old one, so both exist for a
  // moment; afterwards preferences() must answer for the new one.
  engine = std::make_unique<Engine>();
  EXPECT_FALSE(preferences().hasKey("joystickType")) << "another engine, another store";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Runs `body` in a child process without the rights that let root write any file; true when it
// returned true. What it reports on stderr shows in the test's output.
bool inChildAsUser(const std::function<bool()>& body) {
  // Output still buffered at the fork would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Dropped in the child only, so the parent keeps the rights it needs to inspect and clean up.
    dropFileOverrides();
    // A failed EXPECT in the child would not reach the parent, so bodies return their verdict and
    // name failures through report(). Stores local to the body are closed by the time it returns.
    const bool ok = body();
    std::fflush(nullptr);
    // _exit does not flush stdio, hence the flush just before, and it skips the test framework's
    // exit handlers in the child.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal counts as failed, just like one that returned false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Passes its argument through, so checks can be chained: `a && b` stops at the first failure,
// while `report(...) && ok` still runs the check after an earlier one has failed.
bool report(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", what);
  return ok;
}

// The files of a folder, but for the store's lock file and SQLite's index (which a full disk may
// still take as an empty file): those only need to stay writable.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".lock") || name.ends_with("-shm")) {
      // The skipped files are left out of the comparison, but calling listing() also tests that
      // their owner may write them.
      EXPECT_NE(entry.status().permissions() & fs::perms::owner_write, fs::perms::none) << name;
      continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class PlaceTest : public PreferenceStoreTest {
 protected:
  void SetUp() override {
    PreferenceStoreTest::SetUp();
    fs::create_directory(file("place"));
  }
  void TearDown() override {
    // The folder comes first: without search permission its entries cannot be changed, and without
    // write permission they cannot be removed by the base class. Adding bits leaves the others as
    // they are.
    fs::permissions(file("place"), fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(file("place")))
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    PreferenceStoreTest::TearDown();
  }
  std::string subject() const { return file("place/prefs.db"); }

  // A store file whose last values are only in its log, as after a killed run: written through
  // one store, copied while that store is still open.
  void makeSavedStoreWithLog() {
    auto writer = PreferenceStore::open(file("writer.db"));
    writer->setInt("STORECOINS", 548);
    writer->setString("myName", "Kaa");
    // Puts the two values above into the main file, so that only BestScore depends on the log.
    ASSERT_TRUE(writer->flush());
    writer->setInt("BestScore", 731);  // only in the log
    // Both files are copied while the writer is open, since closing it would fold the log away. A
    // store opened on the copy finds 731 only if it reads the log as well.
    fs::copy_file(file("writer.db"), subject());
    fs::copy_file(file("writer.db") + "-wal", subject() + "-wal");
    ASSERT_GT(fs::file_size(subject() + "-wal"), 0u);
  }
};

// Whatever keeps the store from writing, the saved values show, the player is told once that
// changes are not kept, and the place is left exactly as it was.
TEST_F(PlaceTest, APlaceThatCannotBeWrittenShowsTheSavedValuesAndIsLeftAsItWas) {
  struct Case {
    const char* name;
    void (*lock)(const std::string& folder, const std::string& store);
    const char* says;
  };
  // The full disk needs no preparation on the file system; the child simulates it after the fork.
  // `says` is the text that the single error must contain for that cause.
  const Case cases[] = {
      {"read-only file",
       [](const std::string&, const std::string& store) {
         for (const char* suffix : {"", "-wal"}) fs::permissions(store + suffix, fs::perms::owner_read);
       },
       "read-only"},
      {"read-only folder",
       [](const std::string& folder, const std::string&) {
         // Reading and searching still work, so the files can be opened, but nothing can be
         // created in or removed from the folder.
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       },
       "folder that cannot be written"},
      {"full disk", [](const std::string&, const std::string&) {}, "disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run by hand to give each case a new directory and an empty error list. TearDown also
    // restores the permissions the previous case took away.
    TearDown();
    SetUp();
    makeSavedStoreWithLog();
    c.lock(file("place"), subject());
    const std::vector<std::string> before = listing(file("place"));
    const std::string mainBytes = readBytes(subject());
    const std::string logBytes = readBytes(subject() + "-wal");
    const bool fullDisk = std::string_view(c.name) == "full disk";
    EXPECT_TRUE(inChildAsUser([&] {
      // Declared before the store, so it is destroyed after it, and filled before the store opens,
      // so that opening already meets the full disk.
      std::optional<testing::FullDiskVfs> disk;
      if (fullDisk) disk.emplace();
      loggedErrors().clear();
      auto prefs = PreferenceStore::open(subject());
      int told = 0;
      // The listener is attached after the open, whose own report goes to the log. It hears about
      // the changes made below, once for two of them.
      prefs->changesNotKept.addListener([&told] { ++told; });
      bool ok = report(!prefs->persistent(), "a copy") && report(prefs->getInt("STORECOINS", 100) == 548, "coins") &&
                report(prefs->getString("myName", "") == "Kaa", "name") &&
                report(prefs->getInt("BestScore", 0) == 731, "the value in the log");
      ok = report(loggedErrors().size() == 1 && loggedErrors()[0].find("will not be kept") != std::string::npos &&
                      loggedErrors()[0].find(c.says) != std::string::npos,
                  loggedErrors().empty() ? "no message" : loggedErrors()[0].c_str()) &&
           ok;
      ok = report(prefs->setInt("STORECOINS", 600) && prefs->getInt("STORECOINS", 0) == 600, "a change this run") && ok;
      ok = report(prefs->setInt("BestScore", 800) && told == 1, "told once") && ok;
      return ok;
    }));
    EXPECT_EQ(listing(file("place")), before) << "no data file made or removed";
    EXPECT_EQ(readBytes(subject()), mainBytes);
    EXPECT_EQ(readBytes(subject() + "-wal"), logBytes);
  }
}

// A run on a read-only store leaves nothing that keeps a later run from saving, and index files
// an earlier version left read-only are repaired.
TEST_F(PlaceTest, AfterARunOnAReadOnlyStoreTheNextWritableRunSaves) {
  makeSavedStoreWithLog();
  for (const char* suffix : {"", "-wal"}) fs::permissions(subject() + suffix, fs::perms::owner_read);
  EXPECT_TRUE(inChildAsUser([&] { return PreferenceStore::open(subject())->getInt("BestScore", 0) == 731; }));
  // What SQLite itself leaves after reading a read-only WAL file: an index with the file's modes.
  EXPECT_TRUE(inChildAsUser([&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(subject().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // SQLite opens the file lazily, so it takes a real query to make it create the index.
    const bool read = sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return read;
  }));
  // These two ASSERTs confirm the starting point: without a read-only index left behind, the rest
  // of the test would prove nothing.
  ASSERT_TRUE(fs::exists(subject() + "-shm"));
  ASSERT_EQ(fs::status(subject() + "-shm").permissions() & fs::perms::owner_write, fs::perms::none);
  // The log and the index stay read-only, so the store has to make them writable itself before it
  // can save.
  fs::permissions(subject(), fs::perms::owner_read | fs::perms::owner_write);  // the player mends the file only

  EXPECT_TRUE(inChildAsUser([&] {
    auto prefs = PreferenceStore::open(subject());
    return report(prefs->persistent(), "writable again") && report(prefs->getInt("BestScore", 0) == 731, "kept") &&
           report(prefs->setInt("STORECOINS", 700), "a write");
  }));
  // Yet another process reads the value, so it came from the files and not from the run that wrote
  // it.
  EXPECT_TRUE(inChildAsUser([&] { return PreferenceStore::open(subject())->getInt("STORECOINS", 0) == 700; }));
}

TEST_F(PreferenceStoreTest, ATransactionKeepsAllItsWritesOrNone) {
  struct Case {
    const char* name;
    // The transaction is a local of this function, so it has ended, by commit or by destruction,
    // before the test looks at the values.
    bool (*change)(PreferenceStore&);  // the writes; returns what commit() said
    bool kept;
  };
  const Case cases[] = {
      {"committed",
       [](PreferenceStore& p) {
         auto t = p.transaction();
         return p.setInt("STORECOINS", 0) && p.setString("s3", "true") && t.commit();
       },
       true},
      {"left without commit",
       [](PreferenceStore& p) {
         auto t = p.transaction();
         p.setInt("STORECOINS", 0);
         p.setString("s3", "true");
         return false;
       },
       false},
      {"an inner one abandoned",
       [](PreferenceStore& p) {
         auto outer = p.transaction();
         p.setInt("STORECOINS", 0);
         {
           // Destroyed without commit(), which dooms the outer transaction too: its commit()
           // returns false and STORECOINS goes back to 500.
           auto inner = p.transaction();
           p.setString("s3", "true");
         }
         return outer.commit();
       },
       false},
      {"inner ones committed",
       [](PreferenceStore& p) {
         auto outer = p.transaction();
         {
           auto inner = p.transaction();
           p.setInt("STORECOINS", 0);
           (void)inner.commit();
         }
         {
           auto inner = p.transaction();
           p.setString("s3", "true");
           (void)inner.commit();
         }
         return outer.commit();
       },
       true},
      {"a refused write",
       [](PreferenceStore& p) {
         auto t = p.transaction();
         p.setInt("STORECOINS", 0);
         p.setString("s3", "true");
         // The store refuses NaN, and a refused write makes the commit fail, so the two accepted
         // writes before it are undone as well.
         p.setFloat("VideoCoins", std::nanf(""));
         return t.commit();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : {":memory:", "file"}) {
      // "file" is only a marker: each case gets a database named after it, so no values carry over
      // between cases.
      const std::string where = std::string_view(path) == "file" ? file(std::string(c.name) + ".db") : path;
      auto prefs = PreferenceStore::open(where);
      ASSERT_TRUE(prefs->setInt("STORECOINS", 500));
      EXPECT_EQ(c.change(*prefs), c.kept);
      // Kept means 0 with s3 present, undone means 500 without it. A mix would be half a
      // transaction, and -1 would mean the earlier value was lost too.
      auto check = [&](const PreferenceStore& p) {
        EXPECT_EQ(p.getInt("STORECOINS", -1), c.kept ? 0 : 500);
        EXPECT_EQ(p.hasKey("s3"), c.kept);
      };
      check(*prefs);
      if (where != ":memory:") {
        prefs.reset();
        check(*PreferenceStore::open(where));
      }
      EXPECT_TRUE(prefs ? prefs->setInt("after", 1) : true) << "the store still writes";
    }
  }
}

TEST_F(PreferenceStoreTest, ACommitThatFailsKeepsTheValuesFromBeforeAndSaysSo) {
  // Starts with room left, so the store opens as persistent, and is declared first so that it
  // outlives the stores using it.
  testing::FullDiskVfs disk(false);
  auto prefs = PreferenceStore::open(file());
  ASSERT_TRUE(prefs->persistent());
  ASSERT_TRUE(prefs->setInt("STORECOINS", 500));
  int told = 0;
  prefs->changesNotKept.addListener([&told] { ++told; });
  disk.setFull(true);
  {
    auto t = prefs->transaction();
    prefs->setInt("STORECOINS", 0);
    prefs->setString("s3", "true");
    EXPECT_FALSE(t.commit());
  }
  // After the failed commit the running store must read what the file holds, not the 0 it had been
  // given.
  EXPECT_EQ(prefs->getInt("STORECOINS", -1), 500);
  EXPECT_FALSE(prefs->hasKey("s3"));
  EXPECT_EQ(told, 1);
  // A store opened on a full disk takes changes in memory; one that was persistent before the disk
  // filled up refuses them instead.
  EXPECT_FALSE(prefs->setInt("STORECOINS", 1));
  EXPECT_EQ(told, 1) << "once";
  disk.setFull(false);
  // The same store works again once there is room, without being reopened.
  EXPECT_TRUE(prefs->setInt("STORECOINS", 510));
  prefs.reset();
  EXPECT_EQ(PreferenceStore::open(file())->getInt("STORECOINS", -1), 510);
}

// A kill at any point of a transaction (before each write, before the commit) keeps the state
// from before it; one that comes after keeps the state after it.
TEST_F(PreferenceStoreTest, AKillDuringATransactionKeepsTheStateBeforeIt) {
  const std::string path = file();
  // The hook runs four times, before three writes and the commit, so 1 to 4 kill inside the
  // transaction and 5 is never reached.
  for (int killAt = 1; killAt <= 5; ++killAt) {
    SCOPED_TRACE(killAt);
    fs::remove(path);
    {
      auto prefs = PreferenceStore::open(path);
      prefs->setInt("STORECOINS", 500);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto prefs = PreferenceStore::open(path);
      int step = 0;
      // Installed after opening, so whatever opening writes is not counted as a step.
      prefs->setWriteHook([&step, killAt](std::string_view) {
        if (++step == killAt) raise(SIGKILL);
      });
      {
        auto t = prefs->transaction();
        prefs->setInt("STORECOINS", 0);
        prefs->setString("s3", "true");
        prefs->setInt("spinner", 3);
        (void)t.commit();  // the fourth step
      }
      // Leaves without destroying the store, so the committed values must already be in the files
      // and cannot depend on an orderly close.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WIFSIGNALED(status), killAt <= 4);
    auto prefs = PreferenceStore::open(path);
    // With killAt 3 the first two writes had been made, yet 500 and no s3 are expected; with 5 all
    // three new values are.
    const bool after = killAt > 4;
    EXPECT_EQ(prefs->getInt("STORECOINS", -1), after ? 0 : 500);
    EXPECT_EQ(prefs->hasKey("s3"), after);
    EXPECT_EQ(prefs->getInt("spinner", -1), after ? 3 : -1);
  }
}

// An in-memory store by intent keeps nothing and says nothing about it.
TEST_F(PreferenceStoreTest, AStoreInMemoryByIntentNeverSaysChangesAreLost) {
  // Asking for ":memory:" is the intent. A store that had to fall back to a copy also lives in
  // memory, but does notify its listeners on a change.
  auto prefs = PreferenceStore::open(":memory:");
  int told = 0;
  prefs->changesNotKept.addListener([&told] { ++told; });
  EXPECT_TRUE(prefs->setInt("STORECOINS", 1));
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace platform
