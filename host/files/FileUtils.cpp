// Files as paths: comparing, naming, the host's folders, swapping two files and asking
// whether a file can be opened.
#include "vellora/FileUtils.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "vellora/OFile.h"
#include "vlhost/FileEvents.h"
#include "vlhost/Files.h"
#include "vlhost/Host.h"
#include "vlhost/NoFollow.h"

namespace fs = std::filesystem;

namespace {

std::mutex gDataFolderMutex;
fs::path gDataFolder;

// A folder from an environment variable that holds an absolute path, else home/suffix.
fs::path XdgFolder(const char* variable, const char* homeSuffix) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return fs::path(value) / "vellora";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return fs::path(home) / homeSuffix / "vellora";
  return fs::temp_directory_path() / "vellora";
}

bool StatOf(const fs::path& path, struct stat& out) { return !path.empty() && ::stat(path.c_str(), &out) == 0; }

// Closes a descriptor on every way out.
class FD {
 public:
  explicit FD(int fd) : fFD(fd) {}
  ~FD() {
    if (fFD >= 0) ::close(fFD);
  }
  FD(const FD&) = delete;
  FD& operator=(const FD&) = delete;
  int get() const { return fFD; }

 private:
  int fFD;
};

ErrorCode SyncFile(const fs::path& path) {
  if (vlhost::FileEventListener* listener = vlhost::GetFileEventListener()) listener->Flushing(path, false);
  FD fd(vlhost::OpenWithoutLinks(path, O_RDONLY));
  if (fd.get() < 0) return errno;
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

ErrorCode SyncFolder(int fd, const fs::path& path) {
  if (vlhost::FileEventListener* listener = vlhost::GetFileEventListener()) listener->Flushing(path, true);
  return ::fsync(fd) == 0 ? 0 : errno;
}

// For file systems without an atomic exchange: three renames through a name beside the
// first file. A crash in between leaves both contents on disk under the two names or the
// spare one.
ErrorCode SwapByRenames(const fs::path& a, const fs::path& b) {
  fs::path spare = a;
  spare += ".vlswap";
  if (::rename(a.c_str(), spare.c_str()) != 0) return errno;
  if (::rename(b.c_str(), a.c_str()) != 0) {
    const int e = errno;
    ::rename(spare.c_str(), a.c_str());
    return e;
  }
  if (::rename(spare.c_str(), b.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

namespace vlhost {
void SetDataFolder(const fs::path& folder) {
  std::lock_guard lock(gDataFolderMutex);
  gDataFolder = folder;
}
}  // namespace vlhost

VlFile::VlFile(const RvString& path) {
  if (!path.IsEmpty()) fPath = fs::path(path.GetUTF8String());
}

VlFile VlFile::GetParent() const {
  if (fPath.empty()) return {};
  // "a/b/" names b: drop the trailing separator first.
  fs::path path = fPath;
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  // A bare name lies in the current folder.
  if (!path.has_parent_path()) return VlFile(fs::path("."));
  return VlFile(path.parent_path());
}

bool VlFile::Exists() const {
  std::error_code ec;
  return !fPath.empty() && fs::exists(fPath, ec);
}

VlFile VlFile::GetNormalized() const {
  if (fPath.empty()) return {};
  std::error_code ec;
  fs::path absolute = fs::absolute(fPath, ec);
  if (ec) absolute = fPath;
  return VlFile(absolute.lexically_normal());
}

bool16 FileUtils::IsEqual(const VlFile& a, const VlFile& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
  struct stat sa {}, sb {};
  if (StatOf(a.GetPath(), sa) && StatOf(b.GetPath(), sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A trailing separator does not make another file.
  fs::path pa = a.GetNormalized().GetPath(), pb = b.GetNormalized().GetPath();
  if (!pa.has_filename() && pa != pa.root_path()) pa = pa.parent_path();
  if (!pb.has_filename() && pb != pb.root_path()) pb = pb.parent_path();
  return pa == pb;
}

RvString FileUtils::SysFileToRvString(const VlFile& file) {
  RvString out;
  out.SetCString(file.GetPathString(), RvString::kNoTranslate);
  return out;
}

RvString FileUtils::GetFileName(const VlFile& file) {
  RvString out;
  out.SetCString(file.GetPath().filename().string(), RvString::kNoTranslate);
  return out;
}

VlFile FileUtils::GetProfileFolder() {
  vlhost::Host* host = vlhost::Host::Current();
  if (host && !host->GetProfileFolder().empty()) return VlFile(host->GetProfileFolder());
  return VlFile(XdgFolder("XDG_CONFIG_HOME", ".config"));
}

VlFile FileUtils::GetRecoveryFolder(const RvString& /*name*/) {
  return VlFile(GetProfileFolder().GetPath() / "Recovery");
}

VlFile FileUtils::GetDataFolder() {
  {
    std::lock_guard lock(gDataFolderMutex);
    if (!gDataFolder.empty()) return VlFile(gDataFolder);
  }
  return VlFile(XdgFolder("XDG_DATA_HOME", ".local/share"));
}

bool16 FileUtils::GetPresetsFolder(VlFile* out, const RvString& name, const RvLocaleId& /*locale*/) {
  if (!out) return kFalse;
  VlFile folder(GetDataFolder().GetPath() / "Presets");
  if (!AppendPath(&folder, name)) {
    *out = VlFile();
    return kFalse;
  }
  *out = folder;
  return kTrue;
}

bool16 FileUtils::GetMainBundleFolder(VlFile& out) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return kFalse;
  out = VlFile(exe.parent_path());
  return kTrue;
}

bool16 FileUtils::AppendPath(VlFile* file, const RvString& component) {
  if (!file || file->IsEmpty()) return kFalse;
  const std::string name = component.GetUTF8String();
  if (!orvane::kfx::IsSafeFileName(name)) return kFalse;
  file->SetPath(file->GetPath() / name);
  return kTrue;
}

ErrorCode FileUtils::SwapFiles(const VlFile& first, const VlFile& second) {
  if (first.IsEmpty() || second.IsEmpty()) return EINVAL;
  // A link under either name would trade places with the other file: neither is touched.
  if (vlhost::IsRefusedLink(first.GetPath()) || vlhost::IsRefusedLink(second.GetPath())) return ELOOP;
  if (ErrorCode e = SyncFile(first.GetPath())) return e;
  if (ErrorCode e = SyncFile(second.GetPath())) return e;
  if (vlhost::FileEventListener* listener = vlhost::GetFileEventListener())
    listener->Swapping(first.GetPath(), second.GetPath());
  // Named from their folders as opened, so that no folder on the way can turn into a link.
  FD folderOfFirst(vlhost::OpenFolderOf(first.GetPath()));
  if (folderOfFirst.get() < 0) return errno;
  FD folderOfSecond(vlhost::OpenFolderOf(second.GetPath()));
  if (folderOfSecond.get() < 0) return errno;
  const fs::path nameA = first.GetNormalized().GetPath().filename();
  const fs::path nameB = second.GetNormalized().GetPath().filename();
  if (::renameat2(folderOfFirst.get(), nameA.c_str(), folderOfSecond.get(), nameB.c_str(), RENAME_EXCHANGE) != 0) {
    const int e = errno;
    if (e != EINVAL && e != ENOSYS && e != EOPNOTSUPP) return e;
    if (ErrorCode r = SwapByRenames(first.GetPath(), second.GetPath())) return r;
  }
  // The exchange itself lives in the folders' entries.
  const fs::path pathA = first.GetNormalized().GetParent().GetPath();
  const fs::path pathB = second.GetNormalized().GetParent().GetPath();
  ErrorCode result = SyncFolder(folderOfFirst.get(), pathA);
  if (pathB != pathA && result == 0) result = SyncFolder(folderOfSecond.get(), pathB);
  return result;
}

bool16 FileUtils::CanOpen(const VlFile& file, int32 access) {
  if (file.IsEmpty()) return kFalse;
  const int mode = access == kFileAccessWrite ? O_WRONLY : O_RDONLY;
  // Non-blocking, so that a FIFO or a device never holds the caller up.
  FD fd(::open(file.GetPath().c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return kFalse;
  struct stat st {};
  return ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

bool16 FileUtils::VlFileToFSSpec(const VlFile& file, FSSpec& out) {
  if (file.IsEmpty()) return kFalse;
  out.fFile = file;
  return kTrue;
}

bool16 FileUtils::FSSpecToVlFile(const FSSpec& fileSpec, VlFile& out) {
  if (fileSpec.fFile.IsEmpty()) return kFalse;
  out = fileSpec.fFile;
  return kTrue;
}
