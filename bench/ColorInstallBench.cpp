// A color swatch's install through its rendering object, its color space cached, against
// setting the same space and components on the port directly, in the same run. Both sides
// paint into one image port; the ratio is what the install costs beyond the port itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/RenderingObjectInstallData.h"
#include "vlhost/Drawing.h"
#include "vlhost/Host.h"
#include "vlhost/SessionStart.h"
#include "BenchSupport.h"

namespace {

constexpr int32 kSwatches = 500;
constexpr int kRounds = 20;
constexpr RvReal kTint = 60;

struct Fixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  std::vector<InterfacePtr<IRenderingObject>> objects;
  // What each install gives the port: the cached space and the tinted components.
  std::vector<RpxColorSpaceHandle> spaces;
  std::vector<std::vector<float>> components;
  bool ready = false;

  Fixture() {
    if (!benchsupport::LoadPlugIn(host)) return;
    vlhost::StartSession();
    InterfacePtr<ISwatchList> list = benchsupport::NewDocument(db, document);
    Utils<IColorSystemUtils> colors;
    for (int32 i = 0; i < kSwatches; ++i) {
      InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewColorCmdBoss));
      InterfacePtr<ITargetUIDData>(make, kTargetUIDDataIID)->Set(list.get());
      const double t = (i % 97) / 96.0, u = (i % 31) / 30.0;
      const Q7Vector<RvReal> values{t, u, 1 - t, (i % 7) / 10.0};
      InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kCMYKColorSpace, values);
      // Every other one a spot color: a separation of its own ink.
      const bool spot = i % 2 == 1;
      if (spot) InterfacePtr<IInkData>(make, kInkDataIID)->SetColorModel(kSpotColorModel);
      InterfacePtr<IRenderingObject>(make, kRenderingObjectIID)
          ->SetSwatchName(RvString(("C" + std::to_string(i)).c_str(), RvString::kNoTranslate));
      CmdUtils::ProcessCommand(make.get());
      const UID uid = make->GetItemListReference().First();
      objects.emplace_back(static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)));
      InterfacePtr<IPrivateColorSpaceCache> cache(
          static_cast<IPrivateColorSpaceCache*>(db->Instantiate(uid, kPrivateColorSpaceCacheIID)));
      spaces.push_back(cache ? cache->GetColorSpace() : nullptr);
      std::vector<float> c;
      if (spot) c.push_back(static_cast<float>(kTint / 100));
      else
        for (RvReal v : colors->ApplyTint(kCMYKColorSpace, values, kTint)) c.push_back(static_cast<float>(v));
      components.push_back(c);
    }
    ready = spaces.back() != nullptr;
  }
  ~Fixture() {
    objects.clear();
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
};

using benchsupport::Seconds;

void BM_ColorInstallCachedAgainstThePortDirectly(benchmark::State& state) {
  Fixture f;  // its host goes with it: one host at a time in a process
  if (!f.ready) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(1, 1));
  RenderingObjectInstallData data(kTint);
  double installs = 0, direct = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      for (const InterfacePtr<IRenderingObject>& object : f.objects)
        object->Install(port.get(), &data, RvRect(), IRenderingObject::kInstallTarget0);
      installs += Seconds(start);
      start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < f.spaces.size(); ++i) {
        port->SetColorSpace(f.spaces[i]);
        port->SetColorComponents(f.components[i].data());
      }
      direct += Seconds(start);
    }
  }
  const double count = static_cast<double>(kSwatches) * kRounds * static_cast<double>(state.iterations());
  state.counters["ratio_to_port"] = direct > 0 ? installs / direct : 0;
  state.counters["us_per_install"] = installs * 1e6 / count;
  state.counters["port_us_per_install"] = direct * 1e6 / count;
}
BENCHMARK(BM_ColorInstallCachedAgainstThePortDirectly)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
