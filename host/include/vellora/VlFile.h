// The host's file reference: a path, possibly empty.
#pragma once
#include <filesystem>
#include <string>

#include "vellora/Types.h"

class VL_API VlFile {
 public:
  VlFile() = default;
  explicit VlFile(std::filesystem::path path) : fPath(std::move(path)) {}

  const std::filesystem::path& GetPath() const { return fPath; }
  void SetPath(std::filesystem::path path) { fPath = std::move(path); }
  bool IsEmpty() const { return fPath.empty(); }
  std::string GetFileName() const { return fPath.filename().string(); }

  bool operator==(const VlFile& other) const = default;

 private:
  std::filesystem::path fPath;
};
