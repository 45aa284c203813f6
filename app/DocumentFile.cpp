// Opening a document file for reading only.
#include "DocumentFile.h"

#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "vellora/DBUtils.h"
#include "vellora/IConversionBracket.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/ErrorUtils.h"
#include "vellora/RvString.h"
#include "vlhost/DataBaseHost.h"

namespace vlapp {
namespace {

// Opens a document file as a copy in a database of its own, and can convert that copy in memory;
// nothing here saves it. Open gives the database to a DocumentFile, which keeps one transaction
// open for its whole life and deletes the database at the end. Callers fetch the content record
// with QueryContent and test it with ContentRecordDamaged before they pass it to ConvertInMemory.
constexpr int32 kNoUndoHistory = 1;

struct OpenFailure {
  ErrorCode code;
  const char* text;
};

const OpenFailure kOpenFailures[] = {
    {kDBFileNotFoundError, "no such file"},
    {kDBNotADocumentError, "not a document"},
    {kDBDamagedError, "the file is damaged"},
    {kDBObjectDataError, "a stored object does not read back: the file is damaged"},
    {kDBNewerFormatError, "written by a newer version"},
    {kDBCannotReadError, "the file cannot be read"},
    {kDBRecoveryNeededError, "recovery data is waiting for it; open it in a session to recover it"},
    {kDBIsFolderError, "a folder, not a document file"},
};

// A code outside the table gets the error-string service's text, and a fixed phrase if that is
// empty.
std::string DescribeOpenFailure(ErrorCode code) {
  for (const OpenFailure& failure : kOpenFailures)
    if (failure.code == code) return failure.text;
  std::string text = ErrorUtils::RvGetErrorString(code).GetUTF8String();
  return text.empty() ? "cannot be opened" : text;
}

}  // namespace

// Other failures, such as a newer format or an unreadable file, are not damage, so the check
// command prints no damage verdict for them.
bool DocumentFile::IsDamage(ErrorCode code) { return code == kDBDamagedError || code == kDBObjectDataError; }

std::unique_ptr<DocumentFile> DocumentFile::Open(const std::filesystem::path& path, ErrorCode& code,
                                                 std::string& error) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // Tested before the regular-file check, which would report a folder as a missing file. If
  // absolute failed, ec skips this test and the next one catches it.
  if (!ec && std::filesystem::is_directory(absolute, ec)) {
    code = kDBIsFolderError;
    error = path.string() + ": a folder, not a document file";
    return nullptr;
  }
  if (ec || !std::filesystem::is_regular_file(absolute, ec)) {
    code = kDBFileNotFoundError;
    error = path.string() + ": no such file";
    return nullptr;
  }
  IDataBase* db = DBUtils::CreateDataBase(kNoUndoHistory, kFalse);
  if (!db) {
    code = kFailure;
    error = path.string() + ": no database could be made";
    return nullptr;
  }
  // The object owns the database from here, so the returns below need no cleanup of their own.
  std::unique_ptr<DocumentFile> file(new DocumentFile(db, absolute));
  // Read as the command needs it, the file held in one state for the command's life.
  vlhost::ReadFileInPlace(db);
  code = db->Open(VlFile(absolute), Q7::kSuppressUI, IDataBase::kOpenCopy);
  if (code == kSuccess) code = db->BeginTransaction();
  if (code != kSuccess) {
    error = path.string() + ": " + DescribeOpenFailure(code);
    return nullptr;
  }
  // Set before the root is checked, so that the destructor also ends the transaction when that
  // check fails.
  file->fInTransaction = true;
  if (db->GetRootUID() == kInvalidUID) {
    code = kDBNotADocumentError;
    error = path.string() + ": the database holds no document";
    return nullptr;
  }
  return file;
}

// Nil when the root offers no access to a content record or the access yields none; callers must
// test for it.
InterfacePtr<IContentMgr> DocumentFile::QueryContent() const {
  InterfacePtr<IContentMgrAccess> access = QueryRoot<IContentMgrAccess>();
  return InterfacePtr<IContentMgr>(access ? access->QueryContentMgr() : nullptr);
}

// Damage to other objects does not count: only a damaged item with the record's own UID, or a read
// status other than success, does.
bool DocumentFile::ContentRecordDamaged(IContentMgr& content) const {
  const UID record = ::GetUID(&content);
  for (int32 n = 0; n < fDataBase->CountDamagedItems(); ++n) {
    UID uid;
    ImplementationID impl;
    if (fDataBase->GetNthDamagedItem(n, uid, impl) && uid == record) return true;
  }
  return content.GetReadStatus() != kSuccess;
}

// The status alone does not tell success: a conversion that was tried and failed still returns
// kConversionAvailable, with the reason in error. Callers must look at both.
int32 DocumentFile::ConvertInMemory(IContentMgr& content, std::string& error) {
  InterfacePtr<IConversionMgr> conversion(GetExecutionContextSession(), UseDefaultIID());
  if (!conversion) return kNoConversionNeeded;
  content.UpdateMissingPlugins(nullptr, nullptr);
  const int32 status = conversion->GetConversionStatus(&content);
  Q7Vector<PluginID> removed, ignored;
  conversion->GetRemovedPlugins(removed);
  conversion->GetIgnoredPlugins(ignored);
  // Marked a second time, now with the removed and ignored plug-ins asked for after the status was
  // worked out.
  content.UpdateMissingPlugins(&removed, &ignored);
  if (status == kConversionMissing) {
    error = "no conversion reaches its content from the versions it records";
  } else if (status == kConversionAvailable) {
    // Inside the root's bracket, as open converts: every object a step rewrites is known.
    InterfacePtr<IConversionBracket> bracket = QueryRoot<IConversionBracket>();
    // The outcome is read from the global error, so one left over from earlier would pass for a
    // failed conversion.
    ErrorUtils::RvClearGlobalError();
    if (bracket) bracket->BeginBracket();
    conversion->ConvertDatabase(fDataBase);
    const ErrorCode failed = ErrorUtils::RvGetGlobalErrorCode();
    if (failed == kSuccess) {
      if (bracket) bracket->EndBracket();
    } else {
      if (bracket) bracket->CancelBracket();
      const std::string why = ErrorUtils::RvGetErrorString(failed).GetUTF8String();
      error = "its conversion failed" + (why.empty() ? std::string() : ": " + why);
    }
    // Cleared after its text is taken, so that a later step does not report it as its own.
    ErrorUtils::RvClearGlobalError();
  }
  conversion->EndConversion();
  return status;
}

// The transaction must end before its database is deleted. The global error is cleared too, so its
// text has to be read before the object goes.
DocumentFile::~DocumentFile() {
  if (fInTransaction) fDataBase->EndTransaction();
  DBUtils::DeleteDataBase(fDataBase);
  ErrorUtils::RvClearGlobalError();
}

}  // namespace vlapp
