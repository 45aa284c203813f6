// The lock of one document file: a file beside the document that the holding process
// keeps locked, so that another process does not open the document too.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VlFile.h"

constexpr RvIID kRvLockFileIID{0x16302};
constexpr ClassID kRvLockFileBoss{0x16303};

class IRvLockFile : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvLockFileIID;

  // Keeps a copy of the document file and derives the lock file from it.
  virtual void Init(const VlFile& docFile) = 0;
  // The document file and the lock file; nil before Init. No copy.
  virtual VlFile* GetDocFile() const = 0;
  virtual VlFile* GetLockFile() const = 0;
  // Creates the lock file when needed and takes the exclusive lock; true when held.
  // False when already open, on a read-only volume, or while another holder has it.
  virtual bool16 Lock() = 0;
  virtual bool16 Exists() const = 0;
  // Opens the lock file for reading only; fails while another process holds the lock.
  virtual bool16 OpenReadOnly() = 0;
  // Releases the lock; nothing when not open.
  virtual void Close() = 0;
  // Removes the lock file, but only one that this process holds (or can take for the
  // moment of removing it): a lock file that another process holds stays.
  virtual void Delete() = 0;
  // OpenReadOnly when the lock file exists, else Lock.
  virtual bool16 Acquire() = 0;
  // Releases the lock and, when asked, removes the lock file while still holding it.
  virtual void Unlock(const bool16& deleteFile) = 0;
  // Derives the lock file: "~" + base name + "~" + six hash characters + ".vllk" in
  // the document's folder.
  virtual void BuildLockFileName() = 0;
};
