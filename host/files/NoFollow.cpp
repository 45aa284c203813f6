// Opening the host's own files without following a link, from the folder that holds them.
#include "vlhost/NoFollow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "vlhost/Host.h"

namespace fs = std::filesystem;

namespace vlhost {
namespace {

// Opens files so that a symbolic link in the file's place, or on the way to it below the profile
// folder, ends in ELOOP. OpenFolderOf walks down from the profile, opening each folder relative to
// the one before, and OpenWithoutLinks and IsRefusedLink look up the last name relative to the
// descriptor it returns. Refusals go through ReportRefusedLink to the one installed reporter; with
// none installed, only errno or the answer tells of them. The caller owns a returned descriptor.
std::atomic<RefusedLinkReporter> gReporter{nullptr};

fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  absolute = absolute.lexically_normal();
  // A trailing slash leaves an empty last name, so "/a/b/" is cut to "/a/b" and filename() gives
  // "b". The root stays as it is.
  if (!absolute.has_filename() && absolute != absolute.root_path()) absolute = absolute.parent_path();
  return absolute;
}

fs::path ProfileFolder() {
  Host* host = Host::Current();
  return host && !host->GetProfileFolder().empty() ? Absolute(host->GetProfileFolder()) : fs::path();
}

// The part of folder below the profile; empty when it is not below it.
fs::path BelowProfile(const fs::path& folder, const fs::path& profile) {
  if (profile.empty()) return {};
  const fs::path relative = folder.lexically_relative(profile);
  // With the profile "/p", "/p/x/y" gives "x/y" and "/q" gives empty, as its relative path starts
  // with "..". "/p" itself gives ".", which is not empty, so IsInProfile rules that case out
  // itself.
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative;
}

bool IsLinkIn(int folder, const fs::path& name) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

int OpenRetrying(int folder, const char* name, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::openat(folder, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool IsInProfile(const fs::path& path) {
  const fs::path absolute = Absolute(path);
  const fs::path profile = ProfileFolder();
  return !profile.empty() && absolute != profile && !BelowProfile(absolute, profile).empty();
}

int OpenFolderOf(const fs::path& path) {
  const fs::path file = Absolute(path);
  const fs::path folder = file.parent_path();
  const fs::path profile = ProfileFolder();
  const fs::path below = folder == profile ? fs::path(".") : BelowProfile(folder, profile);
  // Outside the profile the folder is the user's to name, links and all.
  if (below.empty()) return OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  int fd = OpenRetrying(AT_FDCWD, profile.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  fs::path walked = profile;
  for (const fs::path& part : below) {
    if (fd < 0) return -1;
    if (part == ".") continue;
    walked /= part;
    const int next = OpenRetrying(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    // Saved at once, since the link check and close can change errno. IsLinkIn decides, because
    // openat with O_DIRECTORY may answer ENOTDIR for a link.
    int error = errno;
    if (next < 0 && IsLinkIn(fd, part)) {
      ReportRefusedLink(walked);
      error = ELOOP;
    }
    ::close(fd);
    fd = next;
    if (fd < 0) errno = error;
  }
  return fd;
}

int OpenWithoutLinks(const fs::path& path, int flags, mode_t mode) {
  const fs::path name = Absolute(path).filename();
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return -1;
  }
  const int folder = OpenFolderOf(path);
  if (folder < 0) return -1;
  // Non-blocking, so that a FIFO in the file's place never holds the caller up.
  const int fd = OpenRetrying(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  int error = errno;
  // With O_CREAT and O_EXCL a link gives EEXIST, just as a plain existing file does; IsLinkIn
  // tells the two apart.
  if (fd < 0 && (error == ELOOP || error == EEXIST) && IsLinkIn(folder, name)) {
    ReportRefusedLink(path);
    error = ELOOP;
  }
  ::close(folder);
  if (fd < 0) {
    errno = error;
    return -1;
  }
  struct stat st {};
  // Asked of the descriptor, so the answer holds for what was opened even if the name is replaced
  // meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Back to blocking I/O for the plain file.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool IsRefusedLink(const fs::path& path) {
  const fs::path name = Absolute(path).filename();
  const int folder = OpenFolderOf(path);
  if (folder < 0) return errno == ELOOP;
  const bool link = !name.empty() && IsLinkIn(folder, name);
  ::close(folder);
  if (link) ReportRefusedLink(path);
  return link;
}

void SetRefusedLinkReporter(RefusedLinkReporter reporter) { gReporter.store(reporter); }

void ReportRefusedLink(const fs::path& link) {
  // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
  // reporter.
  if (RefusedLinkReporter reporter = gReporter.load()) reporter(link);
}

}  // namespace vlhost
