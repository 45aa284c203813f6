// One color at a time through the host's color management as the color utilities call it
// (context and converter queried, transform prepared on the document's working profiles,
// one color converted, ended) against lcms2's own transform of the same profiles, made
// once, in the same run. Reports the ratio per color for RGB to CMYK and CMYK to RGB.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <vector>

#include "vellora/DBUtils.h"
#include "vellora/IColorConverter.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/IWorkingProfiles.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Host.h"

namespace {

constexpr int32 kColors = 20000;

double ThroughHost(IRvUnknown* member, int32 from, int32 to, const std::vector<float>& in) {
  Utils<IColorManagementUtils> cms;
  float out[32];
  const auto start = std::chrono::steady_clock::now();
  for (int32 i = 0; i < kColors; ++i) {
    InterfacePtr<IColorManagementContext> context(cms->QueryColorManagementContext());
    InterfacePtr<IColorConverter> converter(context.get(), kColorConverterIID);
    if (converter->PrepareTransform(member, from, to, 1)) {
      converter->TransformColor(&in[static_cast<size_t>(i % 64) * 4], out);
      benchmark::DoNotOptimize(converter->CountOutputComponents());
      converter->EndTransform();
    }
    benchmark::DoNotOptimize(out[0]);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Direct(const char* fromProfile, cmsUInt32Number fromFormat, const char* toProfile, cmsUInt32Number toFormat,
              const std::vector<float>& in) {
  cmsHTRANSFORM t = cmsCreateTransform(vlhost::LcmsProfileOf(fromProfile), fromFormat, vlhost::LcmsProfileOf(toProfile),
                                       toFormat, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
  float out[32];
  const auto start = std::chrono::steady_clock::now();
  for (int32 i = 0; i < kColors; ++i) {
    cmsDoTransform(t, &in[static_cast<size_t>(i % 64) * 4], out, 1);
    benchmark::DoNotOptimize(out[0]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cmsDeleteTransform(t);
  return seconds;
}

void BM_ConvertOneColorAgainstLcms2(benchmark::State& state) {
  vlhost::Host host;
  IDataBase* db = DBUtils::CreateDataBase(2, kFalse);
  db->CreateNew(0);
  const UID workspace = db->NewUID(ClassID{0x2202});
  InterfacePtr<IRvUnknown> member(db->Instantiate(workspace, kWorkingProfilesIID));
  std::vector<float> rgb, cmyk;
  for (int32 i = 0; i < 64 * 4; ++i) {
    rgb.push_back(static_cast<float>((i * 37) % 101) / 100);
    cmyk.push_back(static_cast<float>((i * 53) % 101));
  }
  std::vector<float> cmykUnit = cmyk;
  for (float& v : cmykUnit) v /= 100;
  double host1 = 0, lcms1 = 0, host2 = 0, lcms2 = 0;
  for (auto _ : state) {
    lcms1 = Direct(vlhost::kSRGBProfileName, TYPE_RGB_FLT, vlhost::kInkCMYKProfileName, TYPE_CMYK_FLT, rgb);
    host1 = ThroughHost(member.get(), 0, 1, rgb);
    lcms2 = Direct(vlhost::kInkCMYKProfileName, TYPE_CMYK_FLT, vlhost::kSRGBProfileName, TYPE_RGB_FLT, cmyk);
    host2 = ThroughHost(member.get(), 1, 0, cmykUnit);
  }
  member = InterfacePtr<IRvUnknown>();
  DBUtils::DeleteDataBase(db);
  state.counters["rgb_to_cmyk_ratio"] = lcms1 > 0 ? host1 / lcms1 : 0;
  state.counters["cmyk_to_rgb_ratio"] = lcms2 > 0 ? host2 / lcms2 : 0;
  state.counters["host_us_per_color"] = host1 * 1e6 / kColors;
  state.counters["lcms2_us_per_color"] = lcms1 * 1e6 / kColors;
}
BENCHMARK(BM_ConvertOneColorAgainstLcms2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
