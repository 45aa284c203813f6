// ICC files that tests put where the session looks for profiles, failing the test when
// one cannot be written.
#pragma once
#include <filesystem>

#include <gtest/gtest.h>

#include "support/ProfileFiles.h"

namespace quiretest {

inline void WriteRGBProfile(const std::filesystem::path& path, const char* name) {
  EXPECT_TRUE(WriteRGBProfileFile(path, name)) << path;
}
inline void WriteCMYKProfile(const std::filesystem::path& path, const char* name) {
  EXPECT_TRUE(WriteCMYKProfileFile(path, name)) << path;
}
inline void WriteSRGBCopy(const std::filesystem::path& path, const char* name) {
  EXPECT_TRUE(WriteSRGBCopyFile(path, name)) << path;
}

}  // namespace quiretest
