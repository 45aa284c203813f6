// Colors converted in every direction between RGB, CMYK and L*a*b* in a document's working
// profiles as the color utilities' callers convert them: one conversion prepared for the
// run, then one call a color or one call for the whole run, beside ConvertColor's one call a
// color, against lcms2 called directly on the same profiles, formats, intent and flags
// (one cmsDoTransform a color, and one for the whole run). The machine is shared: each side
// runs in short rounds taken in turn, and the fastest round of each stands for it. The
// goals: one call a color within 1.1x lcms2's, the whole run within 1.05x.
//   vellora_bench --step BM_ConvertColors_FROM_TO_SIDE N counts one side's run of N colors.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "swatchutils/IColorSystemUtils.h"
#include "vellora/IColorSettings.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/ISession.h"
#include "vlhost/ColorManagement.h"
#include "BenchSupport.h"

namespace {

constexpr int32 kColors = 20000;
constexpr int kRounds = 7;

struct Direction {
  const char* name;
  int32 from, to;
};
constexpr Direction kDirections[] = {
    {"rgb_cmyk", kRGBColorSpace, kCMYKColorSpace}, {"rgb_lab", kRGBColorSpace, kLABColorSpace},
    {"cmyk_rgb", kCMYKColorSpace, kRGBColorSpace}, {"cmyk_lab", kCMYKColorSpace, kLABColorSpace},
    {"lab_rgb", kLABColorSpace, kRGBColorSpace},   {"lab_cmyk", kLABColorSpace, kCMYKColorSpace},
};

enum Side { kLcms2Each, kPreparedEach, kConvertColorEach, kLcms2Run, kPreparedRun, kSides };
constexpr const char* kSideNames[kSides] = {"lcms2", "prepared", "convertcolor", "lcms2run", "preparedrun"};

int32 Count(int32 space) { return space == kCMYKColorSpace ? 4 : 3; }

cmsHPROFILE ProfileOf(IDataBase* db, int32 space) {
  if (space == kLABColorSpace) return vlhost::LcmsProfileOf(vlhost::kLabD50ProfileName);
  return vlhost::LcmsProfileOf(vlhost::GetWorkingProfile(db, space == kCMYKColorSpace ? 1 : 0));
}

cmsUInt32Number FormatOf(int32 space) {
  return space == kCMYKColorSpace ? TYPE_CMYK_FLT : space == kLABColorSpace ? TYPE_Lab_FLT : TYPE_RGB_FLT;
}

struct Fixture : benchsupport::DocumentFixture {
  Utils<IColorSystemUtils> colors;

  // n colors of the space in the data model's units, packed; lcms2's units with `engine`
  // (CMYK 0 to 100).
  static std::vector<float> Values(int32 space, int32 n, bool engine) {
    std::vector<float> values;
    values.reserve(static_cast<size_t>(n * Count(space)));
    for (int32 i = 0; i < n; ++i)
      for (int32 j = 0; j < Count(space); ++j) {
        const float t = static_cast<float>((i * 37 + j * 53) % 101) / 100;
        values.push_back(space == kLABColorSpace ? (j == 0 ? 100 * t : 200 * t - 100)
                                                 : space == kCMYKColorSpace && engine ? 100 * t : t);
      }
    return values;
  }

  // The side's seconds for n colors of the direction; 0 when it could not run.
  double Run(const Direction& d, Side side, int32 n) {
    Utils<IColorSettingsUtils> settingsUtils;
    InterfacePtr<IColorSettings> settings(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
    if (!colors || !settings) return 0;
    const bool engine = side == kLcms2Each || side == kLcms2Run;
    const std::vector<float> in = Values(d.from, n, engine);
    std::vector<float> out(static_cast<size_t>(n * Count(d.to)));
    const size_t inStep = static_cast<size_t>(Count(d.from)), outStep = static_cast<size_t>(Count(d.to));
    // The session's transform is made at its first use and kept, as the direct side makes
    // its own before its clock starts.
    colors->PrepareConversion(document, d.from, d.to).Convert(in.data(), out.data());
    cmsHTRANSFORM direct = nullptr;
    if (engine) {
      direct = cmsCreateTransform(ProfileOf(db, d.from), FormatOf(d.from), ProfileOf(db, d.to), FormatOf(d.to),
                                  static_cast<cmsUInt32Number>(settings->GetIntent()),
                                  (settings->GetKptcFlag() ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0) | cmsFLAGS_NOCACHE);
      if (!direct) return 0;
    }
    double seconds = 0;
    {
      benchsupport::Measured measured;
      switch (side) {
        case kLcms2Each:
          for (int32 i = 0; i < n; ++i) cmsDoTransform(direct, &in[i * inStep], &out[i * outStep], 1);
          break;
        case kLcms2Run:
          cmsDoTransform(direct, in.data(), out.data(), static_cast<cmsUInt32Number>(n));
          break;
        case kPreparedEach: {
          const PreparedColorConversion prepared = colors->PrepareConversion(document, d.from, d.to);
          for (int32 i = 0; i < n; ++i) prepared.Convert(&in[i * inStep], &out[i * outStep]);
          break;
        }
        case kPreparedRun:
          colors->PrepareConversion(document, d.from, d.to).ConvertMany(in.data(), out.data(), n);
          break;
        case kConvertColorEach:
          for (int32 i = 0; i < n; ++i) {
            const Q7Vector<RvReal> converted = colors->ConvertColor(
                document, Q7Vector<RvReal>(&in[i * inStep], &in[i * inStep] + inStep), d.from, d.to, nullptr, nullptr);
            out[i * outStep] = static_cast<float>(converted[0]);
          }
          break;
        default:
          break;
      }
      seconds = measured.Stop();
    }
    benchmark::DoNotOptimize(out.data());
    if (direct) cmsDeleteTransform(direct);
    return seconds;
  }
};

void BM_ConvertColorsEveryDirectionAgainstLcms2(benchmark::State& state) {
  Fixture f;  // its host goes with it: one host at a time in a process
  if (!f.ready || !f.colors) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  double best[std::size(kDirections)][kSides] = {};
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (size_t d = 0; d < std::size(kDirections); ++d)
        for (int side = 0; side < kSides; ++side) {
          const double seconds = f.Run(kDirections[d], static_cast<Side>(side), kColors);
          double& b = best[d][side];
          b = b == 0 ? seconds : std::min(b, seconds);
        }
  }
  for (size_t d = 0; d < std::size(kDirections); ++d) {
    const std::string name = kDirections[d].name;
    auto ratio = [&](Side side, Side base) { return best[d][base] > 0 ? best[d][side] / best[d][base] : 0; };
    state.counters[name + "_prepared_ratio"] = ratio(kPreparedEach, kLcms2Each);
    state.counters[name + "_run_ratio"] = ratio(kPreparedRun, kLcms2Run);
    state.counters[name + "_convertcolor_ratio"] = ratio(kConvertColorEach, kLcms2Each);
    state.counters[name + "_lcms2_us_per_color"] = best[d][kLcms2Each] * 1e6 / kColors;
  }
}
BENCHMARK(BM_ConvertColorsEveryDirectionAgainstLcms2)->Iterations(1)->Unit(benchmark::kMillisecond);

// One step a direction and side, each on a fixture of its own.
template <size_t D, int S>
double Step(int32 n) {
  Fixture f;
  return f.ready ? f.Run(kDirections[D], static_cast<Side>(S), n) : 0.0;
}

template <size_t D, int S>
struct Register {
  benchsupport::RegisterStep step{Name().c_str(), &Step<D, S>, {kColors}};
  static const std::string& Name() {
    static const std::string name =
        std::string("BM_ConvertColors_") + kDirections[D].name + "_" + kSideNames[S];
    return name;
  }
};

template <size_t D, int S>
void Keep() {
  static const Register<D, S> kept;
}

template <size_t D, int... S>
void RegisterSides(std::integer_sequence<int, S...>) {
  (Keep<D, S>(), ...);
}

template <size_t... D>
void RegisterAll(std::index_sequence<D...>) {
  (RegisterSides<D>(std::make_integer_sequence<int, kSides>{}), ...);
}

const bool kRegistered = [] {
  RegisterAll(std::make_index_sequence<std::size(kDirections)>{});
  return true;
}();

}  // namespace
