// Phase-2 upgrade of the UI color list of content stored by older versions: content
// before 2.0 lacks the nine UI colors of default entries 27 to 35, content before 5.3
// lacks white, entry 36. Each is inserted at its index, and the document preferences that
// named a UI color by its index come to refer to it.
#include <vector>

#include "Phase2Versions.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CmdUtils.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/IBaselineGridPrefs.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/ICommand.h"
#include "vellora/IGridPrefs.h"
#include "vellora/IGuidePrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IStructureMarkPrefs.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vellora/UIDList.h"

namespace {

using phase2::At;
using phase2::IsBelow;

constexpr ImplementationID kUIColorListPhase2ConversionImpl{0x1f3d};

// Default UI color entries 27 to 35, which 2.0 added.
constexpr double kInsertedUIColors20[9][3] = {
    {0.67, 0.64, 0.71}, {0.48, 0.73, 0.85}, {1.0, 0.71, 0.42}, {0.97, 0.35, 0.42}, {0.55, 0.65, 0.42},
    {0.81, 0.51, 0.71}, {0.51, 0.81, 0.76}, {0.81, 0.81, 0.51}, {0.61, 0.87, 0.61},
};
constexpr double kWhite[3] = {1.0, 1.0, 1.0};
constexpr int32 kInsertAt20 = 27;
constexpr int32 kInsertAt53 = 36;

// The preferences whose UI color is a UID, in the order they are converted.
constexpr RvIID kUIDColorPrefs[] = {kMarginPrefsIID, kColumnPrefsIID, kGuidePrefsIID, kGridPrefsIID,
                                    kBaselineGridPrefsIID};

InterfacePtr<IUIColorPref> QueryColorPref(IDocument* document, RvIID iid) {
  IRvUnknown* found = QueryPreferences(iid, document);
  if (!found) return {};
  // Each of these interfaces is an IUIColorPref at its start.
  if (iid == kMarginPrefsIID) return InterfacePtr<IUIColorPref>(static_cast<IMarginPrefs*>(found));
  if (iid == kColumnPrefsIID) return InterfacePtr<IUIColorPref>(static_cast<IColumnPrefs*>(found));
  if (iid == kGuidePrefsIID) return InterfacePtr<IUIColorPref>(static_cast<IGuidePrefs*>(found));
  if (iid == kGridPrefsIID) return InterfacePtr<IUIColorPref>(static_cast<IGridPrefs*>(found));
  return InterfacePtr<IUIColorPref>(static_cast<IBaselineGridPrefs*>(found));
}

class UIColorListPhase2Conversion : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    // A repair whose command fails leaves no error behind: the conversion goes on.
    GlobalErrorStatePreserver preserver;
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (!p) return;
    const UIDRef root = p->GetConvertedRoot();
    IDataBase* db = root.GetDataBase();
    InterfacePtr<IRvUnknown> workspace = At<IRvUnknown>(db, root.GetUID(), kWorkspaceIID);
    InterfacePtr<IDocument> document = At<IDocument>(db, root.GetUID(), kDocumentIID);
    if (!workspace && document) workspace = At<IRvUnknown>(document->GetDocWorkSpace(), kWorkspaceIID);
    if (!workspace) return;
    // Without a recorded version nothing says the list is old.
    const phase2::StoredVersion stored = phase2::GetStoredVersion(p.get());
    if (!stored.found) return;
    if (IsBelow(stored.version, 2, 0)) UpgradeUIColorListTo20(workspace.get(), document.get());
    if (IsBelow(stored.version, 5, 3)) UpgradeUIColorListTo53(workspace.get(), document.get());
  }

 private:
  // Inserts the colors at the index: what stood there and after goes behind them.
  template <size_t N>
  static void InsertUIColors(IRvUnknown* workspace, int32 at, const double (&colors)[N][3]) {
    InterfacePtr<ISwatchList> list(workspace, kUIColorListIID);
    if (!list) return;
    UIDList after(::GetDataBase(list.get()));
    for (int32 i = at; i < list->CountSwatches(); ++i) after.Append(list->GetNthSwatch(i).GetUID());
    list->RemoveSwatches(after);
    for (const auto& rgb : colors) {
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewUIColorCmdBoss));
      InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
      InterfacePtr<IColorData> color(cmd, kColorDataIID);
      if (!cmd || !target || !color) continue;
      target->Set(list.get());
      Q7Vector<RvReal> values;
      for (double v : rgb) values.push_back(v);
      color->SetColorData(kRGBColorSpace, values);
      phase2::ProcessRepair(cmd.get());
    }
    for (UID uid : after) list->AddSwatch(uid);
  }

  // The UI color of the index; an index that names none leaves the preference as it was.
  static UID NthUIColor(int32 index, IDocument* document) {
    Utils<IUIColorUtils> utils;
    return utils ? utils->GetNthUIColor(index, document) : kInvalidUID;
  }

  static void UpgradeUIColorListTo20(IRvUnknown* workspace, IDocument* document) {
    InsertUIColors(workspace, kInsertAt20, kInsertedUIColors20);
    if (!document) return;
    for (RvIID iid : kUIDColorPrefs) {
      InterfacePtr<IUIColorPref> pref = QueryColorPref(document, iid);
      if (!pref) continue;
      int32 index = pref->GetUIColorIndex();
      if (index >= kInsertAt20) index += 9;
      const UID color = NthUIColor(index, document);
      if (color != kInvalidUID) pref->SetUIColor(color);
    }
  }

  static void UpgradeUIColorListTo53(IRvUnknown* workspace, IDocument* document) {
    const double white[1][3] = {{kWhite[0], kWhite[1], kWhite[2]}};
    InsertUIColors(workspace, kInsertAt53, white);
    if (!document) return;
    auto moved = [&](int32 index) { return NthUIColor(index >= kInsertAt53 ? index + 1 : index, document); };
    for (RvIID iid : kUIDColorPrefs) {
      InterfacePtr<IUIColorPref> pref = QueryColorPref(document, iid);
      if (!pref || pref->GetUIColorRef().GetUID() != kInvalidUID) continue;
      const UID color = moved(pref->GetUIColorIndex());
      if (color != kInvalidUID) pref->SetUIColor(color);
    }
    InterfacePtr<IStructureMarkPrefs> marks(QueryPreferences<IStructureMarkPrefs>(document));
    if (!marks || marks->GetUIColorRef().GetUID() != kInvalidUID) return;
    const UID color = moved(marks->GetUIColorIndex());
    if (color != kInvalidUID) marks->SetUIColor(UIDRef(::GetDataBase(marks.get()), color), 1);
  }
};
QUIRE_IMPLEMENTATION(UIColorListPhase2Conversion, kUIColorListPhase2ConversionImpl);

}  // namespace
