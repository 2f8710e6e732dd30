/*
 * Stands between SQLite and the system's file layer to make running out of space repeatable.
 * Registering the object puts a copy of the system layer in front as the default; each file opened
 * through it holds two records in one block, ours and the real one. SQLite calls our record's
 * method table, which forwards to the real file unless the call needs space and the owner is full.
 * Open files point back to the object, so connections opened through it must be closed before it
 * is destroyed.
 */
#pragma once
// A disk that fills up, for SQLite: while an instance lives it is the default file layer. While
// full (from the start, or from setFull(true)), every write, growth and new shared-memory page
// fails with "database or disk is full", as on a device out of space; reads pass through.
#include <sqlite3.h>

#include <cstring>

namespace platform::testing {

class FullDiskVfs {
 public:
  explicit FullDiskVfs(bool full = true) : full_(full) {
    // Taken before registering: a null name finds the current default, which afterwards would be
    // this object itself.
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "full-disk";
    // SQLite allocates this many bytes per open file, so the sum leaves room for both records.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FullDiskVfs::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDiskVfs() {
    // SQLite's list holds the address of vfs_, so it must be unlinked before the member goes;
    // registering the base again with 1 makes it the default once more.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  // Also reaches files already open, since they look the flag up through their owner at each call.
  void setFull(bool full) { full_ = full; }
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

 private:
  // Our file record, followed in memory by the system layer's own.
  struct File {
    // Must stay first: SQLite passes a pointer to this member, and self() casts it back to the
    // whole record.
    sqlite3_file head;
    sqlite3_io_methods methods;
    FullDiskVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* owner = static_cast<FullDiskVfs*>(vfs->pAppData);
    File* f = self(file);
    // Leaves head.pMethods null, so when the open below fails SQLite has no method table to close
    // the file through.
    std::memset(f, 0, sizeof(File));
    const int rc = owner->base_->xOpen(owner->base_, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || f->real()->pMethods == nullptr) return rc;
    // The copy keeps the real iVersion. Methods are then replaced with forwarders, because the
    // real ones expect their own record, not ours.
    f->methods = *f->real()->pMethods;
    f->methods.xClose = [](sqlite3_file* p) { return self(p)->real()->pMethods->xClose(self(p)->real()); };
    f->methods.xRead = [](sqlite3_file* p, void* out, int n, sqlite3_int64 at) {
      return self(p)->real()->pMethods->xRead(self(p)->real(), out, n, at);
    };
    f->owner = owner;
    f->methods.xWrite = [](sqlite3_file* p, const void* data, int n, sqlite3_int64 at) {
      if (self(p)->owner->full_) return SQLITE_FULL;
      return self(p)->real()->pMethods->xWrite(self(p)->real(), data, n, at);
    };
    // Shrinking works even when full: with 8192 bytes in the file, 4096 passes, while 8192 or
    // 12288 gives SQLITE_FULL.
    f->methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
      sqlite3_int64 now = 0;
      self(p)->real()->pMethods->xFileSize(self(p)->real(), &now);
      if (self(p)->owner->full_ && size >= now) return SQLITE_FULL;
      return self(p)->real()->pMethods->xTruncate(self(p)->real(), size);
    };
    f->methods.xSync = [](sqlite3_file* p, int flags) {
      return self(p)->real()->pMethods->xSync(self(p)->real(), flags);
    };
    f->methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* size) {
      return self(p)->real()->pMethods->xFileSize(self(p)->real(), size);
    };
    f->methods.xLock = [](sqlite3_file* p, int lock) {
      return self(p)->real()->pMethods->xLock(self(p)->real(), lock);
    };
    f->methods.xUnlock = [](sqlite3_file* p, int lock) {
      return self(p)->real()->pMethods->xUnlock(self(p)->real(), lock);
    };
    f->methods.xCheckReservedLock = [](sqlite3_file* p, int* out) {
      return self(p)->real()->pMethods->xCheckReservedLock(self(p)->real(), out);
    };
    f->methods.xFileControl = [](sqlite3_file* p, int op, void* arg) {
      return self(p)->real()->pMethods->xFileControl(self(p)->real(), op, arg);
    };
    f->methods.xSectorSize = [](sqlite3_file* p) { return self(p)->real()->pMethods->xSectorSize(self(p)->real()); };
    f->methods.xDeviceCharacteristics = [](sqlite3_file* p) {
      return self(p)->real()->pMethods->xDeviceCharacteristics(self(p)->real());
    };
    // An older table has no shared-memory entries to forward to.
    if (f->methods.iVersion >= 2) {
      f->methods.xShmMap = [](sqlite3_file* p, int page, int size, int extend, void volatile** out) {
        // An index that is not there yet cannot be made on a full disk.
        const bool full = self(p)->owner->full_;
        // With extend at 0 the real layer reports a missing page as success with a null pointer;
        // that becomes SQLITE_FULL only if the caller asked to extend. Existing pages still map.
        const int rc = self(p)->real()->pMethods->xShmMap(self(p)->real(), page, size, full ? 0 : extend, out);
        return rc == SQLITE_OK && *out == nullptr && extend ? SQLITE_FULL : rc;
      };
      f->methods.xShmLock = [](sqlite3_file* p, int offset, int n, int flags) {
        return self(p)->real()->pMethods->xShmLock(self(p)->real(), offset, n, flags);
      };
      f->methods.xShmBarrier = [](sqlite3_file* p) { self(p)->real()->pMethods->xShmBarrier(self(p)->real()); };
      f->methods.xShmUnmap = [](sqlite3_file* p, int drop) {
        return self(p)->real()->pMethods->xShmUnmap(self(p)->real(), drop);
      };
    }
    if (f->methods.iVersion >= 3) {
      f->methods.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;  // no memory-mapped reads: every read goes through xRead
        return SQLITE_OK;
      };
      // Nothing to release, as xFetch never hands out a mapping.
      f->methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
    }
    f->head.pMethods = &f->methods;
    return SQLITE_OK;
  }

  bool full_;
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace platform::testing
