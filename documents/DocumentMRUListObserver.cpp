// Mirrors additions to and removals from the recent files into the media browser's
// recent-file records in the user's preferences, under one key per product.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "documents/IFileList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/AliasUtils.h"
#include "vellora/CObserver.h"
#include "vellora/FileUtils.h"
#include "vellora/GlobalTime.h"
#include "vellora/ISubject.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/MacFileUtils.h"
#include "vellora/UserPreferences.h"

namespace {

constexpr ImplementationID kDocumentMRUListObserverImpl{0xe68};

// The media browser's preference domain and the layout of its records.
constexpr std::string_view kMediaBrowserDomain = "com.vellora.mediabrowser";
constexpr std::string_view kMRUKey = "MRU";
constexpr std::string_view kFilesKey = "files";
constexpr std::string_view kFileAliasKey = "file-alias";
constexpr std::string_view kFilePathKey = "file-path";
constexpr std::string_view kFileTimeKey = "file-time";
constexpr int32 kRecordLimit = 100;

enum RecordMode : int32 { kAddRecord = 0, kRemoveRecord = 1 };

// Set after every write of the records; whoever clears it synchronises the domain.
std::atomic<int32> gRecordsWritten{0};

std::string ProductKey() {
  const uint16 product = MLocaleSetting::GetLocale().GetFeatureSet() & 0xff00;
  return product == 0xff00 || product == 0x0200 ? "scribant" : "vellora";
}

// The value itself when it is of the wanted kind, else an empty one of that kind.
UserPrefValue DictionaryOr(const UserPrefValue* value) {
  return value && value->IsDictionary() ? *value : UserPrefValue::MakeDictionary();
}
UserPrefValue ArrayOr(const UserPrefValue* value) {
  return value && value->IsArray() ? *value : UserPrefValue::MakeArray();
}

void RemoveRecordsOf(UserPrefValue& files, const std::string& path) {
  for (int32 i = files.CountElements() - 1; i >= 0; --i) {
    const UserPrefValue* record = files.GetElement(i);
    if (!record->IsDictionary()) continue;
    const UserPrefValue* recorded = record->Find(kFilePathKey);
    if (recorded && recorded->IsString() && recorded->GetString() == path) files.RemoveElement(i);
  }
}

UserPrefValue MakeRecord(const FSRef& ref, const std::string& path) {
  UserPrefValue record = UserPrefValue::MakeDictionary();
  AliasRecord alias;
  if (AliasUtils::MakeMinimal(ref.fFile, alias)) record.Set(kFileAliasKey, UserPrefValue::MakeData(std::move(alias)));
  record.Set(kFilePathKey, UserPrefValue::MakeString(path));
  const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
  uint8 bytes[sizeof now];
  std::memcpy(bytes, &now, sizeof now);
  record.Set(kFileTimeKey, UserPrefValue::MakeData(bytes, sizeof bytes));
  return record;
}

class DocumentMRUListObserver : public CObserver {
 public:
  explicit DocumentMRUListObserver(IRvUnknown* boss) : CObserver(boss, kObserverIID), fProductKey(ProductKey()) {}

  // Attached to the application's recent files when the session starts.
  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (!subject || fAttached) return;
    subject->AttachObserver(this, kFileListIID, kObserverIID);
    fAttached = true;
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (!subject || !fAttached) return;
    subject->DetachObserver(this, kFileListIID, kObserverIID);
    fAttached = false;
  }

  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void* changedBy) override {
    if (protocol != kFileListIID) return;
    InterfacePtr<IFileList> list(this, UseDefaultIID());
    if (!list || list->IsSuspended()) return;
    const VlFile* file = static_cast<const VlFile*>(changedBy);
    if (change == kFileListAddedMsg || change == kFileListRemovedMsg) {
      if (!file) return;
      FSRef ref;
      const bool hasRef = orvane::kfx::MacFileUtils::OFileToFSRef(orvane::kfx::OFile(*file), ref);
      AddToRecentFilesPreferences(fProductKey, kRecordLimit, change == kFileListAddedMsg ? kAddRecord : kRemoveRecord,
                                  hasRef ? &ref : nullptr);
    } else if (change != kFileListMaxChangedMsg) {
      return;
    }
    int32 written = 1;
    if (gRecordsWritten.compare_exchange_strong(written, 0)) UserPreferences::Synchronize(kMediaBrowserDomain);
  }

  // Adds (mode 0) or removes (mode 1) the record of a file. Before an addition the
  // records are cut down to the limit (0 taken as 1), so one more than the limit is kept:
  // a peer program reads the records and expects that many.
  static void AddToRecentFilesPreferences(const std::string& productKey, int32 limit, int32 mode, const FSRef* ref) {
    VlFile bundle;
    if (!FileUtils::GetMainBundleFolder(bundle)) return;
    const UserPrefValue stored = UserPreferences::GetValue(kMRUKey, kMediaBrowserDomain);
    UserPrefValue mru = DictionaryOr(&stored);
    UserPrefValue product = DictionaryOr(mru.Find(productKey));
    UserPrefValue files = ArrayOr(product.Find(kFilesKey));

    const std::string path = ref ? ref->fFile.GetNormalized().GetPathString() : std::string();
    if (!path.empty()) {
      RemoveRecordsOf(files, path);
      if (mode == kAddRecord) {
        const int32 kept = std::max(limit, 1);
        while (files.CountElements() > kept) files.RemoveElement(files.CountElements() - 1);
        files.Insert(0, MakeRecord(*ref, path));
      }
    }
    product.Set(kFilesKey, std::move(files));
    mru.Set(productKey, std::move(product));
    UserPreferences::SetValue(kMRUKey, mru, kMediaBrowserDomain);
    gRecordsWritten.store(1);
  }

 private:
  std::string fProductKey;
  bool fAttached = false;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocumentMRUListObserver, kDocumentMRUListObserverImpl);
