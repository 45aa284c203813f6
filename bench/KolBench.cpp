// One swatch at a time through the color engine's table as the swatch utilities convert a
// color record (table loaded, transform made between the two engine profiles, the record's
// bytes converted in place, transform given back) against lcms2's own 8-bit transform of
// the same profiles, made once, in the same run. Reports the ratio per swatch for RGB and
// CMYK records, each between two profiles of its kind, as between two documents. The machine is shared: each side runs in many short rounds taken in turn,
// and the fastest round of each stands for it.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/ProfileFiles.h"
#include "vellora/Kol.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Files.h"
#include "vlhost/Host.h"

namespace {

constexpr int32 kSwatches = 20000;
constexpr int32 kRounds = 25;

KolProfileRef EngineProfile(const char* name) {
  void* lcms = vlhost::LcmsProfileOf(name);
  for (int32 value = 1; value < 64; ++value) {
    int32 kind = -1;
    KolProfileRef p = vlhost::QueryEngineProfileByValue(value, &kind);
    if (p && vlhost::LcmsProfileOf(p) == lcms) return p;
    ReleaseEngineProfile(p);
  }
  return nullptr;
}

double ThroughKol(KolProfileRef from, KolProfileRef to, int32 format, int32 channels, const std::vector<uint8>& in) {
  uint8 options[kKolOptionListBytes] = {};
  const int32 words[7] = {3, kKolBlackPointKey, 1, kKolEngineKey, kKolEngineID, kKolModuleKey, kKolModuleID};
  std::memcpy(options, words, sizeof words);
  // The engine makes an lcms2 transform at its first use and keeps it for the session, as
  // the direct side makes its own before its clock starts.
  {
    const KolInterface2* kol = LoadKolInterface2();
    KolTransformRef t = nullptr;
    uint8 record[4] = {};
    if (kol && kol->Kol_MakeColorTransformProc2(&t, from, to, kKolSaturation, options) == kKolNoErr)
      kol->Kol_ApplyTransformProc2(t, record, record, 1, format, format, options);
    if (kol) kol->Kol_UnReferenceTransformProc2(t);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int32 i = 0; i < kSwatches; ++i) {
    uint8 record[4];
    std::memcpy(record, &in[static_cast<size_t>(i % 64) * 4], 4);
    const KolInterface2* kol = LoadKolInterface2();
    KolTransformRef t = nullptr;
    if (kol && kol->Kol_MakeColorTransformProc2(&t, from, to, kKolSaturation, options) == kKolNoErr) {
      kol->Kol_ApplyTransformProc2(t, record, record, 1, format, format, options);
      kol->Kol_UnReferenceTransformProc2(t);
    }
    benchmark::DoNotOptimize(record[channels - 1]);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Direct(const char* fromProfile, const char* toProfile, cmsUInt32Number format, int32 channels,
              const std::vector<uint8>& in) {
  cmsHTRANSFORM t = cmsCreateTransform(vlhost::LcmsProfileOf(fromProfile), format, vlhost::LcmsProfileOf(toProfile),
                                       format, INTENT_SATURATION, cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
  if (!t) return 0;
  const auto start = std::chrono::steady_clock::now();
  for (int32 i = 0; i < kSwatches; ++i) {
    uint8 record[4];
    std::memcpy(record, &in[static_cast<size_t>(i % 64) * 4], 4);
    cmsDoTransform(t, record, record, 1);
    benchmark::DoNotOptimize(record[channels - 1]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cmsDeleteTransform(t);
  return seconds;
}

// Profiles of their own in the data folder, so that two RGB and two CMYK profiles differ.
constexpr const char* kWideRGB = "Bench Wide RGB";
constexpr const char* kNaiveCMYK = "Bench Naive CMYK";

void BM_KolTransformPerSwatchAgainstLcms2(benchmark::State& state) {
  vlhost::Host host;
  const std::filesystem::path data = host.GetProfileFolder() / "data";
  quiretest::WriteRGBProfileFile(data / "Profiles" / "wide.icc", kWideRGB);
  quiretest::WriteCMYKProfileFile(data / "Profiles" / "naive-cmyk.icc", kNaiveCMYK);
  vlhost::SetDataFolder(data);
  ZebClientStartup(GRUser::Instance()->GetLookupFunction());
  KolProfileRef srgb = EngineProfile(vlhost::kSRGBProfileName);
  KolProfileRef wide = EngineProfile(kWideRGB);
  KolProfileRef cmyk = EngineProfile(vlhost::kInkCMYKProfileName);
  KolProfileRef naive = EngineProfile(kNaiveCMYK);
  std::vector<uint8> colors;
  for (int32 i = 0; i < 64 * 4; ++i) colors.push_back(static_cast<uint8>((i * 37) % 256));
  double kolRGB = 0, lcmsRGB = 0, kolCMYK = 0, lcmsCMYK = 0;
  auto fastest = [](double& best, double seconds) { best = best == 0 ? seconds : std::min(best, seconds); };
  for (auto _ : state) {
    for (int32 round = 0; round < kRounds; ++round) {
      fastest(lcmsRGB, Direct(vlhost::kSRGBProfileName, kWideRGB, TYPE_RGB_8, 3, colors));
      fastest(kolRGB, ThroughKol(srgb, wide, kKolRGBRecordFormat, 3, colors));
      fastest(lcmsCMYK, Direct(vlhost::kInkCMYKProfileName, kNaiveCMYK, TYPE_CMYK_8, 4, colors));
      fastest(kolCMYK, ThroughKol(cmyk, naive, kKolCMYKRecordFormat, 4, colors));
    }
  }
  ReleaseEngineProfile(srgb);
  ReleaseEngineProfile(wide);
  ReleaseEngineProfile(cmyk);
  ReleaseEngineProfile(naive);
  ZebClientShutdown();
  vlhost::SetDataFolder({});
  if (lcmsRGB == 0 || lcmsCMYK == 0) state.SkipWithError("lcms2 could not join a pair of profiles");
  state.counters["rgb_ratio"] = lcmsRGB > 0 ? kolRGB / lcmsRGB : 0;
  state.counters["cmyk_ratio"] = lcmsCMYK > 0 ? kolCMYK / lcmsCMYK : 0;
  state.counters["kol_us_per_rgb_swatch"] = kolRGB * 1e6 / kSwatches;
  state.counters["lcms2_us_per_rgb_swatch"] = lcmsRGB * 1e6 / kSwatches;
  state.counters["kol_us_per_cmyk_swatch"] = kolCMYK * 1e6 / kSwatches;
  state.counters["lcms2_us_per_cmyk_swatch"] = lcmsCMYK * 1e6 / kSwatches;
}
BENCHMARK(BM_KolTransformPerSwatchAgainstLcms2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
