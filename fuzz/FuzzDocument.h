// A new document's database for one fuzz input, with its workspace's swatch and ink
// lists; everything is let go and the database deleted when it goes.
#pragma once
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/InterfacePtr.h"

class FuzzDocument {
 public:
  FuzzDocument() : db(DBUtils::CreateDataBase(2, kTrue)) {
    if (!db || db->CreateNew(0) != kSuccess || db->NewUID(kDocBoss) == kInvalidUID) return;
    document.reset(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    ws = document ? document->GetDocWorkSpace() : UIDRef::gNull;
    if (ws.GetUID() == kInvalidUID) return;
    swatches.reset(static_cast<ISwatchList*>(db->Instantiate(ws.GetUID(), kSwatchListIID)));
    inks.reset(static_cast<IInkList*>(db->Instantiate(ws.GetUID(), kInkListIID)));
  }
  ~FuzzDocument() {
    inks.reset();
    swatches.reset();
    document.reset();
    ErrorUtils::RvClearGlobalError();
    if (db) DBUtils::DeleteDataBase(db);
  }
  FuzzDocument(const FuzzDocument&) = delete;
  FuzzDocument& operator=(const FuzzDocument&) = delete;

  // The document and both lists are there.
  explicit operator bool() const { return document && swatches && inks; }

  IDataBase* db;
  InterfacePtr<IDocument> document;
  UIDRef ws = UIDRef::gNull;
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<IInkList> inks;
};
