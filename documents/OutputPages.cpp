// The ordered pages or spreads of one print or export job, which may come from several
// documents; entries whose document is not open are found again by their file.
#include <cmath>
#include <memory>

#include "OutputPagesGeometry.h"
#include "OutputPagesOpened.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IOutputPages.h"
#include "vellora/ISession.h"
#include "vellora/MFileUtility.h"
#include "vellora/Q7Vector.h"

namespace {

// Keeps an ordered list of entries, each with a database key, a UID, an optional file and bounds.
// AppendPage and PrependPage ask the geometry functions for the bounds and keep a copy of the
// database's file if it can be read. GetNthUIDRef turns an entry back into a live reference and
// may open the document by that file; GetMasterDataBase goes through it. BeginUse and EndUse
// bracket a job, since documents opened on the way stay open until the thread's outermost EndUse
// unless room is needed sooner. Adding or removing entries forgets the cached same-size answer.
constexpr ImplementationID kOutputPagesImpl{0x1632a};

// The selectors the geometry queries take for a new first or last entry.
constexpr int32 kPrependPageBounds = 3;
constexpr int32 kAppendPageBounds = 2;
constexpr int32 kPageBoundsFlags = 0;
constexpr int32 kPrependSpreadBounds = 0;
constexpr int32 kAppendSpreadBounds = 3;

// fSameSize has three states: -1 for not worked out yet, 0 for sizes that differ, 1 for sizes that
// agree.
constexpr int32 kSameSizeUnknown = -1;
constexpr RvReal kSizeTolerance = 1e-8;

// A file that exists and can be read now.
bool16 IsUsable(const VlFile* file) {
  if (!file) return kFalse;
  MFileUtility utility(*file);
  return utility.FileExists() && utility.CanOpen(kFileAccessRead) ? kTrue : kFalse;
}

std::unique_ptr<VlFile> CopyOf(const VlFile* file) { return file ? std::make_unique<VlFile>(*file) : nullptr; }

std::unique_ptr<VlFile> UsableCopyOf(const VlFile* file) { return IsUsable(file) ? CopyOf(file) : nullptr; }

// Null for a nil database, for one without a file, and for a file that can't be read now; an entry
// without a file can't be opened again later.
std::unique_ptr<VlFile> FileOf(const IDataBase* db) { return db ? UsableCopyOf(db->GetSysFile()) : nullptr; }

// Compares width and height only, not position: bounds running from 0 to 612 and from 612 to 1224
// across are both 612 wide, so the width difference is 0.
bool SameSize(const RvRect& a, const RvRect& b) {
  const RvReal width = (a.Right() - a.Left()) - (b.Right() - b.Left());
  const RvReal height = (a.Bottom() - a.Top()) - (b.Bottom() - b.Top());
  return std::abs(width) < kSizeTolerance && std::abs(height) < kSizeTolerance;
}

// One entry. The database is named by key: it may close while the entry lives.
struct OutputPageRecord {
  OutputDataBaseKey database = kNoOutputDataBase;
  UID uid = kInvalidUID;
  std::unique_ptr<VlFile> file;
  RvRect bounds;

  OutputPageRecord() = default;
  OutputPageRecord(const OutputPageRecord& other)
      : database(other.database), uid(other.uid), file(CopyOf(other.file.get())), bounds(other.bounds) {}
  OutputPageRecord(OutputPageRecord&&) noexcept = default;
  OutputPageRecord& operator=(const OutputPageRecord& other) {
    if (this != &other) *this = OutputPageRecord(other);
    return *this;
  }
  OutputPageRecord& operator=(OutputPageRecord&&) noexcept = default;
};

class OutputPages : public IOutputPages {
 public:
  explicit OutputPages(IRvUnknown* boss) : fBoss(boss) {}
  ~OutputPages() override {
    if (fAttachedObject) fAttachedObject->Release();
  }
  OutputPages(const OutputPages&) = delete;
  OutputPages& operator=(const OutputPages&) = delete;

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  void BeginUse() override { BeginOutputUse(); }

  // The nesting count belongs to the thread, not to this list: after two BeginUse calls the first
  // EndUse leaves 1 and returns, the second reaches 0 and closes the documents.
  void EndUse() override {
    if (!EndOutputUse()) return;
    CloseAllOpenedForOutput();
    SetMasterDataBase(nullptr);
  }

  IDataBase* GetMasterDataBase() const override {
    // With no master set, the first entry's database becomes the master and stays so for later
    // calls.
    if (fMasterDataBase == kNoOutputDataBase) {
      if (fPages.empty()) return nullptr;
      fMasterDataBase = fPages.front().database;
      if (fPages.front().file) fMasterFile = CopyOf(fPages.front().file.get());
      if (fMasterDataBase == kNoOutputDataBase) return nullptr;
    }
    // The file is preferred because a key stops resolving once its database closes; GetNthUIDRef
    // with kTrue can then open the document again. With no matching entry in the list the answer
    // is nil.
    const int32 index = fMasterFile ? IndexOfFile(*fMasterFile) : IndexOfDataBase(fMasterDataBase);
    return index < 0 ? nullptr : GetNthUIDRef(index, kTrue).GetDataBase();
  }

  void SetMasterDataBase(IDataBase* db) override {
    if (std::unique_ptr<VlFile> file = FileOf(db)) fMasterFile = std::move(file);
    fMasterDataBase = OutputKeyOf(db);
  }

  bool16 IsSpreadBased() const override { return fSpreadBased; }

  void SetSpreadBased(bool16 spreads) override {
    fSpreadBased = spreads;
    fSameSize = kSameSizeUnknown;
  }

  void InitFromUIDList(const UIDList& pages, bool16 spreads) override {
    Clear();
    SetSpreadBased(spreads);
    IDataBase* db = pages.GetDataBase();
    const int32 count = pages.Length();
    for (int32 i = 0; i < count; ++i) AppendResolved(UIDRef(db, pages.At(i)));
  }

  void PrependPage(const UIDRef& page) override {
    fPages.insert(fPages.begin(), NewRecord(page, kPrependPageBounds, kPrependSpreadBounds));
    fSameSize = kSameSizeUnknown;
  }

  void AppendPage(const UIDRef& page) override {
    fPages.push_back(NewRecord(page, kAppendPageBounds, kAppendSpreadBounds));
    fSameSize = kSameSizeUnknown;
  }

  // Stores the given bounds without asking the geometry functions, so it also works for an entry
  // whose document is closed. The file is kept only if it can be read now.
  void AppendPageWithBounds(const UIDRef& page, const VlFile* file, const RvRect& bounds) override {
    OutputPageRecord record;
    record.database = OutputKeyOf(page.GetDataBase());
    record.uid = page.GetUID();
    record.file = UsableCopyOf(file);
    record.bounds = bounds;
    fPages.push_back(std::move(record));
    fSameSize = kSameSizeUnknown;
  }

  void RemovePage(int32 index) override {
    if (!InRange(index)) return;
    fPages.erase(fPages.begin() + index);
    fSameSize = kSameSizeUnknown;
  }

  void Clear() override {
    fPages.clear();
    fSameSize = kSameSizeUnknown;
  }

  int32 IndexOf(const UIDRef& page) const override {
    // FindOutputKey is used because a lookup must not make a key for a database; a nil database
    // gives key 0 and so matches only entries stored without one.
    const OutputDataBaseKey key = FindOutputKey(page.GetDataBase());
    // A database no entry was ever made with.
    if (page.GetDataBase() && key == kNoOutputDataBase) return -1;
    for (size_t i = 0; i < fPages.size(); ++i)
      if (fPages[i].database == key && fPages[i].uid == page.GetUID()) return static_cast<int32>(i);
    return -1;
  }

  int32 Count() const override { return static_cast<int32>(fPages.size()); }

  UIDRef GetNthUIDRef(int32 index, bool16 open) const override {
    if (!InRange(index)) return UIDRef::gNull;
    const OutputPageRecord& record = fPages[static_cast<size_t>(index)];
    const UIDRef stored(OutputDataBaseOf(record.database), record.uid);
    if (!open || !record.file || !HasApplication()) return stored;
    // A copy, because closing documents below can run other work that changes fPages, after which
    // a reference into the record could dangle.
    const VlFile file = *record.file;
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (!documents) return stored;
    // An open document is preferred to opening the file a second time; the stored UID is then
    // paired with that document's database.
    IDocument* found = documents->FindDocByFile(file);
    if (!found) found = documents->FindVisibleDocByFile(file);
    if (found) return UIDRef(::GetDataBase(found), stored.GetUID());
    // Must come before the opening, which needs a free database; passing the master's key keeps
    // its document from being closed to make room.
    MakeRoomForOutput(fMasterDataBase);
    return OpenForOutput(file, stored.GetUID());
  }

  // The pointer belongs to the entry and is no longer valid once that entry is removed or the list
  // is cleared.
  const VlFile* GetNthFile(int32 index) const override {
    return InRange(index) ? fPages[static_cast<size_t>(index)].file.get() : nullptr;
  }

  void SetNthBounds(int32 index, const RvRect& bounds) override {
    if (InRange(index)) fPages[static_cast<size_t>(index)].bounds = bounds;
  }

  RvRect GetNthBounds(int32 index) const override {
    return InRange(index) ? fPages[static_cast<size_t>(index)].bounds : RvRect();
  }

  bool16 GetAuxFlag() const override { return fAuxFlag; }
  void SetAuxFlag(bool16 flag) override { fAuxFlag = flag; }

  bool16 AllPagesSameSize() override {
    // An empty list with nothing set stays at unknown and answers kFalse; a single entry skips the
    // loop and answers kTrue.
    if (fSameSize == kSameSizeUnknown && !fPages.empty()) {
      fSameSize = 1;
      for (size_t i = 1; i < fPages.size(); ++i) {
        if (SameSize(fPages[i].bounds, fPages.front().bounds)) continue;
        fSameSize = 0;
        break;
      }
    }
    return fSameSize >= 1 ? kTrue : kFalse;
  }

  void SetAllPagesSameSize(bool16 same) override { fSameSize = same ? 1 : 0; }

  void GetName(RvString& out) const override { out = fName; }
  void SetName(const RvString& name) override { fName = name; }

  IRvUnknown* GetAttachedObject() const override { return fAttachedObject; }

  void SetAttachedObject(IRvUnknown* object) override {
    // Without this test, setting the same object again would release it first, and that could
    // destroy it before AddRef.
    if (object == fAttachedObject) return;
    if (fAttachedObject) fAttachedObject->Release();
    fAttachedObject = object;
    if (fAttachedObject) fAttachedObject->AddRef();
  }

  void CopyFrom(const IOutputPages* other) override {
    // Clearing first would empty the list being copied.
    if (!other || other == this) return;
    Clear();
    // kFalse keeps this loop from opening documents; an entry whose database has closed arrives
    // with a nil database but still brings its file.
    for (int32 i = 0; i < other->Count(); ++i)
      AppendPageWithBounds(other->GetNthUIDRef(i, kFalse), other->GetNthFile(i), other->GetNthBounds(i));
    CopySettingsFrom(*other);
    SetSpreadBased(other->IsSpreadBased());
    SetMasterDataBase(other->GetMasterDataBase());
  }

  void InitFromOutputPages(const IOutputPages* other, bool16 spreads) override {
    if (!other || other == this) return;
    Clear();
    SetSpreadBased(spreads);
    // kTrue opens closed documents where it can, because finding a page's spread and its bounds
    // needs a live database.
    for (int32 i = 0; i < other->Count(); ++i) AppendResolved(other->GetNthUIDRef(i, kTrue));
    CopySettingsFrom(*other);
    SetMasterDataBase(other->GetMasterDataBase());
  }

  void SetAssociatedFile(const VlFile& file, bool16 flag) override {
    fAssociatedFile = file;
    fAssociatedFlag = flag;
  }

  VlFile GetAssociatedFile(bool16* flag) const override {
    if (flag) *flag = fAssociatedFlag;
    return fAssociatedFile;
  }

 private:
  // A negative index turns into a huge unsigned value, so one comparison rejects both ends: -1
  // becomes 4294967295.
  bool InRange(int32 index) const { return static_cast<uint32>(index) < static_cast<uint32>(fPages.size()); }

  static bool HasApplication() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
    return application.get() != nullptr;
  }

  OutputPageRecord NewRecord(const UIDRef& item, int32 pageSelector, int32 spreadSelector) const {
    OutputPageRecord record;
    IDataBase* db = item.GetDataBase();
    record.database = OutputKeyOf(db);
    record.uid = item.GetUID();
    record.file = FileOf(db);
    // Without a database, or with an item that doesn't fit the mode, such as a page in spread
    // mode, the bounds stay a default rectangle.
    if (!db) return record;
    if (!fSpreadBased && IsOutputPage(item)) record.bounds = OutputPageBounds(item, pageSelector, kPageBoundsFlags);
    if (fSpreadBased && IsOutputSpread(item)) record.bounds = OutputSpreadBounds(item, spreadSelector);
    return record;
  }

  // In spread mode a page becomes its spread, once; a page without a spread is left
  // out, since no spread can stand for it.
  void AppendResolved(const UIDRef& page) {
    if (!fSpreadBased) return AppendPage(page);
    const UIDRef spread = OutputSpreadOfPage(page);
    if (!spread.IsValid() || IndexOf(spread) >= 0) return;
    AppendPage(spread);
  }

  void CopySettingsFrom(const IOutputPages& other) {
    RvString name;
    other.GetName(name);
    SetName(name);
    SetAuxFlag(other.GetAuxFlag());
    SetAttachedObject(other.GetAttachedObject());
  }

  // Entries without a file never match; for several pages of one file the first is returned, which
  // is enough to reach its database.
  int32 IndexOfFile(const VlFile& file) const {
    for (size_t i = 0; i < fPages.size(); ++i)
      if (fPages[i].file && FileUtils::IsEqual(*fPages[i].file, file)) return static_cast<int32>(i);
    return -1;
  }

  int32 IndexOfDataBase(OutputDataBaseKey key) const {
    for (size_t i = 0; i < fPages.size(); ++i)
      if (fPages[i].database == key) return static_cast<int32>(i);
    return -1;
  }

  Q7Vector<OutputPageRecord> fPages;
  RvString fName;
  bool16 fSpreadBased = kFalse;
  bool16 fAuxFlag = kFalse;
  int32 fSameSize = kSameSizeUnknown;
  // Counted reference: taken in SetAttachedObject, given back on replacement and in the
  // destructor.
  IRvUnknown* fAttachedObject = nullptr;
  // Settled on the first ask when unset, so a const list may still fill them.
  mutable OutputDataBaseKey fMasterDataBase = kNoOutputDataBase;
  mutable std::unique_ptr<VlFile> fMasterFile;
  VlFile fAssociatedFile;
  bool16 fAssociatedFlag = kFalse;
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(OutputPages, kOutputPagesImpl);
