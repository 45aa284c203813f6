// Open-file-description locks (F_OFD_SETLK): owned by the open file, so a second open
// in this process is refused as another process's is, and the kernel drops the lock
// when the file is closed or the process dies.
#include "vellora/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "vlhost/NoFollow.h"

namespace {

// A file replaced between open and lock is opened again; a path that keeps changing
// under us gives up after this many tries.
constexpr int kMaxLockTries = 8;

int SetLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long
  lock.l_pid = 0;  // required for OFD locks
  return ::fcntl(fd, F_OFD_SETLK, &lock);
}

// Whether the path names the file open on fd now.
bool PathNamesFile(const VlFile& file, dev_t device, ino_t inode) {
  struct stat st {};
  return ::lstat(file.GetPath().c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

ErrorCode LockErrno() {
  const int e = errno;
  // Both spellings of "someone else has it".
  return e == EACCES ? EAGAIN : e;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fFD(std::exchange(other.fFD, -1)),
      fExclusive(std::exchange(other.fExclusive, false)),
      fDevice(other.fDevice),
      fInode(other.fInode) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Close();
    fFD = std::exchange(other.fFD, -1);
    fExclusive = std::exchange(other.fExclusive, false);
    fDevice = other.fDevice;
    fInode = other.fInode;
  }
  return *this;
}

bool16 FileLock::IsVolumeLocked(const VlFile& folder) {
  if (folder.IsEmpty()) return kTrue;
  struct statvfs volume {};
  if (::statvfs(folder.GetPath().c_str(), &volume) != 0) return kTrue;
  return (volume.f_flag & ST_RDONLY) != 0;
}

ErrorCode FileLock::OpenExclusive(const VlFile& file, bool16 create) {
  if (fFD >= 0) return EBUSY;
  if (file.IsEmpty()) return EINVAL;
  // A link in the lock file's place is refused (and reported), never followed.
  const int flags = O_RDWR | (create ? O_CREAT : 0);
  for (int attempt = 0; attempt < kMaxLockTries; ++attempt) {
    const int fd = vlhost::OpenWithoutLinks(file.GetPath(), flags);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return EINVAL;
    }
    if (SetLock(fd, F_WRLCK) != 0) {
      const ErrorCode e = LockErrno();
      ::close(fd);
      return e;
    }
    // The previous holder may have removed the file between our open and our lock:
    // a lock on a file that no longer has this name excludes nobody.
    if (PathNamesFile(file, st.st_dev, st.st_ino)) {
      fFD = fd;
      fExclusive = true;
      fDevice = st.st_dev;
      fInode = st.st_ino;
      return 0;
    }
    ::close(fd);
    if (!create) return ENOENT;
  }
  return EAGAIN;
}

ErrorCode FileLock::OpenShared(const VlFile& file) {
  if (fFD >= 0) return EBUSY;
  if (file.IsEmpty()) return EINVAL;
  const int fd = vlhost::OpenWithoutLinks(file.GetPath(), O_RDONLY);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  if (SetLock(fd, F_RDLCK) != 0) {
    const ErrorCode e = LockErrno();
    ::close(fd);
    return e;
  }
  fFD = fd;
  fExclusive = false;
  fDevice = st.st_dev;
  fInode = st.st_ino;
  return 0;
}

void FileLock::Close() {
  if (fFD < 0) return;
  ::close(fFD);  // drops the lock
  fFD = -1;
  fExclusive = false;
  fDevice = 0;
  fInode = 0;
}

bool16 FileLock::DeleteIfHeld(const VlFile& file) {
  if (!IsExclusive() || file.IsEmpty()) return kFalse;
  if (!PathNamesFile(file, fDevice, fInode)) return kFalse;
  return ::unlink(file.GetPath().c_str()) == 0;
}
