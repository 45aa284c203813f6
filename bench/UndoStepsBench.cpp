// What undo steps cost on a document's swatch and ink lists, n = 5000 and then 2 x 5000 in
// the same run, each round a fresh document in a fresh process, timed in the thread's CPU
// time; "ratio_2n_over_n" is the larger step's over the smaller's (near 2 when a step costs
// what it changes):
//   BM_CreateUndoRedoSwatches   n swatches made one CreateSwatch (one undo step) each, then
//                               every step undone and all redone
//   BM_UndoHistoryBytes         the bytes the history keeps after n one-swatch steps, as the
//                               journal counts them
//   BM_UndoRedoOneChange        undo and redo of one new swatch in a list of 10^4 swatches
//                               over the same in a list of 10^2
//   BM_DeleteSwatchesInOneStep  n swatches, every other one of a list of 2n, deleted by one command,
//                               as `swatch N delete` does
//   BM_AddInks                  n inks added by one add-ink command (one step) each, as
//                               `ink N add` does
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  InterfacePtr<ISwatchUtils> utils;

  Fixture() {
    if (ready) utils = InterfacePtr<ISwatchUtils>(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
    ready = ready && utils;
    // Every step kept, so that undoing all and the bytes kept cover all n.
    Manager().SetUndoLimit(1 << 20);
  }
  ~Fixture() { utils.reset(); }

  static vlhost::CommandManager& Manager() { return vlhost::CommandManager::Get(); }

  static void Name(const char* prefix, int32 i, char (&name)[32]) {
    std::snprintf(name, sizeof name, "%s%08x", prefix, static_cast<unsigned>(i * 2654435761u));
  }

  // n colors as a user makes them in the new-swatch dialog, not yet swatches.
  static std::vector<InterfacePtr<IRenderingObject>> Objects(int32 n, const char* prefix) {
    std::vector<InterfacePtr<IRenderingObject>> objects;
    objects.reserve(n);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      Name(prefix, i, name);
      InterfacePtr<IRenderingObject> object(CreateObject<IRenderingObject>(kColorBoss, kRenderingObjectIID));
      object->SetSwatchName(RvString(name, RvString::kNoTranslate));
      object->SetVisibility(kTrue);
      InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kCMYKColorSpace, {0, 0, 0, (i % 100) / 100.0});
      objects.push_back(object);
    }
    return objects;
  }

  // One CreateSwatch, one undo step, each; false when one made nothing.
  bool CreateEach(const std::vector<InterfacePtr<IRenderingObject>>& objects) {
    for (const auto& object : objects)
      if (utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0) == kInvalidUID) return false;
    return true;
  }

  // n named colors in the list, made by one command each and added by one.
  UIDList Fill(int32 n) {
    UIDList made(db);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      Name("F", i, name);
      made.Append(benchsupport::Made(benchsupport::NewColorCommand(list.get(), name).get()));
    }
    benchsupport::AddSwatches(list.get(), made);
    return made;
  }

  double CreateUndoRedo(int32 n) {
    const auto objects = Objects(n, "S");
    const int32 before = list->CountSwatches();
    benchsupport::Measured step;
    if (!CreateEach(objects)) return 0;
    int32 undone = 0;
    while (Manager().CountUndoSteps(db) > 0) {
      if (Manager().Undo(db) != kSuccess) return 0;
      ++undone;
    }
    while (Manager().CountRedoSteps(db) > 0)
      if (Manager().Redo(db) != kSuccess) return 0;
    const double seconds = step.Stop();
    benchsupport::StepValues()["steps_undone"] = undone;
    return list->CountSwatches() == before + n ? seconds : 0;
  }

  // The bytes kept after n one-swatch steps.
  double HistoryBytes(int32 n) {
    return CreateEach(Objects(n, "S")) ? static_cast<double>(Manager().UndoHistoryBytes(db)) : 0;
  }

  // The same steps measured, the bytes reported beside them.
  double HistoryBytesStep(int32 n) {
    const auto objects = Objects(n, "S");
    benchsupport::Measured step;
    if (!CreateEach(objects)) return 0;
    const double seconds = step.Stop();
    benchsupport::StepValues()["bytes"] = static_cast<double>(Manager().UndoHistoryBytes(db));
    return seconds;
  }

  // kRounds undos and redos of one new swatch in a list of n others.
  static constexpr int32 kRounds = 20;
  double UndoRedoOne(int32 n) {
    Fill(n);
    if (!CreateEach(Objects(1, "S"))) return 0;
    const int32 after = list->CountSwatches();
    benchsupport::Measured step;
    for (int32 i = 0; i < kRounds; ++i)
      if (Manager().Undo(db) != kSuccess || Manager().Redo(db) != kSuccess) return 0;
    const double seconds = step.Stop();
    return list->CountSwatches() == after ? seconds : 0;
  }

  // Every other swatch of n deleted in one command.
  double Delete(int32 n) {
    const UIDList made = Fill(2 * n);
    UIDList doomed(db);
    for (int32 i = 0; i < made.Length(); i += 2) doomed.Append(made[i]);
    const int32 before = list->CountSwatches();
    InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kDeleteSwatchesCmdBoss, list.get());
    cmd->SetItemList(doomed);
    benchsupport::Measured step;
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    const double seconds = step.Stop();
    return code == kSuccess && list->CountSwatches() == before - doomed.Length() ? seconds : 0;
  }

  // n inks, one add-ink command each.
  double AddInks(int32 n) {
    InterfacePtr<IInkList> inks(list, kInkListIID);
    if (!inks) return 0;
    std::vector<InterfacePtr<ICommand>> commands;
    commands.reserve(n);
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      Name("Ink ", i, name);
      InterfacePtr<ICommand> cmd = benchsupport::ListCommand(kAddInkCmdBoss, list.get());
      InterfacePtr<IRvInkBossData>(cmd, kInkBossDataIID)->SetInkName(RvString(name, RvString::kNoTranslate));
      commands.push_back(cmd);
    }
    const int32 before = inks->CountInks();
    benchsupport::Measured step;
    for (const auto& cmd : commands)
      if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 0;
    const double seconds = step.Stop();
    return inks->CountInks() == before + n ? seconds : 0;
  }
};

constexpr int32 kN = 5000;

void BM_CreateUndoRedoSwatches(benchmark::State& state) {
  benchsupport::ReportRatio(state, &Fixture::CreateUndoRedo, kN, 2 * kN, 3);
}
BENCHMARK(BM_CreateUndoRedoSwatches)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bytes do not vary between runs: one round each.
void BM_UndoHistoryBytes(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = benchsupport::OnFreshFixture(&Fixture::HistoryBytes, kN);
    large = benchsupport::OnFreshFixture(&Fixture::HistoryBytes, 2 * kN);
  }
  if (small <= 0 || large <= 0) {
    state.SkipWithError("the plug-in did not load or a round failed");
    return;
  }
  state.counters["ratio_2n_over_n"] = large / small;
  state.counters["bytes_n"] = small;
  state.counters["bytes_2n"] = large;
}
BENCHMARK(BM_UndoHistoryBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UndoRedoOneChange(benchmark::State& state) {
  benchsupport::ReportRatio(state, &Fixture::UndoRedoOne, 100, 10000, 5, "ratio_1e4_over_1e2");
}
BENCHMARK(BM_UndoRedoOneChange)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeleteSwatchesInOneStep(benchmark::State& state) {
  benchsupport::ReportRatio(state, &Fixture::Delete, kN, 2 * kN, 3);
}
BENCHMARK(BM_DeleteSwatchesInOneStep)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AddInks(benchmark::State& state) { benchsupport::ReportRatio(state, &Fixture::AddInks, kN, 2 * kN, 3); }
BENCHMARK(BM_AddInks)->Iterations(1)->Unit(benchmark::kMillisecond);

template <double (Fixture::*Run)(int32)>
double Once(int32 n) {
  return benchsupport::OnFixture(Run, n);
}
const benchsupport::RegisterStep kSteps[] = {
    {"BM_CreateUndoRedoSwatches", Once<&Fixture::CreateUndoRedo>},
    {"BM_UndoHistoryBytes", Once<&Fixture::HistoryBytesStep>},
    {"BM_UndoRedoOneChange", Once<&Fixture::UndoRedoOne>, {100, 10000}, 2.0},
    {"BM_DeleteSwatchesInOneStep", Once<&Fixture::Delete>},
    {"BM_AddInks", Once<&Fixture::AddInks>},
};

}  // namespace
