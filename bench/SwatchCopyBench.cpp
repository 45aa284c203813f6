// Copying n named colors of one document into another, one CopySwatchToDatabase each in
// one transfer and one undo step, n = 2000 and then 2n in the same run, timed in the
// thread's CPU time. Each copy resolves its name in the target list and takes a free name
// there; the counter "ratio_2n_over_n" is the larger copy's time over the smaller's (near 2
// when no copy walks the list); "ratio_at_1000" is the same at n = 1000; "baseline_ratio"
// is the same for making and adding the colors directly, a new-color and an add-swatches
// command each in one outer sequence, which every copy runs too: the list's undo image, the
// whole list written at each add, grows with the list on both paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "color/IColorData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr RvIID kWorkspaceIID{0x2201};

struct Document {
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  InterfacePtr<ISwatchList> list;
  InterfacePtr<IRvUnknown> owner;

  Document() {
    list = benchsupport::NewDocument(db, document);
    owner = InterfacePtr<IRvUnknown>(db->Instantiate(document->GetDocWorkSpace().GetUID(), kWorkspaceIID));
  }
  ~Document() {
    owner = InterfacePtr<IRvUnknown>();
    list = InterfacePtr<ISwatchList>();
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
};

struct Fixture {
  vlhost::Host host;
  bool ready = false;

  Fixture() { ready = benchsupport::LoadPlugIn(host); }

  // A session's first copy between two documents sets up what every later copy uses (about
  // 75 ms here); a user's session copies many times, so that is not timed.
  void WarmUp() { Copy(16); }

  // n named CMYK colors, each made by one command, added by one.
  static UIDList Fill(Document& doc, int32 n, unsigned seed) {
    UIDList made(doc.db);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "S%08x", static_cast<unsigned>(i * 2654435761u + seed));
      InterfacePtr<ICommand> one = benchsupport::NewColorCommand(doc.list.get(), name);
      InterfacePtr<IColorData>(one, kColorDataIID)->SetColorData(kCMYKColorSpace, {0.01 * (i % 100), 0.5, 0.25, 0});
      made.Append(benchsupport::Made(one.get()));
    }
    benchsupport::AddSwatches(doc.list.get(), made);
    return made;
  }

  // CPU seconds for copying n swatches into a target holding n others.
  double Copy(int32 n) {
    Document source, target;
    const UIDList items = Fill(source, n, 0);
    Fill(target, n, 7);
    InterfacePtr<ISwatchUtils> utils(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    benchsupport::Measured step;
    // As the session's copy line does: one transfer, one undo step.
    map->BeginTransfer(source.db, target.db);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    int32 made = 0;
    for (UID uid : items)
      made += utils->CopySwatchToDatabase(UIDRef(source.db, uid), target.owner.get(), kTrue, kFalse, 0).GetUID() !=
              kInvalidUID;
    CmdUtils::EndCommandSequence(sequence);
    map->EndTransfer();
    const double seconds = step.Stop();
    benchmark::DoNotOptimize(made);
    if (made != n) std::fprintf(stderr, "only %d of %d copies made\n", made, n);
    return seconds;
  }

  // CPU seconds for making and adding n colors to a target holding n others, one command
  // each, as the copies do.
  double Baseline(int32 n) {
    Document target;
    Fill(target, n, 7);
    const double start = benchsupport::CpuSeconds();
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "C%08x", static_cast<unsigned>(i * 2654435761u));
      ICommandSequence* one = CmdUtils::BeginCommandSequence();
      const UID made = benchsupport::Made(benchsupport::NewColorCommand(target.list.get(), name).get());
      benchsupport::AddSwatches(target.list.get(), UIDList(target.db, made));
      CmdUtils::EndCommandSequence(one);
    }
    CmdUtils::EndCommandSequence(outer);
    return benchsupport::CpuSeconds() - start;
  }
};

// A very large list, and for comparison one of half that.
void BM_CopySwatchesIntoAnotherDocument(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::Copy, &Fixture::Baseline, 2000, 1000);
}
BENCHMARK(BM_CopySwatchesIntoAnotherDocument)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kCopyStep("BM_CopySwatchesIntoAnotherDocument",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::Copy, n); });

}  // namespace
