// The error-information object of a failed document operation: the error code, a copy
// of the database's error record and the document's or file's name.
#include "documents/DocErrorIDs.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/MFileUtility.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ImplementationID kDBErrorInfoImpl{0x185};

// The database codes whose text takes only the number.
constexpr int32 kNumberOnlyDBError = 9;

RvString PlainText(std::string_view text) { return RvString(text, RvString::kNoTranslate); }

// The file entry a database error text talks about: one with a number before one
// without, A before B; nil when neither is set.
const DBErrorFile* ChooseFileEntry(const DBErrorRecord& record) {
  const DBErrorFile* order[] = {&record.fFileA, &record.fFileB};
  for (const DBErrorFile* entry : order)
    if (entry->fIsSet && entry->fNumber != 0) return entry;
  for (const DBErrorFile* entry : order)
    if (entry->fIsSet) return entry;
  return nullptr;
}

// Hand-written rather than a CRvUnknown so that the boss pointer comes last.
class DBErrorInfo final : public IDBErrorInfo {
 public:
  explicit DBErrorInfo(IRvUnknown* boss) : fBoss(boss) { Reset(); }
  ~DBErrorInfo() override = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }
  void AddRef() const override {
    if (fBoss) fBoss->AddRef();
  }
  void Release() const override {
    if (fBoss) fBoss->Release();
  }

  void Reset() override {
    fErrorCode = 0;
    fRecord = DBErrorRecord();
    fName = PlainText("");
  }

  void SetErrorCode(int32 code) override {
    if (IsSet()) return;
    Reset();
    fErrorCode = code;
  }

  void InitFromDataBase(IDataBase* db) override {
    if (IsSet()) return;
    Reset();
    if (!db) return;
    CopyRecord(db);
    const VlFile* file = db->GetSysFile();
    if (!file) file = db->GetSourceFile();
    // A database that failed to open has neither: the file it was opening names it.
    if (!file && fRecord.fFileA.fIsSet) file = &fRecord.fFileA.fFile;
    if (file) fName = FileUtils::GetFileName(*file);
  }

  void InitFromDocument(IDocument* document) override {
    if (IsSet()) return;
    Reset();
    if (!document) return;
    document->GetName(fName);
    if (IDataBase* db = ::GetDataBase(document)) CopyRecord(db);
  }

  void InitFromFile(const VlFile* file) override {
    if (IsSet()) return;
    Reset();
    if (file) fName = FileUtils::GetFileName(*file);
  }

  int32 GetErrorCode() const override { return fErrorCode; }
  RvString GetFileName() const override { return fName; }

  RvString BuildErrorMessage() const override {
    if (fErrorCode <= 1) return RvString();
    RvString text = ErrorUtils::RvLoadErrorStringFromRsrc(kQuireLegacyPluginID, kDBErrorStringsRsrcID, fErrorCode);
    if (text.IsEmpty() || text.IndexOfWChar(u'^') == RvString::kNotFound) return text;

    const DBErrorFile* entry = ChooseFileEntry(fRecord);
    const int32 number = entry ? entry->fNumber : 0;
    if (number == 0 && fErrorCode == 2) return RvString();

    RvString numberText = PlainText("unknown");
    numberText.AsNumber(number);
    if (fErrorCode == kNumberOnlyDBError) {
      StringUtils::ReplaceStringParameters(text, numberText);
      return text;
    }
    // A file without a name, or no entry at all, leaves the fallback.
    RvString fileText = PlainText("unknown file");
    MFileUtility(entry ? entry->fFile : VlFile()).GetFileName(fileText);
    StringUtils::ReplaceStringParameters(text, numberText, fileText);
    return text;
  }

  RvString GetExtraMessage() const override { return PlainText(""); }

 private:
  bool IsSet() const { return fErrorCode != 0; }

  void CopyRecord(IDataBase* db) {
    const DBErrorRecord* record = db->GetErrorRecord();
    if (!record) return;
    fRecord = *record;
    fErrorCode = record->fState;
  }

  int32 fErrorCode = 0;
  DBErrorRecord fRecord;  // the database's record; its state is the error code
  RvString fName;
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(DBErrorInfo, kDBErrorInfoImpl);
