// The swatch utilities the color data model calls: base chains, the list serving a
// database, names and reserved swatches, and deleting swatches through the list's
// delete command.
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "color/SwatchNames.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

constexpr ImplementationID kSwatchUtilsImpl{0x16108};

ISwatchList* QuerySessionSwatchList() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return nullptr;
  InterfacePtr<ITargetSwatchList> target(workspace, kTargetSwatchListIID);
  if (target)
    if (ISwatchList* list = target->GetTargetSwatchList()) return list;
  return static_cast<ISwatchList*>(workspace->QueryInterface(kSwatchListIID));
}

class SwatchUtilsImpl : public CRvUnknown<ISwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // Which swatches objects use is the usage utilities' to say; until they come, every
  // swatch counts as used, so that nothing is taken for unused.
  void GetUsedAndUnusedSwatches(IDataBase* db, UIDList* used, UIDList*, intptr_t, bool16, int32) override {
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    if (!list || !used) return;
    for (int32 i = 0; i < list->CountSwatches(); ++i) used->Append(list->GetNthSwatch(i).GetUID());
  }

  ErrorCode DeleteSwatches(UIDList* swatches) override {
    if (!swatches || swatches->IsEmpty()) {
      ErrorUtils::RvSetGlobalErrorCode(kNoDeletableSwatchesError);
      return kNoDeletableSwatchesError;
    }
    InterfacePtr<ISwatchList> list(QuerySwatchList(swatches->GetDataBase()));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!list || !cmd || !target) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kFailure;
    }
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    target->Set(list.get());
    cmd->SetItemList(*swatches);
    CmdUtils::ProcessCommand(cmd.get());
    return CmdUtils::EndCommandSequence(sequence);
  }

  bool16 IsDerivedSwatch(const UIDRef& swatch) override {
    const UID root = RootOf(swatch.GetDataBase(), swatch.GetUID());
    return root != kInvalidUID && root != swatch.GetUID() ? kTrue : kFalse;
  }

  UID GetBaseSwatchUID(const UIDRef& swatch) override { return BaseOf(swatch.GetDataBase(), swatch.GetUID()); }

  ISwatchList* QuerySwatchList(IDataBase* db) override {
    if (!db) return QuerySessionSwatchList();
    const UID root = db->GetRootUID();
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(root, kDocumentIID)));
    if (document) {
      const UIDRef workspace = document->GetDocWorkSpace();
      if (IDataBase* wdb = workspace.GetDataBase())
        return static_cast<ISwatchList*>(wdb->Instantiate(workspace.GetUID(), kSwatchListIID));
      return nullptr;
    }
    if (auto* own = static_cast<ISwatchList*>(db->Instantiate(root, kSwatchListIID))) return own;
    return QuerySessionSwatchList();
  }

  RvString GetSwatchName(IDataBase* db, const UID& swatch) override { return SwatchName(db, swatch); }

  bool16 IsReservedSwatch(IDataBase* db, const UID& swatch) override {
    if (!db || swatch == kInvalidUID) return kFalse;
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    if (list && (swatch == list->GetNoneSwatchUID() || swatch == list->GetBlackSwatchUID() ||
                 swatch == list->GetPaperSwatchUID() || swatch == list->GetRegistrationSwatchUID()))
      return kTrue;
    InterfacePtr<IColorOverrides> overrides(static_cast<IColorOverrides*>(db->Instantiate(swatch, kColorOverridesIID)));
    if (!overrides) return kFalse;
    const int32 type = overrides->GetColorType();
    return type != kNormalColorType && type != kMixedInkGroupColorType ? kTrue : kFalse;
  }

  UID GetNoneSwatchUID(IDataBase* db) override {
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    return list ? list->GetNoneSwatchUID() : kInvalidUID;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SwatchUtilsImpl, kSwatchUtilsImpl);
