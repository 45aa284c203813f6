// The file byte store behind file streams: positioned reads and writes on a descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "StreamInternal.h"
#include "vlhost/FileEvents.h"
#include "vlhost/NoFollow.h"

namespace vlhost {
namespace {

// Reads and writes a regular file through a descriptor, keeping position and length in the object.
// The position is passed to pread and pwrite, so the descriptor's own offset plays no part.
// OpenFileXferBytes opens and checks the file, then hands the descriptor to a FileXferBytes, which
// closes it at the latest on destruction. Reads stop at fLength, and writes past it extend it.
class FileXferBytes final : public IXferBytes {
 public:
  FileXferBytes(int fd, bool write, int64 length, std::filesystem::path path)
      : fFD(fd), fWrite(write), fLength(length), fPath(std::move(path)) {}
  ~FileXferBytes() override { Close(); }

  int64 Read(void* into, int64 count) override {
    if (fFD < 0 || count <= 0) return 0;
    int64 done = 0;
    while (done < count && fPosition < fLength) {
      const int64 want = std::min(count - done, fLength - fPosition);
      const ssize_t n = ::pread(fFD, static_cast<char*>(into) + done, static_cast<size_t>(want), fPosition);
      // A signal may interrupt the call before any data moved, so it is repeated. Other errors and
      // an early end of file give a short count.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
      fPosition += n;
    }
    return done;
  }

  int64 Write(const void* from, int64 count) override {
    if (fFD < 0 || !fWrite || count <= 0) return 0;
    int64 done = 0;
    while (done < count) {
      const ssize_t n = ::pwrite(fFD, static_cast<const char*>(from) + done, static_cast<size_t>(count - done), fPosition);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
      fPosition += n;
    }
    // Overwriting bytes in the middle must not shorten the file.
    fLength = std::max(fLength, fPosition);
    return done;
  }

  int64 Seek(int64 offset, StreamSeek from) override {
    if (!IsStreamSeekOrigin(from)) return -1;
    const int64 target = StreamSeekTarget(offset, from, fPosition, fLength);
    // A target outside the file fails but still moves to the nearer end: with length 100, seeking
    // to 120 returns -1 and leaves the position at 100. Writes therefore leave no gap past the
    // end.
    if (target < 0 || target > fLength) {
      fPosition = target < 0 ? 0 : fLength;
      return -1;
    }
    fPosition = target;
    return fPosition;
  }

  int64 GetPosition() const override { return fPosition; }
  int64 GetLength() const override { return fLength; }

  // Cuts the file at the current position; the length changes only if the cut worked.
  bool SetEndOfStream() override {
    if (fFD < 0 || !fWrite) return false;
    if (::ftruncate(fFD, fPosition) != 0) return false;
    fLength = fPosition;
    return true;
  }

  bool Flush() override {
    // With nothing to write back, flushing counts as done.
    if (fFD < 0 || !fWrite) return true;
    if (FileEventListener* listener = GetFileEventListener()) listener->Flushing(fPath, false);
    return ::fsync(fFD) == 0;
  }

  // Flushes first, while the descriptor is still open, and closes even if that failed. Resetting
  // fFD makes a second call, such as the destructor's, do nothing.
  bool Close() override {
    if (fFD < 0) return true;
    const bool flushed = Flush();
    const bool closed = ::close(fFD) == 0;
    fFD = -1;
    return flushed && closed;
  }

  bool IsWritable() const override { return fWrite && fFD >= 0; }

 private:
  int fFD;
  bool fWrite;
  int64 fLength;
  int64 fPosition = 0;
  std::filesystem::path fPath;
};

}  // namespace

std::unique_ptr<IXferBytes> OpenFileXferBytes(const std::filesystem::path& path, bool write) {
  if (path.empty()) return nullptr;
  // The listener hears of the write before the file is created or emptied.
  if (write)
    if (FileEventListener* listener = GetFileEventListener()) listener->Opening(path);
  int fd = -1;
  if (write || IsInProfile(path)) {
    // Never through a link, and emptied only once it is known to be a plain file.
    fd = OpenWithoutLinks(path, write ? O_RDWR | O_CREAT : O_RDONLY);
    if (fd >= 0 && write && ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      fd = -1;
    }
  } else {
    do {
      // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The check
      // below then refuses it, and the flag is cleared for a regular file.
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return nullptr;
  struct stat info {};
  // Checked on the open descriptor, so the answer holds for the file actually opened, whatever
  // happens to the path.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // A file opened for writing has just been emptied, so its length starts at 0.
  return std::make_unique<FileXferBytes>(fd, write, write ? 0 : static_cast<int64>(info.st_size), path);
}

}  // namespace vlhost
