// Duplicating n named swatches of a document's list as `swatch N duplicate` does (one
// DuplicateSwatches: the duplicate command and the add of its copies in one sequence), and
// renaming n swatches to one name in one change color command, n = 10^4 and then 2 x 10^4
// in the same run. Every copy, and every renamed swatch after the first, is named uniquely
// against the list and the names given before it; the counter "ratio_2n_over_n" is the
// larger step's time over the smaller's in the thread's CPU time (near 2 when no name walks
// the names before it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "BenchSupport.h"

namespace {

constexpr ClassID kChangeColorCmdBoss{0x1f0e};
constexpr RvIID kSwatchListIID{0x1f02};
constexpr ClassID kBenchListBoss{0xf85fc};

const char* kDefinitions = R"(
boss 0xf85fc kBenchDuplicateListBoss {
  0x1f02 -> 0x1f02
  0x1f05 -> 0x1f0c
}
)";

struct Fixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  UID root;
  bool ready = false;

  Fixture() {
    if (!benchsupport::LoadPlugIn(host)) return;
    root = benchsupport::NewRootedDataBase(host, kDefinitions, PluginID(0xf7f64), "duplicatebench.bosses", kBenchListBoss, db);
    ready = true;
  }
  ~Fixture() {
    if (db) DBUtils::DeleteDataBase(db);
  }


  // n named colors, all made by one command each and added by one.
  static UIDList Fill(IDataBase* db, IRvUnknown* list, int32 n) {
    UIDList made(db);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "S%08x", static_cast<unsigned>(i * 2654435761u));
      made.Append(benchsupport::Made(benchsupport::NewColorCommand(list, name).get()));
    }
    benchsupport::AddSwatches(list, made);
    return made;
  }

  // CPU seconds for duplicating n named swatches of a document into its own list.
  double Duplicate(int32 n) {
    IDataBase* docDb = nullptr;
    IDocument* document = nullptr;
    InterfacePtr<ISwatchList> list = benchsupport::NewDocument(docDb, document);
    InterfacePtr<ISwatchUtils> utils(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
    double seconds = 0;
    if (list && utils) {
      const UIDList items = Fill(docDb, list.get(), n);
      benchsupport::Measured step;
      const UIDList copies =
          utils->DuplicateSwatches(items, list.get(), kFalse, kFalse, kFalse, 0, RvString(), kFalse, kFalse, 0);
      seconds = step.Stop();
      if (copies.Length() != n) {
        std::fprintf(stderr, "only %d of %d copies made\n", copies.Length(), n);
        seconds = 0;
      }
    }
    list.reset();
    if (document) document->Release();
    if (docDb) DBUtils::DeleteDataBase(docDb);
    return seconds;
  }

  // CPU seconds for one change color command giving n named swatches one name.
  double Rename(int32 n) {
    InterfacePtr<IRvUnknown> list(db->Instantiate(root, kSwatchListIID));
    const UIDList items = Fill(db, list.get(), n);
    InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kChangeColorCmdBoss, list.get());
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString("Renamed", RvString::kNoTranslate));
    cmd->SetItemList(items);
    benchsupport::Measured step;
    CmdUtils::ProcessCommand(cmd.get());
    const double seconds = step.Stop();
    benchmark::DoNotOptimize(cmd->GetItemListReference().Length());
    return seconds;
  }
};

// The median of five rounds of the command on n and on 2n swatches, the sizes in turn, each
// on a fresh list in a fresh process.
void RatioOfDoubling(benchmark::State& state, double (Fixture::*run)(int32)) {
  constexpr int32 kN = 10000;
  std::vector<double> a, b;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      a.push_back(benchsupport::OnFreshFixture(run, kN));
      b.push_back(benchsupport::OnFreshFixture(run, 2 * kN));
    }
  }
  if (!benchsupport::AllMeasured({&a, &b})) {
    state.SkipWithError("the plug-in did not load or a round failed");
    return;
  }
  const double small = benchsupport::Median(a), large = benchsupport::Median(b);
  state.counters["ratio_2n_over_n"] = small > 0 ? large / small : 0;
  state.counters["ms_n"] = small * 1e3;
  state.counters["ms_2n"] = large * 1e3;
}

void BM_DuplicateNamedSwatches(benchmark::State& state) { RatioOfDoubling(state, &Fixture::Duplicate); }
BENCHMARK(BM_DuplicateNamedSwatches)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenameSwatchesToOneName(benchmark::State& state) { RatioOfDoubling(state, &Fixture::Rename); }
BENCHMARK(BM_RenameSwatchesToOneName)->Iterations(1)->Unit(benchmark::kMillisecond);

const benchsupport::RegisterStep kDuplicateStep("BM_DuplicateNamedSwatches",
                                                [](int32 n) { return benchsupport::OnFixture(&Fixture::Duplicate, n); });
const benchsupport::RegisterStep kRenameStep("BM_RenameSwatchesToOneName",
                                             [](int32 n) { return benchsupport::OnFixture(&Fixture::Rename, n); });

}  // namespace
