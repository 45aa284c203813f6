// Every swatch of a document converted CMYK to RGB in the document's working profiles, by
// ConvertColor a swatch at a time and by one conversion prepared for the walk, against
// lcms2 called directly on the same profiles and values in the same run (each side reads
// the swatch's values the same way). Reports both ratios; the goal for the prepared walk is
// within 1.1x.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Host.h"
#include "vlhost/SessionStart.h"
#include "BenchSupport.h"

namespace {

// Fills a new document with CMYK swatches and times three walks over them in every round:
// ConvertColor for each swatch, one prepared conversion for the walk, and lcms2 directly. Each
// walk looks up the swatch's color data inside its timed span, so that cost is part of all three
// totals and the ratios compare whole walks, not bare conversions. The totals build up over all
// rounds and iterations before they become ratios and times per swatch.
constexpr int32 kSwatches = 2000;
constexpr int kRounds = 20;

struct Fixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  std::vector<UID> swatches;
  // Stays false when the plug-in does not load; document and db are then still null, which is why
  // the destructor tests both.
  bool ready = false;

  Fixture() {
    if (!benchsupport::LoadPlugIn(host)) return;
    vlhost::StartSession();
    InterfacePtr<ISwatchList> list = benchsupport::NewDocument(db, document);
    for (int32 i = 0; i < kSwatches; ++i) {
      InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewColorCmdBoss));
      InterfacePtr<ITargetUIDData>(make, kTargetUIDDataIID)->Set(list.get());
      // The cycles of 97, 31 and 7 share no factor, so they repeat together only after 21,049
      // swatches and no two of the 2000 are alike. Swatch 100 gets t = 3/96 = 0.03125, u = 7/30, 1
      // - t = 0.96875 and a last component of 0.2.
      const double t = (i % 97) / 96.0, u = (i % 31) / 30.0;
      InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kCMYKColorSpace, {t, u, 1 - t, (i % 7) / 10.0});
      CmdUtils::ProcessCommand(make.get());
      // The new swatch's UID is read from the command's item list, so this must follow the
      // processing.
      swatches.push_back(make->GetItemListReference().First());
    }
    ready = true;
  }
  ~Fixture() {
    // The document reference is given up before its database is deleted; host, the first member,
    // goes last.
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
};

using benchsupport::Seconds;

void BM_ConvertColorPerSwatchAgainstLcms2(benchmark::State& state) {
  Fixture f;  // its host goes with it: one host at a time in a process
  if (!f.ready) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  Utils<IColorSystemUtils> colors;
  // Made once, outside the timed spans, so the lcms2 total holds only lookups and conversions.
  // cmsFLAGS_NOCACHE turns off lcms2's reuse of the last converted pixel, so every swatch is
  // really computed.
  cmsHTRANSFORM direct = cmsCreateTransform(
      vlhost::LcmsProfileOf(vlhost::GetWorkingProfile(f.db, 1)), TYPE_CMYK_FLT,
      vlhost::LcmsProfileOf(vlhost::GetWorkingProfile(f.db, 0)), TYPE_RGB_FLT, 1,
      cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
  // sink gathers one channel of every result and goes to DoNotOptimize at the end, so the compiler
  // cannot drop the conversions as unused.
  double utilities = 0, prepared = 0, lcms = 0, sink = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      for (UID uid : f.swatches) {
        InterfacePtr<IColorData> color(static_cast<IColorData*>(f.db->Instantiate(uid, kColorDataIID)));
        const Q7Vector<RvReal> rgb =
            colors->ConvertColor(f.document, color->GetComponents(), kCMYKColorSpace, kRGBColorSpace, nullptr, nullptr);
        sink += rgb[0];
      }
      utilities += Seconds(start);
      start = std::chrono::steady_clock::now();
      {
        // Preparation falls inside the timed span, once a round, so its cost is spread over 2000
        // swatches.
        const PreparedColorConversion conversion = colors->PrepareConversion(f.document, kCMYKColorSpace, kRGBColorSpace);
        for (UID uid : f.swatches) {
          InterfacePtr<IColorData> color(static_cast<IColorData*>(f.db->Instantiate(uid, kColorDataIID)));
          const Q7Vector<RvReal>& values = color->GetComponents();
          float in[4], out[3];
          // The components go in as stored, from 0 to 1; only the type changes, to float.
          for (int i = 0; i < 4; ++i) in[i] = static_cast<float>(values[static_cast<size_t>(i)]);
          conversion.Convert(in, out);
          sink += out[0];
        }
      }
      prepared += Seconds(start);
      start = std::chrono::steady_clock::now();
      for (UID uid : f.swatches) {
        InterfacePtr<IColorData> color(static_cast<IColorData*>(f.db->Instantiate(uid, kColorDataIID)));
        const Q7Vector<RvReal>& values = color->GetComponents();
        float in[4], out[3];
        // lcms2's float CMYK format takes ink in percent, so a stored 0.5 becomes 50 here, while
        // the prepared conversion above receives 0.5.
        for (int i = 0; i < 4; ++i) in[i] = static_cast<float>(values[static_cast<size_t>(i)] * 100);
        cmsDoTransform(direct, in, out, 1);
        sink += out[0];
      }
      lcms += Seconds(start);
    }
  }
  cmsDeleteTransform(direct);
  benchmark::DoNotOptimize(sink);
  // With 2000 swatches, 20 rounds and 3 iterations this is 120,000 conversions a side; a total of
  // 0.6 s would be 5 microseconds a swatch.
  const double conversions = static_cast<double>(kSwatches) * kRounds * static_cast<double>(state.iterations());
  state.counters["ratio_to_lcms2"] = lcms > 0 ? utilities / lcms : 0;
  state.counters["prepared_ratio_to_lcms2"] = lcms > 0 ? prepared / lcms : 0;
  state.counters["us_per_swatch"] = utilities * 1e6 / conversions;
  state.counters["lcms2_us_per_swatch"] = lcms * 1e6 / conversions;
}
BENCHMARK(BM_ConvertColorPerSwatchAgainstLcms2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
