// Phase-2 repair of the ink list of content stored by older versions: spot inks after
// which no swatch is named go, the ink orders are numbered afresh, inks of content before
// 4.0 get the attributes and neutral density those versions left unset, and in later
// content a spot ink loses an alias to a process ink.
#include <vector>

#include "Phase2Versions.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "scrap/IUIDRefCount.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/ICommand.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IWorkspacePrefs.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"

namespace {

using phase2::At;
using phase2::IsBelow;

constexpr ImplementationID kInkListPhase2ConversionImpl{0x1f3c};
// Told to the signal manager before anything else.
constexpr ServiceID kInkListRepairSubSignal{0x1f24};

// ClearProcessAliases looks these up by name, so an alias is compared only with inks the list
// holds under exactly these names.
constexpr const char* kProcessInkNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// Respond first finds the swatch list and the stored version, and returns untouched if either is
// missing. It then works in a fixed order: spot inks without a swatch go, the remaining inks are
// counted, their new orders are worked out and written, and aliases are cleared last. Each later
// step uses list positions, so none may run before the deletion.
class InkListPhase2Conversion : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    // A repair whose command fails leaves no error behind: the conversion goes on.
    GlobalErrorStatePreserver preserver;
    signalMgr->RecordSubSignal(kInkListRepairSubSignal);
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (!p) return;
    const UIDRef root = p->GetConvertedRoot();
    IDataBase* db = root.GetDataBase();
    InterfacePtr<IRvUnknown> workspace = At<IRvUnknown>(db, root.GetUID(), kWorkspaceIID);
    InterfacePtr<IDocument> document = At<IDocument>(db, root.GetUID(), kDocumentIID);
    if (!workspace && !document && p->GetConvertedKind() != phase2::kConvertedListHolder) return;
    InterfacePtr<ISwatchList> swatches = At<ISwatchList>(db, root.GetUID());
    // A converted document may carry no swatch list on its root; the one on its workspace is taken
    // then.
    if (!swatches && document) swatches = At<ISwatchList>(document->GetDocWorkSpace());
    if (!swatches) return;

    const phase2::StoredVersion stored = phase2::GetStoredVersion(p.get());
    if (!stored.found) return;
    const bool early = IsBelow(stored.version, 4, 0);
    // Content of kQuirePluginID from 4.4 on needs none of this. With that plug-in, 4.2 goes on
    // with early false and 4.4 stops here, while content stored by another plug-in goes on at 4.4
    // too.
    if (!early && stored.plugin == kQuirePluginID && !IsBelow(stored.version, 4, 4)) return;

    InterfacePtr<IInkList> inks(swatches, kInkListIID);
    if (!inks) return;
    IDataBase* inkDB = ::GetDataBase(inks.get());

    // The inks are gathered first and deleted together afterwards, because a removal inside the
    // loop would shift the positions GetNthInk counts by and an ink would be skipped.
    UIDList unnamed(inkDB);
    for (int32 i = 0; i < inks->CountInks(); ++i) {
      const UID ink = inks->GetNthInk(i).GetUID();
      InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(inkDB, ink);
      // Process inks stay even when no swatch has their name.
      if (!data || data->IsProcessInk()) continue;
      if (swatches->FindSwatchByName(data->GetInkName()).GetUID() == kInvalidUID) unnamed.Append(ink);
    }
    DeleteInks(inks.get(), unnamed);

    // Counted again, since the deletion may have shortened the list.
    const int32 n = inks->CountInks();
    // All orders are worked out before the first SetInkOrder: the sort behind them reads the
    // stored orders, and half-written ones would change its outcome.
    const std::vector<int32> orders = NewOrders(inks.get(), inkDB, n);

    InterfacePtr<IWorkspacePrefs> prefs(swatches, kWorkspacePrefsIID);
    // Orders and attributes are written only for a document; a bare workspace still has its
    // aliases cleared below.
    if (prefs && document && n > 0) {
      Utils<IPrivateSwatchUtils> utils;
      for (int32 i = 0; i < n; ++i) {
        InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(inks->GetNthInk(i));
        if (!data) continue;
        data->SetInkOrder(orders[static_cast<size_t>(i)]);
        if (!early || data->IsProcessInk()) continue;
        // A value at or under the tolerance counts as never set and takes the workspace's default;
        // a larger one is kept.
        if (data->GetInkReal2() <= kColorTolerance) data->SetInkReal2(prefs->GetDefaultInkReal2());
        if (data->GetInkReal3() <= kColorTolerance) data->SetInkReal3(prefs->GetDefaultInkReal3());
        const UIDRef swatch = swatches->FindSwatchByName(data->GetInkName());
        // Only a density clearly below zero counts as unset, so a stored 0 is kept. The new value
        // comes from the swatch's color, hence the need for a swatch.
        if (data->GetNeutralDensity() >= -kColorTolerance || swatch.GetUID() == kInvalidUID) continue;
        InterfacePtr<IColorData> color = At<IColorData>(swatch);
        if (color && utils)
          data->SetNeutralDensity(
              utils->GetNeutralDensity(document.get(), inks.get(), color->GetColorSpace(), color->GetComponents()));
      }
    }

    if (!early && n > 0) ClearProcessAliases(inks.get(), inkDB, n);
  }

 private:
  // List positions when any ink has no order, else the places of the present orders.
  static std::vector<int32> NewOrders(IInkList* inks, IDataBase* db, int32 n) {
    std::vector<int32> orders(static_cast<size_t>(n), -1);
    bool unordered = false;
    for (int32 i = 0; i < n && !unordered; ++i) {
      InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(db, inks->GetNthInk(i).GetUID());
      // One ink of order -1 settles it and ends the loop; an ink whose data cannot be opened has
      // no say.
      unordered = data && data->GetInkOrder() == -1;
    }
    // Flags of 0 filter nothing out, so each listed ink has a place in the sorted list. Orders 5,
    // 2, 9 at positions 0, 1, 2 sort as ink 1, ink 0, ink 2 and become 1, 0, 2. Equal orders keep
    // their list order, as the sort is stable.
    const UIDList sorted = unordered ? UIDList() : inks->GetSortedFilteredInks(0);
    for (int32 i = 0; i < n; ++i)
      orders[static_cast<size_t>(i)] = unordered ? i : sorted.Location(inks->GetNthInk(i).GetUID());
    return orders;
  }

  static void ClearProcessAliases(IInkList* inks, IDataBase* db, int32 n) {
    std::vector<UID> process;
    for (const char* name : kProcessInkNames) {
      const UID uid = inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
      if (uid != kInvalidUID) process.push_back(uid);
    }
    for (int32 i = 0; i < n; ++i) {
      InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(db, inks->GetNthInk(i).GetUID());
      if (!data || data->IsProcessInk()) continue;
      const UID alias = data->GetAliasInkUID();
      if (alias == kInvalidUID) continue;
      // Only an alias to one of the found process inks is dropped; an alias to another spot ink
      // stays.
      for (UID p : process)
        if (alias == p) data->SetAliasInkUID(kInvalidUID);
    }
  }

  static void DeleteInks(IInkList* inkList, const UIDList& inks) {
    if (inks.Length() == 0) return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteInkCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!cmd || !target) return;
    IDataBase* db = inks.GetDataBase();
    // InkList::RemoveInk takes an entry out only when its count reaches 0, so a count of 5 is cut
    // to 1 and a single removal is then enough. Counts of 0 and 1 are left alone.
    for (UID ink : inks)
      // In one step: a stored count may be near the top of its range.
      if (InterfacePtr<IUIDRefCount> count = At<IUIDRefCount>(db, ink, kInkRefCountIID))
        if (count->GetCount() >= 2) count->SetCount(1);
    target->Set(inkList);
    cmd->SetItemList(inks);
    phase2::ProcessRepair(cmd.get());
  }
};
QUIRE_IMPLEMENTATION(InkListPhase2Conversion, kInkListPhase2ConversionImpl);

}  // namespace
