// New documents: made by the document list, laid out by the host, announced to the
// responders of the after-new-document signal (the watermark takes the session's there).
#include "NewDocument.h"

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentSignalData.h"
#include "vellora/DBUtils.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Render.h"

namespace vlapp {
namespace {
constexpr ClassID kDocBoss{0xe01};
constexpr int32 kUndoSupported = 1;
constexpr ServiceID kAfterNewDocSignal{0xe0c};
}  // namespace

IDocument* MakeNewDocument(IDocumentList* list) {
  if (!list) return nullptr;
  IDocument* document = list->NewDoc(kDocBoss, 0, nullptr, kUndoSupported);
  if (!document) return nullptr;
  IDataBase* db = GetDataBase(document);
  vlhost::AddFirstSpread(db);
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
  if (signal && data) {
    data->Set(nullptr, VlFile(), GetUIDRef(document), Q7::kSuppressUI);
    signal->Signal(kAfterNewDocSignal, ISignalMgr::kCallAll);
  }
  // What the application did to set the document up is no change of the user's.
  if (db) db->SetModified(kFalse);
  return document;
}

}  // namespace vlapp
