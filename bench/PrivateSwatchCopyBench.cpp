// Loading n named colors, each with a tint, from one document into another holding n
// others, by one CopySwatches call as the session's load line makes it (one transfer, one
// undo step), n = 2000 and then 2n in the same run, timed in the thread's CPU time. The
// counter "ratio_2n_over_n" is the larger load's time over the smaller's (near 2 when no
// step walks a list per swatch); "ratio_at_1000" is the same at n = 1000; "baseline_ratio"
// is the same for making and adding the colors and tints directly, a new-color and an
// add-swatches command each in one outer sequence, as the copy makes every one of them.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchSupport.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace {

struct Document {
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  InterfacePtr<ISwatchList> list;

  Document() { list = benchsupport::NewDocument(db, document); }
  ~Document() {
    list = InterfacePtr<ISwatchList>();
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
};

// A named CMYK color made by one command, not yet in the list.
UID NewColor(ISwatchList* list, const char* name, int32 i) {
  InterfacePtr<ICommand> one = benchsupport::NewColorCommand(list, name);
  InterfacePtr<IColorData>(one, kColorDataIID)->SetColorData(kCMYKColorSpace, {0.01 * (i % 100), 0.5, 0.25, 0});
  return benchsupport::Made(one.get());
}

// A tint of base made by one command, not yet in the list.
UID NewTint(ISwatchList* list, UID base, RvReal percent) {
  InterfacePtr<ICommand> one = benchsupport::ListCommand(kNewColorCmdBoss, list);
  InterfacePtr<IPersistUIDData>(one, kBaseUIDDataIID)->SetUID(base);
  InterfacePtr<IColorOverrides>(one, kColorOverridesIID)->SetTint(percent);
  return benchsupport::Made(one.get());
}

struct Fixture {
  vlhost::Host host;
  bool ready = false;

  Fixture() { ready = benchsupport::LoadPlugIn(host); }

  // The first copy between two documents sets up what later ones use; not timed.
  void WarmUp() { Copy(16); }

  // n named colors and a tint of each, in one list; the colors and tints in list order.
  static UIDList Fill(Document& doc, int32 n, unsigned seed, bool tints) {
    UIDList made(doc.db);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "S%08x", static_cast<unsigned>(i * 2654435761u + seed));
      const UID color = NewColor(doc.list.get(), name, i);
      made.Append(color);
      if (tints) made.Append(NewTint(doc.list.get(), color, 10 + i % 80));
    }
    benchsupport::AddSwatches(doc.list.get(), made);
    return made;
  }

  // CPU seconds for loading n colors with their tints into a target holding n others.
  double Copy(int32 n) {
    Document source, target;
    const UIDList items = Fill(source, n, 0, true);
    Fill(target, n, 7, false);
    InterfacePtr<IPrivateSwatchCommands> commands(
        static_cast<IPrivateSwatchCommands*>(UtilsBoss::QueryUtils(kPrivateSwatchCommandsIID)));
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    if (!commands || !map) return 0;
    UIDList made(target.db);
    benchsupport::Measured step;
    map->BeginTransfer(source.db, target.db);
    const ErrorCode code = commands->CopySwatches(items, target.list.get(), RvString("", RvString::kNoTranslate), &made,
                                                  0, kLoadSwatchCopy, kTrue, kResolveBaseColorsSilently);
    map->EndTransfer();
    const double seconds = step.Stop();
    if (code != kSuccess || made.Length() != 2 * n) {
      std::fprintf(stderr, "the load answered %d with %d of %d swatches\n", static_cast<int>(code), made.Length(), 2 * n);
      return 0;
    }
    return seconds;
  }

  // CPU seconds for making and adding n colors and a tint of each to a target holding n
  // others, one command each, as the load does.
  double Baseline(int32 n) {
    Document target;
    Fill(target, n, 7, false);
    const double start = benchsupport::CpuSeconds();
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "C%08x", static_cast<unsigned>(i * 2654435761u));
      const UID color = NewColor(target.list.get(), name, i);
      benchsupport::AddSwatches(target.list.get(), UIDList(target.db, color));
      benchsupport::AddSwatches(target.list.get(), UIDList(target.db, NewTint(target.list.get(), color, 10 + i % 80)));
    }
    CmdUtils::EndCommandSequence(outer);
    return benchsupport::CpuSeconds() - start;
  }
};

void BM_LoadSwatchesWithTintsIntoAnotherDocument(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::Copy, &Fixture::Baseline, 2000, 1000);
}
BENCHMARK(BM_LoadSwatchesWithTintsIntoAnotherDocument)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kLoadStep("BM_LoadSwatchesWithTintsIntoAnotherDocument",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::Copy, n); },
                                           {2000, 4000}, 2.2);

}  // namespace
