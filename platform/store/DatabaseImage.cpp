#include "platform/store/DatabaseImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Preference files are a few pages; anything near this is not ours to hold in memory.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kLogHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::uint32_t kLogMagic = 0x377f0682;  // | 1: checksums over big-endian words

std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// The log's running checksum: pairs of 32-bit words in the byte order the magic names.
struct Checksum {
  bool bigEndian;
  std::uint32_t s1 = 0;
  std::uint32_t s2 = 0;
  void add(const std::uint8_t* data, std::size_t bytes) {
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
      s1 += (bigEndian ? be32(data + i) : le32(data + i)) + s2;
      s2 += (bigEndian ? be32(data + i + 4) : le32(data + i + 4)) + s1;
    }
  }
};

bool validPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The page size the main file's header records; 0 when the file has no header.
std::uint32_t mainPageSize(const std::vector<std::uint8_t>& main) {
  if (main.size() < 100) return 0;
  const std::uint32_t raw = static_cast<std::uint32_t>(main[16]) << 8 | main[17];
  return raw == 1 ? 65536 : raw;
}

// The whole file, or false with `error` set. A missing file is an empty one when `optional`.
bool readWhole(const std::string& path, bool optional, std::vector<std::uint8_t>& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (optional && errno == ENOENT) return true;
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    error = "cannot read " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
    ok = false;
  } else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
    error = path + " is too large to read into memory";
    ok = false;
  }
  if (ok) {
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "cannot read " + path + ": " + (n < 0 ? std::strerror(errno) : "it shrank while being read");
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

DatabaseImage applyWriteAheadLog(std::vector<std::uint8_t> main, const std::vector<std::uint8_t>& log) {
  DatabaseImage image;
  image.bytes = std::move(main);
  const auto markRollbackJournal = [&image] {
    // Bytes 18 and 19 are the write and read format versions: 2 means WAL, which an in-memory
    // connection cannot open.
    if (image.bytes.size() >= 100 && image.bytes[18] == 2 && image.bytes[19] == 2)
      image.bytes[18] = image.bytes[19] = 1;
  };
  if (log.size() < kLogHeaderBytes) {
    markRollbackJournal();
    return image;
  }
  const std::uint8_t* header = log.data();
  const std::uint32_t magic = be32(header);
  const std::uint32_t pageSize = be32(header + 8);
  Checksum sum{.bigEndian = (magic & 1) != 0};
  sum.add(header, 24);
  const std::uint32_t fileSize = mainPageSize(image.bytes);
  const bool usable = (magic & ~1u) == kLogMagic && validPageSize(pageSize) && sum.s1 == be32(header + 24) &&
                      sum.s2 == be32(header + 28) && (fileSize == 0 || fileSize == pageSize);
  if (!usable) {
    markRollbackJournal();
    return image;
  }
  const std::uint32_t salt1 = be32(header + 16);
  const std::uint32_t salt2 = be32(header + 20);

  // Frames are valid while their salts match and the running checksum holds; only those up to
  // the last commit frame count.
  const std::size_t frameBytes = kFrameHeaderBytes + pageSize;
  std::size_t committedEnd = kLogHeaderBytes;  // offset past the last commit frame
  std::uint32_t committedPages = 0;
  for (std::size_t at = kLogHeaderBytes; at + frameBytes <= log.size(); at += frameBytes) {
    const std::uint8_t* frame = log.data() + at;
    if (be32(frame) == 0 || be32(frame + 8) != salt1 || be32(frame + 12) != salt2) break;
    sum.add(frame, 8);
    sum.add(frame + kFrameHeaderBytes, pageSize);
    if (sum.s1 != be32(frame + 16) || sum.s2 != be32(frame + 20)) break;
    if (const std::uint32_t pages = be32(frame + 4); pages != 0) {
      committedEnd = at + frameBytes;
      committedPages = pages;
    }
  }
  for (std::size_t at = kLogHeaderBytes; at < committedEnd; at += frameBytes) {
    const std::uint8_t* frame = log.data() + at;
    const std::size_t offset = static_cast<std::size_t>(be32(frame) - 1) * pageSize;
    if (image.bytes.size() < offset + pageSize) image.bytes.resize(offset + pageSize);
    std::memcpy(image.bytes.data() + offset, frame + kFrameHeaderBytes, pageSize);
    ++image.framesApplied;
  }
  if (committedPages != 0) image.bytes.resize(static_cast<std::size_t>(committedPages) * pageSize);
  markRollbackJournal();
  return image;
}

DatabaseImage readDatabaseImage(const std::string& path) {
  std::vector<std::uint8_t> main;
  std::vector<std::uint8_t> log;
  std::string error;
  if (!readWhole(path, false, main, error) || !readWhole(path + "-wal", true, log, error)) {
    DatabaseImage failed;
    failed.error = std::move(error);
    return failed;
  }
  return applyWriteAheadLog(std::move(main), log);
}

}  // namespace platform
