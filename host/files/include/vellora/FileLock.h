// An operating-system lock on one file, held by this process for as long as the lock is
// open: a second holder, in this process or another, is refused, and the lock ends when
// it is closed or the process dies.
#pragma once
#include <sys/types.h>

#include "vellora/VlFile.h"

class VL_API FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Close(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Whether files in the folder cannot be written because its volume is mounted
  // read-only. A folder whose volume cannot be asked counts as locked.
  static bool16 IsVolumeLocked(const VlFile& folder);

  // Opens the file for reading and writing (creating it empty when create is true and
  // it is missing; a link is never followed) and takes the exclusive lock, held until
  // Close. Retries when the file was replaced or removed while the lock was taken, so
  // a held lock always belongs to the file the path names. Answers 0, EAGAIN when
  // another holder has it, EBUSY when this object is already open, else the errno of
  // the failing call; nothing stays open on failure.
  ErrorCode OpenExclusive(const VlFile& file, bool16 create = kTrue);
  // Opens an existing file for reading with a shared lock, held until Close; fails
  // (EAGAIN) while another holder has the exclusive lock.
  ErrorCode OpenShared(const VlFile& file);
  // Releases the lock and the file; nothing when not open.
  void Close();

  bool16 IsOpen() const { return fFD >= 0; }
  bool16 IsExclusive() const { return fFD >= 0 && fExclusive; }

  // Removes the file, only while this object holds it exclusively and the path still
  // names the locked file; the lock stays open. Answers whether it was removed.
  bool16 DeleteIfHeld(const VlFile& file);

 private:
  int fFD = -1;
  bool fExclusive = false;
  dev_t fDevice = 0;
  ino_t fInode = 0;
};
