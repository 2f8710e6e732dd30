#include "platform/store/DatabaseImage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// The values of table t in an image, in order, read through an in-memory connection; "?" when
// the image does not open.
std::string valuesIn(const Bytes& image) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size() + 1));
  std::memcpy(copy, image.data(), image.size());
  const auto size = static_cast<sqlite3_int64>(image.size());
  std::string out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_deserialize(db, "main", copy, size, size, SQLITE_DESERIALIZE_FREEONCLOSE) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT substr(v, 1, 1) FROM t ORDER BY rowid", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "?";
  }
  while (sqlite3_step(stmt) == SQLITE_ROW)
    out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + std::string(" ");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

class DatabaseImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "image-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // "a" is checkpointed into the main file; "b", "c" (over several pages) and "d" are three
    // transactions only in the log, copied while the writer is still open, as after a kill.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "w.db").c_str(), &db), SQLITE_OK);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(v TEXT); INSERT INTO t VALUES('a')");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    exec(db, "INSERT INTO t VALUES('b')");
    exec(db, "INSERT INTO t VALUES('c' || hex(zeroblob(3000)))");
    exec(db, "INSERT INTO t VALUES('d')");
    main_ = readAll(dir_ / "w.db");
    log_ = readAll(dir_ / "w.db-wal");
    sqlite3_close(db);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  Bytes main_;
  Bytes log_;
};

TEST_F(DatabaseImageTest, CommittedFramesApplyAndDamageEndsTheLogWhereSqliteWould) {
  ASSERT_GT(log_.size(), 32u);
  const std::uint32_t pageSize = 4096;
  const std::size_t frame = 24 + pageSize;
  struct Case {
    const char* name;
    void (*damage)(Bytes& log, std::size_t frame);
    const char* values;
  };
  const Case cases[] = {
      {"whole log", [](Bytes&, std::size_t) {}, "a b c d "},
      {"no log", [](Bytes& log, std::size_t) { log.clear(); }, "a "},
      {"torn last frame", [](Bytes& log, std::size_t) { log.resize(log.size() - 100); }, "a b c "},
      {"last commit frame missing", [](Bytes& log, std::size_t f) { log.resize(log.size() - f); }, "a b c "},
      {"a page of the second transaction damaged", [](Bytes& log, std::size_t f) { log[32 + f + 24 + 100] ^= 0xff; },
       "a b "},
      {"the second transaction's commit frame missing",
       [](Bytes& log, std::size_t f) {
         // Its frames but the last one stay: without their commit they count for nothing.
         const std::size_t frames = (log.size() - 32) / f;
         log.resize(32 + (frames - 2) * f);
       },
       "a b "},
      {"header checksum wrong", [](Bytes& log, std::size_t) { log[24] ^= 0x01; }, "a "},
      {"a frame of an older log (other salt)", [](Bytes& log, std::size_t f) { log[32 + f + 8] ^= 0x01; }, "a b "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes log = log_;
    c.damage(log, frame);
    const DatabaseImage image = applyWriteAheadLog(main_, log);
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(valuesIn(image.bytes), c.values);
  }
}

TEST_F(DatabaseImageTest, ReadsTheFilesAndSaysWhyWhenItCannot) {
  std::ofstream(dir_ / "copy.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(main_.data()), static_cast<std::streamsize>(main_.size()));
  std::ofstream(dir_ / "copy.db-wal", std::ios::binary)
      .write(reinterpret_cast<const char*>(log_.data()), static_cast<std::streamsize>(log_.size()));
  const DatabaseImage image = readDatabaseImage((dir_ / "copy.db").string());
  ASSERT_TRUE(image.ok()) << image.error;
  EXPECT_GT(image.framesApplied, 0);
  EXPECT_EQ(valuesIn(image.bytes), "a b c d ");

  EXPECT_NE(readDatabaseImage((dir_ / "missing.db").string()).error.find("cannot read"), std::string::npos);
  EXPECT_NE(readDatabaseImage(dir_.string()).error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace platform
