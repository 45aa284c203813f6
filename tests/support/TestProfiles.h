// ICC files that tests put where the session looks for profiles.
#pragma once
#include <lcms2.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace quiretest {

// An RGB profile of wider primaries and gamma 2.2 named `name`, written as an ICC file
// (its folder made first).
inline void WriteRGBProfile(const std::filesystem::path& path, const char* name) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", name);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str())) << path;
  cmsCloseProfile(profile);
  cmsFreeToneCurve(gamma);
}

}  // namespace quiretest
