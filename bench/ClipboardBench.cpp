// The page-item clipboard on one document, n = 5000 and then 2 x 5000 items of one layer
// in the same run, each round a fresh document in a fresh process, timed in the thread's
// CPU time:
//   BM_ClipboardCopyPasteClear  the n items copied to the scrap by the copy command, the
//                               scrap pasted onto the layer by the paste command and the
//                               pasted items cleared by the clear command
//   baseline                    the same through the items' own copy, paste and delete
//                               commands, one each (a delete for the whole list)
// "ratio_2n_over_n" is the larger step's over the smaller's (near 2 when the commands cost
// what they change); "baseline_ratio" the same for the items' own commands.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataExchangeHandler.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPageItemCopyCommands.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"

namespace {

struct Fixture : benchsupport::DocumentFixture {
  UID layer = kInvalidUID;
  UIDRef root;

  Fixture() {
    if (!ready) return;
    vlhost::AddFirstSpread(db);
    vlhost::PageLocation where;
    ready = vlhost::FindPage(db, 0, where);
    if (!ready) return;
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    InterfacePtr<IHierarchy> top(spread ? spread->QueryLayer(spread->GetNumLayers() - 1) : nullptr);
    layer = top ? ::GetUID(top.get()) : kInvalidUID;
    InterfacePtr<IPageItemScrapData> scrap(Handler(), kPageItemScrapDataIID);
    if (scrap && !scrap->GetRootNode().GetUID().IsValid()) Handler()->CreateScrapRoot();
    root = scrap ? scrap->GetRootNode() : UIDRef();
    ready = layer.IsValid() && root.GetUID().IsValid();
  }

  static InterfacePtr<IDataExchangeHandler> Handler() {
    InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
    return InterfacePtr<IDataExchangeHandler>(controller ? controller->QueryCurrentScrapHandler() : nullptr);
  }

  UIDList Items(int32 n) {
    UIDList items(db);
    for (int32 i = 0; i < n; ++i) {
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
      InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
      const RvPoint at(i % 500, i / 500);
      data->Set(db, kSplineItemBoss, {at, at + RvPoint(10, 10)}, layer);
      if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return UIDList(db);
      items.Append(cmd->GetItemListReference().First());
    }
    return items;
  }

  static UIDList Run(ClassID cls, const UIDList& items, const UIDRef& target) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    data->Set(nullptr, new UIDList(items), target, nullptr);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return UIDList();
    return cmd->GetItemListReference();
  }

  double Commands(int32 n) {
    const UIDList items = Items(n);
    if (items.Length() != n) return 0;
    benchsupport::Measured step;
    const UIDList copies = Run(kCopyCmdBoss, items, root);
    const UIDList pasted = Run(kPasteCmdBoss, copies, UIDRef(db, layer));
    InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kDeleteCmdBoss));
    clear->SetItemList(pasted);
    const ErrorCode cleared = CmdUtils::ProcessCommand(clear.get());
    const double seconds = step.Stop();
    return copies.Length() == n && pasted.Length() == n && cleared == kSuccess ? seconds : 0;
  }

  // Each item's own command, processed one by one, then one delete for all.
  static UIDList Own(const UIDList& items, const UIDRef& target) {
    UIDList made(target.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IPageItemCopyCommands> item(
          static_cast<IPageItemCopyCommands*>(items.GetDataBase()->Instantiate(items.At(i), kPageItemCopyCommandsIID)));
      InterfacePtr<ICommand> cmd(
          item ? item->CreateCopyCommand(nullptr, target.GetDataBase(), target.GetUID(), nullptr, kTrue) : nullptr);
      if (!cmd || CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return UIDList();
      made.Append(cmd->GetItemListReference());
    }
    return made;
  }

  double ItemsOwn(int32 n) {
    const UIDList items = Items(n);
    if (items.Length() != n) return 0;
    benchsupport::Measured step;
    const UIDList copies = Own(items, root);
    const UIDList pasted = Own(copies, UIDRef(db, layer));
    InterfacePtr<IPageItemCopyCommands> first(pasted.IsEmpty() ? nullptr
                                                               : static_cast<IPageItemCopyCommands*>(db->Instantiate(
                                                                     pasted.First(), kPageItemCopyCommandsIID)));
    InterfacePtr<ICommand> remove(first ? first->CreateDeleteCommand(kFalse) : nullptr);
    if (!remove) return 0;
    remove->SetItemList(pasted);
    const ErrorCode removed = CmdUtils::ProcessCommand(remove.get());
    const double seconds = step.Stop();
    return copies.Length() == n && pasted.Length() == n && removed == kSuccess ? seconds : 0;
  }
};

constexpr int32 kN = 5000;

void BM_ClipboardCopyPasteClear(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::Commands, &Fixture::ItemsOwn, kN, kN / 5);
}
BENCHMARK(BM_ClipboardCopyPasteClear)->Iterations(1)->Unit(benchmark::kMillisecond);

template <double (Fixture::*Run)(int32)>
double Once(int32 n) {
  return benchsupport::OnFixture(Run, n);
}
const benchsupport::RegisterStep kSteps[] = {
    {"BM_ClipboardCopyPasteClear", Once<&Fixture::Commands>, {kN, 2 * kN}},
    {"BM_ClipboardItemsOwnCommands", Once<&Fixture::ItemsOwn>, {kN, 2 * kN}},
};

}  // namespace
