#pragma once
// Typed key–value preferences (int32, float, UTF-8 string) in one SQLite file.
// Every write is committed when the call returns, unless it is part of a transaction, which
// commits several writes as one. Main thread only, except flush(), which any thread may call at
// any time (the connection is serialised).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PreferenceStore {
 public:
  static constexpr Lifetime kLifetime = Lifetime::App;
  // Never null. A damaged file is moved aside (`<path>.corrupt-YYYYMMDD-HHMMSS[-N]`) and replaced
  // by a fresh one. One store writes a file at a time (an advisory lock on `<path>.lock`, held
  // while it is open): a second one, like a file that cannot be written (read-only, in a
  // read-only folder, a full disk), reads a copy of the saved values into memory, says once (a
  // logged error) that changes will not be kept, and leaves the file as it is: a file it may not
  // write is read as bytes, so no index file is made beside it. Index and log files left
  // unwritable by an earlier run are repaired. A location with nothing readable gives one logged
  // error and an empty store in memory. ":memory:" opens an empty store in memory.
  static std::unique_ptr<PreferenceStore> open(const std::string& path);
  static std::unique_ptr<PreferenceStore> openInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Reads return `defaultValue` when the key is absent or holds another type. One indexed lookup.
  [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
  [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  [[nodiscard]] std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  [[nodiscard]] bool hasKey(std::string_view key) const;
  enum class ValueType { None, Int, Float, String };
  // What the key holds; None when it is absent.
  [[nodiscard]] ValueType typeOf(std::string_view key) const;

  // One saved value as forEachEntry shows it; the views last until the callback returns.
  struct EntryView {
    std::string_view key;
    ValueType type = ValueType::None;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string_view stringValue;
  };
  // Every saved value in key order (bytewise). Allocates nothing after its first call; values
  // of a type the store never writes (a file edited by hand) are left out.
  void forEachEntry(const std::function<void(const EntryView&)>& visit) const;

  // Writes replace any value under the key, whatever its type. False (logged) when the write
  // failed; the stored value is then unchanged. NaN cannot be stored: setFloat refuses it.
  bool setInt(std::string_view key, std::int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);
  bool deleteKey(std::string_view key);  // true also when the key was absent
  bool deleteAll();

  // Writes made while a transaction is open are kept together or not at all: a crash, a failed
  // write or a transaction left without commit() keeps the values from before it. Transactions
  // nest; an inner one joins the outermost, which alone commits.
  class [[nodiscard]] Transaction {
   public:
    Transaction(Transaction&& other) noexcept : store_(other.store_) { other.store_ = nullptr; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();  // rolls back when commit() was not called
    // False (logged) when any write in it or the commit failed; nothing of it is then kept.
    bool commit();

   private:
    friend class PreferenceStore;
    explicit Transaction(PreferenceStore* store) : store_(store) {}
    PreferenceStore* store_;
  };
  Transaction transaction();

  // Raised once, at the first change this store will not keep: a failed write, or any write to
  // the in-memory copy of a file it may not write. Never for a store opened as ":memory:".
  Event<> changesNotKept;

  // Fault injection for tests: called before every write with its key, and before every commit
  // of a transaction with an empty key. A hook may end the process there.
  using WriteHook = std::function<void(std::string_view key)>;
  void setWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }

  // Folds the write-ahead log into the main file and syncs it, so writes also survive power
  // loss. Call when the app goes to the background, from whichever thread announces it; costs a
  // few fsyncs.
  bool flush();

  // False for ":memory:", for a copy of a file this store may not write, and for the in-memory
  // fallback after a failed open.
  [[nodiscard]] bool persistent() const { return persistent_; }
  // The path given to open().
  [[nodiscard]] const std::string& path() const { return path_; }
  // Unique to this store in the process: tells a replaced store from the one a listener joined.
  [[nodiscard]] std::uint64_t serial() const noexcept { return serial_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const noexcept;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
  using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
  enum class Failure { None, Damaged, Unusable };

  explicit PreferenceStore(std::string path);
  Failure attach(const std::string& file, std::string& reason);
  // An in-memory copy of what the file holds; the file is only read.
  Failure attachCopyOf(const std::string& file, std::string& reason);
  // Checks and readies an open connection: integrity, schema, journal, statements.
  Failure prepare(const std::string& file, std::string& reason);
  // False when another store holds the file's lock.
  bool takeInstanceLock();
  // The saved values read as bytes (applyWriteAheadLog), for a place SQLite may not write to.
  Failure attachImageOf(const std::string& file, std::string& reason);
  enum class CopyBy { Sqlite, Bytes };
  // A copy with its one message; false (and an empty store in memory) when nothing is readable.
  bool openCopy(CopyBy how, const std::string& why);
  // Why SQLite may not write `path_` (a read-only file or folder); empty when it may. Index and
  // log files an earlier run left unwritable are repaired first.
  std::string unwritableReason();
  bool runInTransaction(const char* sql);
  void endTransaction(bool keep);
  // Raises changesNotKept the first time; `failed` tells a failed write from one to a copy.
  void noteWrite(bool failed);
  Failure checkSchema(bool& haveTable, std::string& reason);
  void detach();
  bool write(sqlite3_stmt* stmt, std::string_view key, const char* what);
  // Steps the lookup for `key`; true with the row ready when present. Caller resets via guard.
  bool lookup(std::string_view key) const;

  std::string path_;
  std::uint64_t serial_;
  bool persistent_ = false;
  bool fileBacked_ = false;   // opened for a file (not ":memory:"), even when it fell back to a copy
  bool changesLost_ = false;  // changesNotKept has been raised
  int transactionDepth_ = 0;
  bool transactionFailed_ = false;
  WriteHook writeHook_;
  int lockFd_ = -1;  // the instance lock's file while held
  mutable bool readFailureLogged_ = false;
  DbPtr db_;
  StmtPtr select_;
  StmtPtr exists_;
  StmtPtr upsert_;
  StmtPtr erase_;
  StmtPtr eraseAll_;
  StmtPtr all_;
};

// The current engine's store, which game code reads settings from: an empty in-memory store
// until one is installed, so a fresh engine (a test) starts with nothing saved.
PreferenceStore& preferences();
// Installs `store` in the current engine (nullptr: the next preferences() call makes a fresh
// in-memory store) and returns the previous one.
std::unique_ptr<PreferenceStore> setPreferences(std::unique_ptr<PreferenceStore> store);

}  // namespace platform
