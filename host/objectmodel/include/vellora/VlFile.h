// The host's file reference: a path, possibly empty.
#pragma once
#include <filesystem>
#include <string>

#include "vellora/Types.h"

class RvString;

class VL_API VlFile {
 public:
  VlFile() = default;
  explicit VlFile(std::filesystem::path path) : fPath(std::move(path)) {}
  // A path given as text (UTF-8 inside the string's units); a null string gives an
  // empty file.
  explicit VlFile(const RvString& path);

  const std::filesystem::path& GetPath() const { return fPath; }
  void SetPath(std::filesystem::path path) { fPath = std::move(path); }
  bool IsEmpty() const { return fPath.empty(); }
  std::string GetFileName() const { return fPath.filename().string(); }
  // The path as UTF-8 text.
  std::string GetPathString() const { return fPath.string(); }

  // The folder that holds this file ("." for a bare name); empty for an empty file.
  VlFile GetParent() const;
  // Whether something exists at the path (a dangling link does not count).
  bool Exists() const;
  // The absolute, lexically normal form (no "." or ".." components); the same when
  // the path is already so, empty for an empty file.
  VlFile GetNormalized() const;

  bool operator==(const VlFile& other) const = default;

 private:
  std::filesystem::path fPath;
};
