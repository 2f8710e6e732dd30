#pragma once
// What a SQLite database in WAL mode holds, read from its files without SQLite opening them.
//
// SQLite cannot read a WAL-mode file from a place it may not write without creating (or
// requiring) the shared-memory index beside it, and the index it creates takes the database
// file's permissions: a read-only file leaves a read-only index that blocks every later writer.
// This reads the main file and its log as bytes, applies the log's committed frames the way
// SQLite's own recovery does (salts and cumulative checksums, up to the last commit frame), and
// marks the image as a rollback-journal database so an in-memory connection can take it.
// A hot rollback journal is not replayed: the store never writes one.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DatabaseImage {
  std::vector<std::uint8_t> bytes;  // the database as a reader would see it; empty on failure
  int framesApplied = 0;            // log frames taken into the image
  std::string error;                // why the files could not be read
  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

// Applies the committed frames of `log` (the "-wal" file's bytes; may be empty) to `main`.
// A log with a bad header, or frames past the last valid commit, contribute nothing, as in SQLite.
[[nodiscard]] DatabaseImage applyWriteAheadLog(std::vector<std::uint8_t> main, const std::vector<std::uint8_t>& log);

// Reads `path` and `path + "-wal"` (when present) into an image. Opens the files read-only and
// writes nothing anywhere.
[[nodiscard]] DatabaseImage readDatabaseImage(const std::string& path);

}  // namespace platform
