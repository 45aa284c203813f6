// The host's own resource files, built into the host library.
#pragma once
#include <span>

namespace vlhost {
struct HostResourceFile {
  const char* name;
  const char* text;
};
std::span<const HostResourceFile> HostResourceFiles();
}  // namespace vlhost
