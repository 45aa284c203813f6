// The global error reports of failed saves, creations and adoptions.
#include "DocumentSaveErrors.h"

#include "documents/IDBErrorInfo.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ObjectModel.h"

namespace {

InterfacePtr<IDBErrorInfo> NewErrorInfo() {
  return InterfacePtr<IDBErrorInfo>(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
}

void SetWith(ErrorCode code, IDBErrorInfo* info) { ErrorUtils::RvSetGlobalErrorCode(code, nullptr, info); }

}  // namespace

bool IsCancelledRecord(const IDataBase* db) {
  const DBErrorRecord* record = db ? db->GetErrorRecord() : nullptr;
  return record && record->fState == DBErrorRecord::kCancelled;
}

void ReportFromDataBase(ErrorCode code, IDataBase* db) {
  if (IsCancelledRecord(db)) {
    ErrorUtils::RvSetGlobalErrorCode(kCancel);
  } else {
    InterfacePtr<IDBErrorInfo> info(NewErrorInfo());
    if (info) info->InitFromDataBase(db);
    SetWith(code, info.get());
  }
  if (db) db->ClearErrorRecord();
}

void ReportFromDocument(ErrorCode code, IDocument* document) {
  IDataBase* db = document ? ::GetDataBase(document) : nullptr;
  if (IsCancelledRecord(db)) {
    ErrorUtils::RvSetGlobalErrorCode(kCancel);
  } else {
    InterfacePtr<IDBErrorInfo> info(NewErrorInfo());
    if (info) info->InitFromDocument(document);
    SetWith(code, info.get());
  }
  if (db) db->ClearErrorRecord();
}

void ReportFromFile(ErrorCode code, const VlFile* file) {
  if (!file) {
    ErrorUtils::RvSetGlobalErrorCode(code);
    return;
  }
  InterfacePtr<IDBErrorInfo> info(NewErrorInfo());
  if (info) info->InitFromFile(file);
  SetWith(code, info.get());
}

void ReportWithInfoCode(ErrorCode code, int32 infoCode) {
  InterfacePtr<IDBErrorInfo> info(NewErrorInfo());
  if (info) info->SetErrorCode(infoCode);
  SetWith(code, info.get());
}
