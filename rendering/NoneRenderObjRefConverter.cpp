// The converter of references to the None swatch: a reference becomes the None swatch the
// target's list already holds, never a copy of the source's; only a list without one may
// receive a duplicate, and only when copying is allowed.
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/HostIDs.h"
#include "vellora/IDataBase.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/ISession.h"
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
    Utils<ISwatchUtils> utils;
    if (!utils) return kInvalidUID;
    const UIDList made = utils->DuplicateSwatches(UIDList(sourceDB, source), list.get(), kFalse, kFalse, kTrue, 0,
                                                  RvString(""), kFalse, kFalse, 0);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(NoneRenderObjRefConverter, kNoneRenderObjRefConverterImpl);
