// Opening a document file for reading only.
#include "DocumentFile.h"

#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/RvString.h"
#include "vlhost/DataBaseHost.h"

namespace vlapp {
namespace {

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
};

std::string DescribeOpenFailure(ErrorCode code) {
  for (const OpenFailure& failure : kOpenFailures)
    if (failure.code == code) return failure.text;
  std::string text = ErrorUtils::RvGetErrorString(code).GetUTF8String();
  return text.empty() ? "cannot be opened" : text;
}

}  // namespace

bool DocumentFile::IsDamage(ErrorCode code) { return code == kDBDamagedError || code == kDBObjectDataError; }

std::unique_ptr<DocumentFile> DocumentFile::Open(const std::filesystem::path& path, ErrorCode& code,
                                                 std::string& error) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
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
  std::unique_ptr<DocumentFile> file(new DocumentFile(db, absolute));
  // Read as the command needs it, the file held in one state for the command's life.
  vlhost::ReadFileInPlace(db);
  code = db->Open(VlFile(absolute), Q7::kSuppressUI, IDataBase::kOpenCopy);
  if (code == kSuccess) code = db->BeginTransaction();
  if (code != kSuccess) {
    error = path.string() + ": " + DescribeOpenFailure(code);
    return nullptr;
  }
  file->fInTransaction = true;
  if (db->GetRootUID() == kInvalidUID) {
    code = kDBNotADocumentError;
    error = path.string() + ": the database holds no document";
    return nullptr;
  }
  return file;
}

DocumentFile::~DocumentFile() {
  if (fInTransaction) fDataBase->EndTransaction();
  DBUtils::DeleteDataBase(fDataBase);
  ErrorUtils::RvClearGlobalError();
}

}  // namespace vlapp
