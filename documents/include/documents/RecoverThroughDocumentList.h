// The recovery of one document through the document list, for the handlers of the host's
// recover-document command (the plug-in's own and the command line's): both run these
// same steps, so that neither can bind a document to a file it does not lock or call a
// document recovered that got nothing back.
#pragma once
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "documents/IRvLockFile.h"
#include "documents/IRvLockFileFactory.h"
#include "vellora/CAlert.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/MFileUtility.h"
#include "vellora/UIDList.h"
#include "vellora/ISession.h"

namespace recoversteps {

// The open that gave up because another process holds the file's lock.
constexpr ErrorCode kInUseOpenError = 0x16301;
constexpr int16 kShowRecovered = 1;
constexpr int16 kNothingRecovered = 0;

inline ErrorCode Fail(ErrorCode code, const char* message = nullptr) {
  if (message) {
    const RvString text(message, RvString::kNoTranslate);
    ErrorUtils::RvSetGlobalErrorCode(code, &text);
  } else {
    ErrorUtils::RvSetGlobalErrorCode(code);
  }
  return code;
}

inline ErrorCode FailWith(ErrorCode code, const RvString& message) {
  ErrorUtils::RvSetGlobalErrorCode(code, &message);
  return code;
}

inline bool Exists(const VlFile& file) { return !file.IsEmpty() && MFileUtility(file).FileExists(); }

// Whether another process holds the file's lock now.
inline bool HeldElsewhere(const VlFile& file) {
  Utils<IRvLockFileFactory> factory;
  InterfacePtr<IRvLockFile> lock(factory ? factory->CreateLockFile() : nullptr);
  if (!lock) return false;
  lock->Init(file);
  if (!lock->Lock()) return true;
  lock->Unlock(kTrue);
  return false;
}

inline RvString InUseMessage(const VlFile& file) {
  const std::string text = "\"" + file.GetFileName() + "\" was not recovered: another process has it open. " +
                           "Its recovery data is kept for the next start.";
  return RvString(text.c_str(), RvString::kNoTranslate);
}

// What stands where an untitled entry's recovery data should be but is no recovery data
// (a document file, a folder) is not this program's to delete: it is moved aside, never
// over another file, as unreadable recovery data is, and the message names where it went.
inline ErrorCode SetAsideNotRecoveryData(const VlFile& second, const char* why) {
  const std::filesystem::path data = second.GetPath();
  std::filesystem::path keptAs;
  for (int n = 1; n <= 100 && keptAs.empty(); ++n) {
    std::filesystem::path aside = data;
    aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, data.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      keptAs = aside;
    else if (errno != EEXIST)
      break;
  }
  std::string text = std::string("The recovery data of a document never saved could not be read (") + why + ")";
  text += keptAs.empty() ? "; it stays at " + data.string() + "." : "; it was kept as " + keptAs.string() + ".";
  return FailWith(kRecoverDataUnreadable, RvString(text.c_str(), RvString::kNoTranslate));
}

inline bool WasRecovered(IDataBase* db) {
  IDataBaseAccess* access = db ? db->GetAccess() : nullptr;
  return access && access->GetFileAccessFlag();
}

// conversionMode and undoSupport as the caller's document list opens documents.
inline ErrorCode RecoverThroughDocumentList(ICommand* command, IDocumentList* list, int32 conversionMode,
                                            int32 undoSupport) {
  InterfacePtr<IRecoverDocumentCmdData> data(command, UseDefaultIID());
  if (!data || !list) return Fail(kFailure);
  VlFile docFile(data->GetDocPath());
  const VlFile second(data->GetSecondPath());
  if (docFile.IsEmpty() && second.IsEmpty()) return Fail(kRecoverNothingToRecover);
  if (docFile.IsEmpty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(second.GetPath(), ec)))
      return SetAsideNotRecoveryData(second, "it is a folder");
    if (!Exists(second)) return Fail(kRecoverFileNotFound);
    // A second file that holds changes over a document file is recovered at that file,
    // under its lock; one that is no recovery data is never opened as a document.
    DBUtils::RecoveryFileHeader header;
    if (DBUtils::ReadRecoveryFileHeader(second, header)) {
      if (header.kind == 1) {
        docFile = header.base;
        // Tells the recovery that the document was recovered at another path.
        data->SetDocPath(RvString(docFile.GetPath().string().c_str(), RvString::kNoTranslate));
      }
      if (header.kind == 0) return SetAsideNotRecoveryData(second, "it is a document file, not recovery data");
    }
  }
  const bool titled = !docFile.IsEmpty();
  if (titled && !Exists(docFile)) return Fail(kRecoverFileNotFound);

  DBUtils::ClearRefusedRecoveries();
  IDocument* document = titled ? list->OpenDoc(docFile, Q7::kFullUI, kTrue, conversionMode, kTrue, undoSupport)
                               : list->NewDocFromFile(&second, 0, Q7::kFullUI, nullptr, kFalse, undoSupport);
  DBUtils::RefusedRecovery refused;
  const bool wasRefused = DBUtils::TakeRefusedRecovery(refused);
  DBUtils::ClearRefusedRecoveries();
  if (!document) {
    const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode();
    if (titled && left == kInUseOpenError && HeldElsewhere(docFile))
      return FailWith(kRecoverDocumentInUse, InUseMessage(docFile));
    if (wasRefused) return FailWith(kRecoverDataUnreadable, refused.message);
    return left != kSuccess ? left : Fail(kFailure);
  }
  // A document that was never saved is known by an untitled name, not by the name of
  // its recovery file.
  if (!titled) document->SetName(RvString());
  command->SetItemList(UIDList(GetUIDRef(document)));
  IDataBase* db = GetDataBase(document);
  if (WasRecovered(db)) {
    // What the recovery brought back is not in the file: the document has unsaved changes.
    db->SetModified(kTrue);
    data->SetResult(kShowRecovered);
    return kSuccess;
  }
  // Nothing was recovered (the data was older than the file, or could not be read): the
  // document is open as its file has it.
  data->SetResult(kNothingRecovered);
  if (wasRefused) CAlert::WarningAlert(refused.message);
  return kSuccess;
}

}  // namespace recoversteps
