// Questions about one file or folder: its name, its folder, whether it exists or can be
// written, and making and removing it.
#pragma once
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

class VL_API MFileUtility {
 public:
  MFileUtility() = default;
  explicit MFileUtility(const VlFile& file) : fFile(file) {}

  const VlFile& GetSysFile() const { return fFile; }
  void SetSysFile(const VlFile& file) { fFile = file; }

  // The leaf name, not translatable. With no name (an empty file) the output is left
  // as it is and the answer is false, so a caller's fallback text stays.
  bool16 GetFileName(RvString& out) const;
  RvString GetFileName() const;
  // The folder that holds the file ("." for a bare name); empty for an empty file.
  VlFile GetDirectory() const;
  // The full path as text, not translatable.
  RvString GetPathName() const;

  // For a folder: whether files cannot be made in it (no write access, or a read-only
  // volume). A folder that does not exist counts as read-only.
  bool16 DirIsReadOnly() const;
  bool16 FileExists() const;
  // As FileUtils::CanOpen.
  bool16 CanOpen(int32 access) const;
  // Makes the folder and any missing parents; true when it exists afterwards.
  bool16 CreateDirectory() const;
  // Removes the file (or an empty folder); true when it is gone afterwards. A link is
  // removed, never what it points to.
  bool16 DeleteFile() const;

 private:
  VlFile fFile;
};
