// Files the host writes in the profile or beside a document are never reached through a
// symbolic link: below the profile folder no folder on the way may be one either, since
// a link there would lead every write of the profile elsewhere.
#pragma once
#include <sys/types.h>

#include <filesystem>

#include "vellora/Types.h"

namespace vlhost {

// Whether path lies below the profile folder of the running host.
VL_API bool IsInProfile(const std::filesystem::path& path);

// The folder holding path, opened for openat: below the profile one folder at a time from
// the profile down, each with O_NOFOLLOW | O_DIRECTORY; elsewhere as named. -1 with errno,
// ELOOP when a folder on the way is a link (reported).
VL_API int OpenFolderOf(const std::filesystem::path& path);

// Opens path with open(2)'s flags, O_NOFOLLOW added, in its folder opened as above; what
// opens must be a plain file (asked of the descriptor). -1 with errno: ELOOP for a link,
// which is reported and left as it is; EINVAL for anything else but a plain file.
VL_API int OpenWithoutLinks(const std::filesystem::path& path, int flags, mode_t mode = 0666);

// Whether path, or a folder on its way below the profile, is a link (reported when it is):
// for files written by name, which SQLite and renames do.
VL_API bool IsRefusedLink(const std::filesystem::path& path);

// Told of every link refused; the message log installs one that names it there.
using RefusedLinkReporter = void (*)(const std::filesystem::path& link);
VL_API void SetRefusedLinkReporter(RefusedLinkReporter reporter);
VL_API void ReportRefusedLink(const std::filesystem::path& link);

}  // namespace vlhost
