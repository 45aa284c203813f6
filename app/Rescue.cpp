// Rescue copies of documents that a session's end can neither save nor keep for recovery.
#include "Rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppHost.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/RvString.h"

namespace vlapp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDocumentExtension = ".vldb";
constexpr int kMostNumbers = 100;

struct Place {
  std::string what;  // as the message names it
  fs::path folder;   // empty: this place has no folder (the reason says why)
  std::string reason;
};

// The name the copy takes: the file's own, or the untitled name of a document never saved.
std::string BaseName(IDocument* document, IDataBase* db, std::string& extension) {
  extension = kDocumentExtension;
  if (const VlFile* file = db->GetSysFile()) {
    const fs::path path = file->GetPath();
    if (path.has_extension()) extension = path.extension().string();
    return path.stem().string();
  }
  RvString name;
  document->GetName(name);
  const std::string text = name.GetUTF8String();
  return text.empty() ? std::string("Untitled") : text;
}

// A name of its own in the folder, taken by an empty file made here, so that the copy
// never replaces a file someone else has; empty with the reason when none can be had.
fs::path TakeName(const fs::path& folder, const std::string& base, const std::string& extension, std::string& reason) {
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string suffix = n == 1 ? " (rescued)" : " (rescued " + std::to_string(n) + ")";
    const fs::path path = folder / (base + suffix + extension);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      reason = std::strerror(errno);
      return {};
    }
  }
  reason = "every rescue name is taken";
  return {};
}

// The empty file that held the name goes when the copy did not take its place.
void ReleaseName(const fs::path& path) {
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(path, ec)) && fs::file_size(path, ec) == 0 && !ec) fs::remove(path, ec);
}

bool WriteIn(IDocument* document, IDataBase* db, Place& place, fs::path& written) {
  if (place.folder.empty()) return false;
  std::string extension;
  const std::string base = BaseName(document, db, extension);
  const fs::path path = TakeName(place.folder, base, extension, place.reason);
  if (path.empty()) return false;
  // What failed before (the save, the recovery data) must not stop this write.
  db->ClearErrorRecord();
  ErrorUtils::RvClearGlobalError();
  const ErrorCode result = document->SaveACopy(VlFile(path));
  if (result == kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) {
    written = path;
    return true;
  }
  place.reason = GlobalErrorText();
  if (place.reason.empty()) place.reason = "the copy could not be written";
  ErrorUtils::RvClearGlobalError();
  db->ClearErrorRecord();
  ReleaseName(path);
  return false;
}

std::vector<Place> Places(IDataBase* db) {
  std::vector<Place> places;
  if (const VlFile* file = db->GetSysFile()) places.push_back({"beside the document", file->GetPath().parent_path(), ""});
  places.push_back({"in the profile", FileUtils::GetProfileFolder().GetPath(), ""});
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (!ec) {
    places.push_back({"in the temporary folder", temporary, ""});
  } else {
    // The folder named is no folder: the message names it all the same.
    const char* named = std::getenv("TMPDIR");
    places.push_back({std::string("in the temporary folder ") + (named && *named ? named : "/tmp"), {}, ec.message()});
  }
  return places;
}

}  // namespace

bool WriteRescueCopy(IDocument* document, int32 index) {
  IDataBase* db = document ? ::GetDataBase(document) : nullptr;
  const std::string doc = "doc " + std::to_string(index);
  if (!db) {
    std::fprintf(stderr, "%s: its changes are lost: it has no database to copy\n", doc.c_str());
    return false;
  }
  std::vector<Place> places = Places(db);
  for (Place& place : places) {
    fs::path written;
    if (!WriteIn(document, db, place, written)) continue;
    std::fprintf(stderr, "%s: rescued to %s\n", doc.c_str(), written.string().c_str());
    return true;
  }
  std::string why;
  for (const Place& place : places) {
    if (!why.empty()) why += "; ";
    why += place.what + (place.folder.empty() ? "" : " " + place.folder.string()) + ": " + place.reason;
  }
  std::fprintf(stderr, "%s: its changes are lost: no copy could be written anywhere (%s)\n", doc.c_str(), why.c_str());
  return false;
}

}  // namespace vlapp
