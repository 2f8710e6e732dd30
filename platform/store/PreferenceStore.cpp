#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DatabaseImage.h"

namespace platform {
namespace {

constexpr const char* kMemory = ":memory:";
// Waits on a lock another connection holds for a moment (a second copy of the game reading).
constexpr int kBusyMilliseconds = 1000;
// Compared verbatim with the stored schema: any other table under this name is not ours.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

// Resets a statement after use so no read transaction stays open between calls.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view must stay an empty string.
  const char* data = text.data() != nullptr ? text.data() : "";
  sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Keys in log lines: printf "%.*s" arguments, cut to a readable length.
int logLength(std::string_view text) { return static_cast<int>(text.size() < 200 ? text.size() : 200); }
const char* logText(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

std::string describe(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " [" + std::to_string(rc) + "]";
}

// Codes that blame the file's content; anything else (no access, disk full, locked) blames the place.
bool damagedCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Renames a damaged database and its journals to `<path>.corrupt-<time>[-N]`. A stale journal
// left beside the fresh file would be replayed into it, so journals that cannot be moved are removed.
bool moveAside(const std::string& path, std::string& aside, std::string& reason) {
  const std::string base = path + ".corrupt-" + timestamp();
  aside = base;
  for (int n = 2; pathExists(aside) || pathExists(aside + "-wal") || pathExists(aside + "-journal"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    reason = "cannot rename it to " + aside + ": " + ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string journal = path + suffix;
    if (!pathExists(journal)) continue;
    std::filesystem::rename(journal, aside + suffix, ec);
    if (ec && !std::filesystem::remove(journal, ec)) {
      reason = "cannot move or remove " + journal + ": " + ec.message();
      return false;
    }
  }
  std::filesystem::remove(path + "-shm", ec);  // only an index into the WAL; rebuilt on open
  return true;
}

}  // namespace

void PreferenceStore::DbCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void PreferenceStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  static std::uint64_t made = 0;
  serial_ = ++made;
}
PreferenceStore::~PreferenceStore() {
  detach();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the instance lock
}

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() { return open(kMemory); }

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(path));
  std::string reason;
  if (path == kMemory) {
    if (store->attach(kMemory, reason) != Failure::None) {
      store->detach();  // every read then gives its default, every write fails
      logError("Preferences: no in-memory store (%s)", reason.c_str());
    }
    return store;
  }
  store->fileBacked_ = true;
  // One running copy of the game writes the file; another one reads what it had saved.
  if (!store->takeInstanceLock()) {
    store->openCopy(CopyBy::Sqlite, "is in use by another running copy of the game");
    return store;
  }
  std::error_code ec;
  if (const std::string why = store->unwritableReason(); !why.empty()) {
    if (std::filesystem::is_regular_file(path, ec)) {
      store->openCopy(CopyBy::Bytes, why);
      return store;
    }
    reason = why;
  } else {
    Failure failure = store->attach(path, reason);
    if (failure == Failure::Damaged) {
      store->detach();
      std::string aside;
      const std::string damage = reason;
      if (!moveAside(path, aside, reason)) {
        failure = Failure::Unusable;
      } else if ((failure = store->attach(path, reason)) == Failure::None) {
        logError("Preferences: %s is damaged (%s); moved it to %s and started with empty preferences", path.c_str(),
                 damage.c_str(), aside.c_str());
      } else {
        reason = "moved the damaged file to " + aside + ", but a fresh one fails: " + reason;
      }
    }
    if (failure == Failure::None) {
      store->persistent_ = true;
      return store;
    }
    store->detach();
    // A file that is there but cannot be written (a full disk): its values stay readable, read
    // as bytes so nothing more is asked of the place.
    if (std::filesystem::is_regular_file(path, ec)) {
      store->openCopy(CopyBy::Bytes, "cannot be written (" + reason + ")");
      return store;
    }
  }
  logError("Preferences: cannot store preferences in %s (%s); keeping them in memory, they will not be saved",
           path.c_str(), reason.c_str());
  std::string memoryReason;
  if (store->attach(kMemory, memoryReason) != Failure::None) {
    store->detach();
    logError("Preferences: no in-memory store either (%s)", memoryReason.c_str());
  }
  return store;
}

std::string PreferenceStore::unwritableReason() {
  namespace fs = std::filesystem;
  const fs::path file(path_);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // SQLite writes its log and index beside the file: the folder must take new files.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "is in a folder that cannot be written (" + std::string(std::strerror(errno)) + ")";
  }
  if (pathExists(path_) && ::faccessat(AT_FDCWD, path_.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    return errno == EACCES || errno == EROFS ? "cannot be written (the file is read-only)"
                                             : "cannot be written (" + std::string(std::strerror(errno)) + ")";
  }
  // Index and log files take the database file's permissions when SQLite makes them, so a run
  // on a read-only file could leave them read-only and block every later writer. The index is
  // rebuilt from the log; the log keeps committed values, so it gets its owner's rights back.
  std::error_code ec;
  const std::string index = path_ + "-shm";
  if (pathExists(index) && ::faccessat(AT_FDCWD, index.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    if (!fs::remove(index, ec)) return "cannot be written (its index " + index + " is read-only: " + ec.message() + ")";
    logInfo("Preferences: removed the read-only index %s left by an earlier run", index.c_str());
  }
  const std::string log = path_ + "-wal";
  if (pathExists(log) && ::faccessat(AT_FDCWD, log.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec || ::faccessat(AT_FDCWD, log.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return "cannot be written (its log " + log + " is read-only)";
    }
    logInfo("Preferences: made the log %s left read-only by an earlier run writable again", log.c_str());
  }
  return {};
}

bool PreferenceStore::takeInstanceLock() {
  const std::string lockPath = path_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) return true;  // no lock file (a read-only place): opening the store tells why
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  const bool held = errno == EWOULDBLOCK;
  ::close(lockFd_);
  lockFd_ = -1;
  return !held;
}

bool PreferenceStore::openCopy(CopyBy how, const std::string& why) {
  std::string reason;
  const Failure failure = how == CopyBy::Sqlite ? attachCopyOf(path_, reason) : attachImageOf(path_, reason);
  if (failure == Failure::None) {
    logError("Preferences: %s %s; its saved values are read, but changes made in this run will not be kept",
             path_.c_str(), why.c_str());
    return true;
  }
  detach();
  logError("Preferences: %s %s and cannot be read either (%s); keeping preferences in memory, they will not be saved",
           path_.c_str(), why.c_str(), reason.c_str());
  if (attach(kMemory, reason) != Failure::None) detach();
  return false;
}

PreferenceStore::Failure PreferenceStore::attachImageOf(const std::string& file, std::string& reason) {
  const DatabaseImage image = readDatabaseImage(file);
  if (!image.ok()) {
    reason = image.error;
    return Failure::Unusable;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(kMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  db_.reset(raw);
  if (rc == SQLITE_OK && !image.bytes.empty()) {
    const auto size = static_cast<sqlite3_int64>(image.bytes.size());
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.bytes.size()));
    if (copy == nullptr) {
      rc = SQLITE_NOMEM;
    } else {
      std::memcpy(copy, image.bytes.data(), image.bytes.size());
      // The connection owns the copy from here, also when it refuses it.
      rc = sqlite3_deserialize(db_.get(), "main", copy, size, size,
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    }
  }
  if (rc != SQLITE_OK) {
    reason = describe(db_.get(), rc);
    return Failure::Unusable;
  }
  return prepare(kMemory, reason);
}

PreferenceStore::Failure PreferenceStore::attachCopyOf(const std::string& file, std::string& reason) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbPtr source(raw);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(source.get(), kBusyMilliseconds);
  auto copied = [&]() -> bool {
    raw = nullptr;
    rc = sqlite3_open_v2(kMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return false;
    sqlite3_backup* backup = sqlite3_backup_init(db_.get(), "main", source.get(), "main");
    if (!backup) {
      rc = sqlite3_errcode(db_.get());
      return false;
    }
    rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) rc = finish;
    return rc == SQLITE_OK;
  };
  if (rc != SQLITE_OK || !copied()) {
    reason = describe(source.get(), rc);
    return Failure::Unusable;
  }
  return prepare(kMemory, reason);
}

PreferenceStore::Failure PreferenceStore::attach(const std::string& file, std::string& reason) {
  sqlite3* raw = nullptr;
  // Serialised: flush() may be called from the thread that announces going to the background
  // (the activity thread on Android) while the main thread uses the store.
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  db_.reset(raw);  // a failed open still returns a handle to close
  if (rc != SQLITE_OK) {
    reason = describe(db_.get(), rc);
    return damagedCode(rc) ? Failure::Damaged : Failure::Unusable;
  }
  return prepare(file, reason);
}

PreferenceStore::Failure PreferenceStore::prepare(const std::string& file, std::string& reason) {
  auto fail = [&](int rc) {
    reason = describe(db_.get(), rc);
    return damagedCode(rc) ? Failure::Damaged : Failure::Unusable;
  };
  int rc = SQLITE_OK;
  // A copy of the game reading the file (openCopy) holds its lock for a moment only.
  sqlite3_busy_timeout(db_.get(), kBusyMilliseconds);
  // Closing would fold a leftover log into a file about to be moved aside; allowed once it passes.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  {
    sqlite3_stmt* rawCheck = nullptr;
    if ((rc = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check", -1, &rawCheck, nullptr)) != SQLITE_OK) {
      return fail(rc);
    }
    StmtPtr check(rawCheck);
    std::string verdict;
    int rows = 0;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      if (rows++ == 0 && text != nullptr) verdict = text;
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (rows != 1 || verdict != "ok") {
      reason = "integrity check: " + verdict + (rows > 1 ? " (and " + std::to_string(rows - 1) + " more)" : "");
      return Failure::Damaged;
    }
  }

  // Checked before anything is written, so a file that is not ours is moved aside unchanged.
  bool haveTable = false;
  if (Failure failure = checkSchema(haveTable, reason); failure != Failure::None) return failure;
  // WAL + synchronous=NORMAL: a commit is in the OS before the call returns, so a killed process loses
  // nothing; only power loss can drop the last commits (flush() syncs them when going to the background).
  if ((rc = sqlite3_exec(db_.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
      SQLITE_OK) {
    return fail(rc);
  }
  if (!haveTable && (rc = sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  (void)file;
  // Opening succeeds on a read-only file, and an existing table needs no write: probe one.
  if (sqlite3_db_readonly(db_.get(), "main") == 1) {
    reason = "the file is read-only";
    return Failure::Unusable;
  }
  if ((rc = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail(rc);
  }

  struct Query {
    StmtPtr* target;
    const char* sql;
  };
  const Query queries[] = {
      {&select_, "SELECT value FROM prefs WHERE key = ?1"},
      {&exists_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&erase_, "DELETE FROM prefs WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM prefs"},
      {&all_, "SELECT key, value FROM prefs ORDER BY key"},
  };
  for (const Query& query : queries) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v3(db_.get(), query.sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    query.target->reset(stmt);
    if (rc != SQLITE_OK) {
      reason = "schema unusable: " + describe(db_.get(), rc);
      return Failure::Damaged;
    }
  }
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Failure::None;
}

PreferenceStore::Failure PreferenceStore::checkSchema(bool& haveTable, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                              &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  haveTable = rc == SQLITE_ROW;
  if (rc == SQLITE_DONE) return Failure::None;
  if (rc == SQLITE_ROW) {
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (sql != nullptr && std::string_view(sql) == kSchema) return Failure::None;
    reason = std::string("schema unusable: prefs table is ") + (sql != nullptr ? sql : "(no text)");
    return Failure::Damaged;
  }
  reason = describe(db_.get(), rc);
  return damagedCode(rc) ? Failure::Damaged : Failure::Unusable;
}

void PreferenceStore::detach() {
  all_.reset();
  eraseAll_.reset();
  erase_.reset();
  upsert_.reset();
  exists_.reset();
  select_.reset();
  db_.reset();
}

bool PreferenceStore::lookup(std::string_view key) const {
  bindText(select_.get(), 1, key);
  const int rc = sqlite3_step(select_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE && !readFailureLogged_) {
    readFailureLogged_ = true;  // reads run every frame: one line, not one per frame
    logError("Preferences: reading \"%.*s\" failed: %s", logLength(key), logText(key), describe(db_.get(), rc).c_str());
  }
  return false;
}

void PreferenceStore::forEachEntry(const std::function<void(const EntryView&)>& visit) const {
  if (!all_) return;
  ResetOnExit reset{all_.get()};
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
    EntryView e;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all_.get(), 0));
    e.key = std::string_view(key != nullptr ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(all_.get(), 0)));
    switch (sqlite3_column_type(all_.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(all_.get(), 1);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) continue;
        e.type = ValueType::Int;
        e.intValue = static_cast<std::int32_t>(v);
        break;
      }
      case SQLITE_FLOAT:
        e.type = ValueType::Float;
        e.floatValue = static_cast<float>(sqlite3_column_double(all_.get(), 1));
        break;
      case SQLITE_TEXT: {
        e.type = ValueType::String;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all_.get(), 1));
        e.stringValue = std::string_view(text != nullptr ? text : "",
                                         static_cast<std::size_t>(sqlite3_column_bytes(all_.get(), 1)));
        break;
      }
      default: continue;
    }
    visit(e);
  }
  if (rc != SQLITE_DONE && !readFailureLogged_) {
    readFailureLogged_ = true;
    logError("Preferences: reading every value failed: %s", describe(db_.get(), rc).c_str());
  }
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
  if (!select_) return defaultValue;
  ResetOnExit reset{select_.get()};
  if (!lookup(key) || sqlite3_column_type(select_.get(), 0) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(select_.get(), 0);
  // Only a file edited by hand holds more than 32 bits: that is not an int of ours.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<std::int32_t>(value);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  if (!select_) return defaultValue;
  ResetOnExit reset{select_.get()};
  if (!lookup(key) || sqlite3_column_type(select_.get(), 0) != SQLITE_FLOAT) return defaultValue;
  return static_cast<float>(sqlite3_column_double(select_.get(), 0));
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  if (!select_) return std::string(defaultValue);
  ResetOnExit reset{select_.get()};
  if (!lookup(key) || sqlite3_column_type(select_.get(), 0) != SQLITE_TEXT) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_.get(), 0));
  const int bytes = sqlite3_column_bytes(select_.get(), 0);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

bool PreferenceStore::hasKey(std::string_view key) const {
  if (!exists_) return false;
  ResetOnExit reset{exists_.get()};
  bindText(exists_.get(), 1, key);
  return sqlite3_step(exists_.get()) == SQLITE_ROW;
}

PreferenceStore::ValueType PreferenceStore::typeOf(std::string_view key) const {
  if (!select_) return ValueType::None;
  ResetOnExit reset{select_.get()};
  if (!lookup(key)) return ValueType::None;
  switch (sqlite3_column_type(select_.get(), 0)) {
    case SQLITE_INTEGER: return ValueType::Int;
    case SQLITE_FLOAT: return ValueType::Float;
    case SQLITE_TEXT: return ValueType::String;
    default: return ValueType::None;
  }
}

bool PreferenceStore::write(sqlite3_stmt* stmt, std::string_view key, const char* what) {
  if (writeHook_) writeHook_(key);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    noteWrite(false);
    return true;
  }
  logError("Preferences: %s \"%.*s\" failed: %s", what, logLength(key), logText(key), describe(db_.get(), rc).c_str());
  if (transactionDepth_ > 0) transactionFailed_ = true;
  noteWrite(true);
  return false;
}

void PreferenceStore::noteWrite(bool failed) {
  if (changesLost_ || !fileBacked_ || (!failed && persistent_)) return;
  changesLost_ = true;
  changesNotKept.invoke();
}

PreferenceStore::Transaction PreferenceStore::transaction() {
  if (transactionDepth_++ == 0) {
    transactionFailed_ = false;
    // IMMEDIATE: the write lock is taken now, so a commit cannot fail for a reader in between.
    if (!runInTransaction("BEGIN IMMEDIATE")) transactionFailed_ = true;
  }
  return Transaction(this);
}

PreferenceStore::Transaction::~Transaction() {
  if (store_) store_->endTransaction(false);
}

bool PreferenceStore::Transaction::commit() {
  PreferenceStore* store = std::exchange(store_, nullptr);
  if (!store) return false;
  store->endTransaction(true);
  return !store->transactionFailed_;
}

bool PreferenceStore::runInTransaction(const char* sql) {
  if (!db_) return false;
  const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  logError("Preferences: %s failed: %s", sql, describe(db_.get(), rc).c_str());
  return false;
}

void PreferenceStore::endTransaction(bool keep) {
  // An inner transaction left without commit spoils the whole: nothing of it may be kept.
  if (!keep) transactionFailed_ = true;
  if (--transactionDepth_ > 0 || !db_) return;
  bool kept = false;
  if (keep && !transactionFailed_) {
    if (writeHook_) writeHook_({});
    kept = runInTransaction("COMMIT");
    if (!kept) {
      transactionFailed_ = true;
      noteWrite(true);
    }
  }
  // A failed statement or commit may already have ended the transaction.
  if (!kept && sqlite3_get_autocommit(db_.get()) == 0) (void)runInTransaction("ROLLBACK");
}

bool PreferenceStore::setInt(std::string_view key, std::int32_t value) {
  if (!upsert_) return false;
  ResetOnExit reset{upsert_.get()};
  bindText(upsert_.get(), 1, key);
  sqlite3_bind_int64(upsert_.get(), 2, value);
  return write(upsert_.get(), key, "writing");
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
  if (!upsert_) return false;
  if (std::isnan(value)) {
    // SQLite turns NaN into NULL; refusing keeps the previous value instead of losing the key.
    logError("Preferences: refused to store NaN under \"%.*s\"", logLength(key), logText(key));
    if (transactionDepth_ > 0) transactionFailed_ = true;
    return false;
  }
  ResetOnExit reset{upsert_.get()};
  bindText(upsert_.get(), 1, key);
  sqlite3_bind_double(upsert_.get(), 2, static_cast<double>(value));
  return write(upsert_.get(), key, "writing");
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
  if (!upsert_) return false;
  ResetOnExit reset{upsert_.get()};
  bindText(upsert_.get(), 1, key);
  bindText(upsert_.get(), 2, value);
  return write(upsert_.get(), key, "writing");
}

bool PreferenceStore::deleteKey(std::string_view key) {
  if (!erase_) return false;
  ResetOnExit reset{erase_.get()};
  bindText(erase_.get(), 1, key);
  return write(erase_.get(), key, "deleting");
}

bool PreferenceStore::deleteAll() {
  if (!eraseAll_) return false;
  ResetOnExit reset{eraseAll_.get()};
  return write(eraseAll_.get(), "*", "deleting");
}

bool PreferenceStore::flush() {
  if (!persistent_ || !db_) return true;
  int busy = 0;
  const int rc = sqlite3_exec(
      db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] != nullptr && values[0][0] != '0';
        return 0;
      },
      &busy, nullptr);
  if (rc == SQLITE_OK && busy == 0) return true;
  logError("Preferences: syncing %s failed: %s", path_.c_str(),
           rc != SQLITE_OK ? describe(db_.get(), rc).c_str() : "database busy");
  return false;
}

PreferenceStore& preferences() {
  return Engine::current().services().findOr<PreferenceStore>(&PreferenceStore::openInMemory);
}

std::unique_ptr<PreferenceStore> setPreferences(std::unique_ptr<PreferenceStore> store) {
  return Engine::current().services().replace(std::move(store));
}

}  // namespace platform
