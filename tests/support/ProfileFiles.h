// ICC files that tests and benchmarks put where the session looks for profiles; each
// writer answers whether the file was written.
#pragma once
#include <lcms2.h>

#include <algorithm>
#include <filesystem>

namespace quiretest {

// An RGB profile of wider primaries and gamma 2.2 named `name`, written as an ICC file
// (its folder made first).
inline bool WriteRGBProfileFile(const std::filesystem::path& path, const char* name) {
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
  const bool written = cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  cmsFreeToneCurve(gamma);
  return written;
}

namespace detail {
// Naive inks: each of cyan, magenta and yellow takes its own light, black takes all; the
// light left goes to L*a*b* through the D50 sRGB primaries.
inline void LinearToLabEncoded(const double rgb[3], cmsUInt16Number out[3]) {
  const cmsCIEXYZ xyz{0.4360747 * rgb[0] + 0.3850649 * rgb[1] + 0.1430804 * rgb[2],
                      0.2225045 * rgb[0] + 0.7168786 * rgb[1] + 0.0606169 * rgb[2],
                      0.0139322 * rgb[0] + 0.0971045 * rgb[1] + 0.7141733 * rgb[2]};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
  cmsFloat2LabEncoded(out, &lab);
}
inline int NaiveInksToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double k = in[3] / 65535.0;
  double rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = (1 - in[i] / 65535.0) * (1 - k);
  LinearToLabEncoded(rgb, out);
  return 1;
}
inline int LabToNaiveInks(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  double rgb[3] = {3.1338561 * xyz.X - 1.6168667 * xyz.Y - 0.4906146 * xyz.Z,
                   -0.9787684 * xyz.X + 1.9161415 * xyz.Y + 0.0334540 * xyz.Z,
                   0.0719453 * xyz.X - 0.2289914 * xyz.Y + 1.4052427 * xyz.Z};
  double most = 0;
  for (double& v : rgb) most = std::max(most, v = std::clamp(v, 0.0, 1.0));
  const double k = 1 - most;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<cmsUInt16Number>(k >= 1 ? 0 : (1 - rgb[i] / (1 - k)) * 65535 + 0.5);
  out[3] = static_cast<cmsUInt16Number>(k * 65535 + 0.5);
  return 1;
}
inline cmsStage* IdentityCurves(cmsUInt32Number n) {
  cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[4] = {identity, identity, identity, identity};
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, n, curves);
  cmsFreeToneCurve(identity);
  return stage;
}
// Curves, table, curves: the shape a version 4 table is written in.
inline cmsPipeline* SampledLut(cmsUInt32Number in, cmsUInt32Number out, cmsUInt32Number grid, cmsSAMPLER16 sampler) {
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, in, out);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, grid, in, out, nullptr);
  cmsStageSampleCLut16bit(clut, sampler, nullptr, 0);
  cmsPipelineInsertStage(lut, cmsAT_END, IdentityCurves(in));
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  cmsPipelineInsertStage(lut, cmsAT_END, IdentityCurves(out));
  return lut;
}
}  // namespace detail

// A CMYK output profile of naive inks named `name`, written as an ICC file (its folder
// made first): a CMYK profile other than the host's own.
inline bool WriteCMYKProfileFile(const std::filesystem::path& path, const char* name) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", name);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* aToB = detail::SampledLut(4, 3, 9, detail::NaiveInksToLab);
  cmsPipeline* bToA = detail::SampledLut(3, 4, 17, detail::LabToNaiveInks);
  cmsWriteTag(profile, cmsSigAToB0Tag, aToB);
  cmsWriteTag(profile, cmsSigBToA0Tag, bToA);
  cmsPipelineFree(aToB);
  cmsPipelineFree(bToA);
  std::filesystem::create_directories(path.parent_path());
  const bool written = cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  return written;
}

// sRGB under another name: a profile other than the built-in one that converts alike.
inline bool WriteSRGBCopyFile(const std::filesystem::path& path, const char* name) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", name);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  std::filesystem::create_directories(path.parent_path());
  const bool written = cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  return written;
}

}  // namespace quiretest
