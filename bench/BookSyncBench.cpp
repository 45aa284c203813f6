// A book synchronising n named swatches of its style source (every fifth a spot color, every
// fifth a tint of the color before it, the rest process colors) into a new document, as
// `book N sync M` does (one SynchronizeBookDocument: one undo step), n = 1000 and then 2n in
// the same run, timed in the thread's CPU time. The counter "ratio_2n_over_n" is the larger
// run's time over the smaller's (near 2 when no step walks a list per swatch);
// "baseline_ratio" is the same for making and adding as many colors in the target directly,
// one new-color and one add-swatches command each in one outer sequence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "documents/IDocumentList.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Books.h"

namespace {

// A new document as the session makes it, held by the document list.
IDocument* NewFullDocument(InterfacePtr<ISwatchList>& list) {
  Utils<IDocOpenUtils> opener;
  if (!opener) return nullptr;
  InterfacePtr<ICommand> command(opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0));
  if (!command || CmdUtils::ProcessCommand(command.get()) != kSuccess) return nullptr;
  const UIDRef made = command->GetItemListReference().GetRef(0);
  InterfacePtr<IDocument> document(
      static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), kDocumentIID)));
  if (!document) return nullptr;
  const UIDRef workspace = document->GetDocWorkSpace();
  list = InterfacePtr<ISwatchList>(
      static_cast<ISwatchList*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kSwatchListIID)));
  return document.get();  // the list holds it
}

UID NewColor(ISwatchList* list, const char* name, int32 i, bool spot) {
  InterfacePtr<ICommand> one = benchsupport::NewColorCommand(list, name);
  InterfacePtr<IColorData>(one, kColorDataIID)->SetColorData(kCMYKColorSpace, {0.01 * (i % 100), 0.5, 0.25, 0});
  if (spot) InterfacePtr<IInkData>(one, kInkDataIID)->SetColorModel(kSpotColorModel);
  return benchsupport::Made(one.get());
}

UID NewTint(ISwatchList* list, UID base, RvReal percent) {
  InterfacePtr<ICommand> one = benchsupport::ListCommand(kNewColorCmdBoss, list);
  InterfacePtr<IPersistUIDData>(one, kBaseUIDDataIID)->SetUID(base);
  InterfacePtr<IColorOverrides>(one, kColorOverridesIID)->SetTint(percent);
  return benchsupport::Made(one.get());
}

struct Fixture {
  vlhost::Host host;
  bool ready = false;
  std::filesystem::path file;

  Fixture() {
    ready = benchsupport::LoadPlugIn(host);
    file = std::filesystem::temp_directory_path() / ("vellora-booksync-" + std::to_string(getpid()) + ".vldoc");
  }
  ~Fixture() {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    if (list) list->CloseAllDocs();
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }

  // n named swatches of the kinds above, in one list.
  static void Fill(ISwatchList* list, int32 n, const char* prefix) {
    UIDList made(::GetDataBase(list));
    UID color = kInvalidUID;
    for (int32 i = 0; i < n; ++i) {
      if (i % 5 == 4) {
        made.Append(NewTint(list, color, 10 + i % 80));
        continue;
      }
      char name[32];
      std::snprintf(name, sizeof name, "%s%08x", prefix, static_cast<unsigned>(i * 2654435761u));
      color = NewColor(list, name, i, i % 5 == 0);
      made.Append(color);
    }
    benchsupport::AddSwatches(list, made);
  }

  // CPU seconds for synchronising a style source of n swatches into a new document.
  double Sync(int32 n) {
    InterfacePtr<ISwatchList> sourceList, targetList;
    IDocument* source = NewFullDocument(sourceList);
    IDocument* target = NewFullDocument(targetList);
    if (!source || !target || !sourceList || !targetList) return 0;
    Fill(sourceList.get(), n, "S");
    if (::GetDataBase(source)->SaveAs(VlFile(file), kFalse) != kSuccess) return 0;
    const int32 before = targetList->CountNamedSwatches();
    benchsupport::Measured step;
    const ErrorCode code = vlhost::SynchronizeBookDocument(VlFile(file), target);
    const double seconds = step.Stop();
    const int32 added = targetList->CountNamedSwatches() - before;
    if (code != kSuccess || added != n) {
      std::fprintf(stderr, "the synchronisation answered %d with %d of %d swatches\n", static_cast<int>(code), added,
                   n);
      return 0;
    }
    return seconds;
  }

  // CPU seconds for making and adding n colors to a new document, one command each.
  double Baseline(int32 n) {
    InterfacePtr<ISwatchList> targetList;
    if (!NewFullDocument(targetList) || !targetList) return 0;
    const double start = benchsupport::CpuSeconds();
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "C%08x", static_cast<unsigned>(i * 2654435761u));
      const UID color = NewColor(targetList.get(), name, i, i % 5 == 0);
      benchsupport::AddSwatches(targetList.get(), UIDList(::GetDataBase(targetList.get()), color));
    }
    CmdUtils::EndCommandSequence(outer);
    return benchsupport::CpuSeconds() - start;
  }
};

void BM_SyncBookSwatchesIntoANewDocument(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::Sync, &Fixture::Baseline, 1000, 500);
}
BENCHMARK(BM_SyncBookSwatchesIntoANewDocument)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kSyncStep("BM_SyncBookSwatchesIntoANewDocument",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::Sync, n); },
                                           {1000, 2000}, 2.2);

}  // namespace
