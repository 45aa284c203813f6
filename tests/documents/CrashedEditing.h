// A document edited by a session that then crashes: made and saved first, then opened,
// registered for recovery, changed and mini-saved by a process that ends without saving.
#pragma once
#include "DocumentFixture.h"
#include "RecoveryTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "vellora/CmdUtils.h"

namespace recoverytest {

inline ErrorCode ProcessStartRecovery() {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kStartRecoveryCmdBoss));
  if (!command) return kFailure;
  return CmdUtils::ProcessCommand(command.get());
}

// A new document with its content manager saved as `file`; the UID bound it was saved
// with, 0 when it could not be made.
inline uint32 SaveNewDocument(const fs::path& file) {
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  uint32 bound = 0;
  if (db->CreateNew(0) == kSuccess && db->NewUID(kDocBoss) != kInvalidUID) {
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
    const bool made = access && access->CreateContentMgr(db);
    access.reset();
    if (made && db->SaveAs(VlFile(file), kFalse) == kSuccess) bound = db->GetUIDBound();
  }
  DBUtils::DeleteDataBase(db);
  return bound;
}

// Run by the process that then crashes: opens `file` as the document list keeps its
// documents (inside one transaction), registers it for recovery, makes `changes` new
// objects, mini-saves, and runs this session's start-up recovery, which finds the open
// document. 0 when all of it worked, else the step that failed.
inline int EditAndMiniSave(const fs::path& file, int changes) {
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  if (db->Open(VlFile(file), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) return 1;
  if (db->BeginTransaction() != kSuccess) return 1;
  auto* document = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!document || !list) return 2;
  DocumentList::From(list.get())->RegisterOpenDoc(document);
  InterfacePtr<IRecoveryList> recovery = SessionRecoveryList();
  recovery->AddDocument(document, kInvalidClass);
  for (int i = 0; i < changes; ++i) db->NewUID(kDocWorkspaceBoss);
  db->SetModified(kTrue);
  // The mini-save: recovery data written, and the entry told where it is.
  if (db->WriteRecoveryData() != kSuccess || db->GetStorageKind() == IDataBase::kStorageNone) return 3;
  recovery->UpdateDocument(document);
  return ProcessStartRecovery() == kSuccess ? 0 : 4;
}

}  // namespace recoverytest
