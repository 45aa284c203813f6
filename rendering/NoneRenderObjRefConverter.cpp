// The converter of references to the None swatch: a reference becomes the None swatch the
// target's list already holds, never a copy of the source's; only a list without one may
// receive one, and only when copying is allowed.
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kNoneRenderObjRefConverterImpl{0x1f31};

// The list that receives the reference: the document's, else the session workspace's
// target list or its own.
InterfacePtr<ISwatchList> QueryDestinationList(IDataBase* db) {
  if (!db) return InterfacePtr<ISwatchList>();
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  if (document) {
    const UIDRef ws = document->GetDocWorkSpace();
    InterfacePtr<IRvUnknown> workspace(ws.GetDataBase() && ws.GetUID() != kInvalidUID
                                           ? ws.GetDataBase()->Instantiate(ws.GetUID(), kWorkspaceIID)
                                           : nullptr);
    return InterfacePtr<ISwatchList>(workspace, kSwatchListIID);
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<ITargetSwatchList> target(workspace, kTargetSwatchListIID);
  if (ISwatchList* list = target ? target->GetTargetSwatchList() : nullptr) return InterfacePtr<ISwatchList>(list);
  return InterfacePtr<ISwatchList>(workspace, kSwatchListIID);
}

class NoneRenderObjRefConverter : public IReferenceConverter {
 public:
  explicit NoneRenderObjRefConverter(IRvUnknown* boss) : fBoss(boss) {}
  virtual ~NoneRenderObjRefConverter() = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  bool16 CanConvert(const ClassID& cls) override { return cls == kNoneSwatchBoss ? kTrue : kFalse; }
  UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context) override {
    return Convert(sourceDB, source, targetDB, context, true);
  }
  bool16 AlwaysConvert() override { return kFalse; }
  UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) override {
    return Convert(sourceDB, source, targetDB, nullptr, false);
  }

 private:
  static UID Convert(IDataBase* sourceDB, UID source, IDataBase* targetDB, IRvUnknown* context, bool copying) {
    InterfacePtr<ISwatchList> list = QueryDestinationList(targetDB);
    if (!list) {
      if (!copying) return kInvalidUID;
      Utils<IScrapUtils> scrap;
      return scrap ? scrap->CopyPersistentObject(UIDRef(sourceDB, source), targetDB, context) : kInvalidUID;
    }
    const UID none = list->GetNoneSwatchUID();
    if (sourceDB == targetDB || none != kInvalidUID || !copying) return none;
    return MakeListsNone(list.get());
  }

  // The list's own None swatch, made and listed in one step. A duplicate of the source's
  // would not do: resolving it against the list drops a named None, and an unnamed copy
  // is not found as the list's None, so every later conversion would copy again.
  static UID MakeListsNone(ISwatchList* list) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(RvString("New None Swatch", RvString::kDontTranslateDuringCall));
    UID made = kInvalidUID;
    InterfacePtr<ICommand> make(CommandOn(kNewNoneSwatchCmdBoss, list));
    if (make && CmdUtils::ProcessCommand(make.get()) == kSuccess && make->GetItemList() &&
        make->GetItemList()->Length() > 0) {
      InterfacePtr<ICommand> add(CommandOn(kAddSwatchesCmdBoss, list));
      if (add) {
        add->SetItemList(*make->GetItemList());
        if (CmdUtils::ProcessCommand(add.get()) == kSuccess) made = make->GetItemList()->First();
      }
    }
    // A step that failed without saying why still ends the sequence as failed.
    if (made == kInvalidUID && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    if (CmdUtils::EndCommandSequence(sequence) != kSuccess) return kInvalidUID;
    return made;
  }

  static InterfacePtr<ICommand> CommandOn(ClassID cls, ISwatchList* list) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (target) target->Set(list);
    return cmd;
  }

  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(NoneRenderObjRefConverter, kNoneRenderObjRefConverterImpl);
