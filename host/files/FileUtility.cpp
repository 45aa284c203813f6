// Questions about one file or folder, and making and removing it.
#include "vellora/MFileUtility.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "vellora/FileUtils.h"
#include "vlhost/NoFollow.h"

namespace fs = std::filesystem;

// A path ending in a separator has no file name: the answer is then kFalse and out keeps its
// value.
bool16 MFileUtility::GetFileName(RvString& out) const {
  const std::string name = fFile.GetPath().filename().string();
  if (name.empty()) return kFalse;
  out.SetCString(name, RvString::kNoTranslate);
  return kTrue;
}

RvString MFileUtility::GetFileName() const { return FileUtils::GetFileName(fFile); }

VlFile MFileUtility::GetDirectory() const { return fFile.GetParent(); }

RvString MFileUtility::GetPathName() const { return FileUtils::SysFileToRvString(fFile); }

// Any doubt counts as read-only: an empty path, a missing folder or a failed query.
bool16 MFileUtility::DirIsReadOnly() const {
  if (fFile.IsEmpty()) return kTrue;
  // Adding or removing entries in a folder takes both write and search permission.
  if (::access(fFile.GetPath().c_str(), W_OK | X_OK) != 0) return kTrue;
  struct statvfs volume {};
  if (::statvfs(fFile.GetPath().c_str(), &volume) != 0) return kTrue;
  return (volume.f_flag & ST_RDONLY) != 0;
}

bool16 MFileUtility::FileExists() const { return fFile.Exists(); }

bool16 MFileUtility::CanOpen(int32 access) const { return FileUtils::CanOpen(fFile, access); }

bool16 MFileUtility::CreateDirectory() const {
  if (fFile.IsEmpty()) return kFalse;
  std::error_code ec;
  fs::create_directories(fFile.GetPath(), ec);
  // The outcome is judged by what is there now, so a folder that already existed is a success, and
  // a plain file of that name is not.
  return fs::is_directory(fFile.GetPath(), ec);
}

// Success means that the name is gone, so a file that was never there also answers kTrue. An empty
// folder is removed as well, but not a filled one.
bool16 MFileUtility::DeleteFile() const {
  if (fFile.IsEmpty()) return kFalse;
  // In the profile a link, or a file reached through a linked folder, is left as it is.
  if (vlhost::IsInProfile(fFile.GetPath()) && vlhost::IsRefusedLink(fFile.GetPath())) return kFalse;
  std::error_code ec;
  fs::remove(fFile.GetPath(), ec);
  // symlink_status looks at the link itself, so a dangling link that could not be removed still
  // counts as present.
  return !fs::exists(fs::symlink_status(fFile.GetPath(), ec));
}
