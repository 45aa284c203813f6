// The application's recent files, newest first: for each entry the file, its path as
// text and an alias record that finds the file again after it has moved.
#include <algorithm>
#include <memory>
#include <vector>

#include "documents/IFileList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/AliasUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/FileUtils.h"
#include "vellora/IRecentFilePrefs.h"
#include "vellora/IRvStream.h"
#include "vellora/ISubject.h"
#include "vellora/MFileUtility.h"
#include "vellora/Preferences.h"

namespace {

constexpr ImplementationID kFileListImpl{0xe20};

// The smallest stored entry: an empty path's count and an alias size.
constexpr int32 kMinStoredEntryBytes = 8;
// Capacity set aside up front; a larger maximum grows the vectors as entries come.
constexpr int32 kMaxReservedEntries = 64;

// An alias record of the file; empty when the file cannot be specified.
AliasRecord MakeAlias(const VlFile& file) {
  AliasRecord alias;
  FSSpec fileSpec;
  if (FileUtils::VlFileToFSSpec(file, fileSpec)) AliasUtils::Make(fileSpec.fFile, alias);
  return alias;
}

int32 InitialMaximum() {
  InterfacePtr<IRecentFilePrefs> prefs(QuerySessionPreferences<IRecentFilePrefs>());
  return prefs ? std::max(prefs->GetRecentFileCount(), 0) : 0;
}

class FileList : public CRvUnknown<IFileList> {
 public:
  explicit FileList(IRvUnknown* boss) : CRvUnknown(boss), fMaximum(InitialMaximum()) { Reserve(); }

  int32 GetMaxFiles() override { return fMaximum; }

  void SetMaxFiles(int32 maximum) override {
    maximum = std::max(maximum, 0);
    PreDirty(kInvalidImpl);
    if (CountFiles() > maximum) {
      while (CountFiles() > maximum) RemoveAt(CountFiles() - 1);
      Broadcast(kFileListMaxChangedMsg, nullptr);
    }
    fMaximum = maximum;
    Reserve();
  }

  int32 CountFiles() override { return static_cast<int32>(fFiles.size()); }

  const VlFile* GetNthFile(int32 index) override {
    if (!IsIndex(index)) return nullptr;
    const std::size_t at = static_cast<std::size_t>(index);
    if (!MFileUtility(*fFiles[at]).FileExists() && !fAliases[at].empty()) {
      VlFile resolved;
      VlFile found;
      if (AliasUtils::Resolve(fAliases[at], resolved) && FileUtils::FSSpecToVlFile(FSSpec{resolved}, found)) {
        PreDirty(kInvalidImpl);
        *fFiles[at] = found;
      }
    }
    return fFiles[at].get();
  }

  const RvString* GetNthName(int32 index) override {
    return IsIndex(index) ? fPaths[static_cast<std::size_t>(index)].get() : nullptr;
  }

  void AddFile(const VlFile* file) override {
    if (!file || fMaximum <= 0) return;
    PreDirty(kInvalidImpl);
    const int32 existing = IndexOf(*file);
    if (existing >= 0) RemoveAt(existing);
    while (CountFiles() >= fMaximum) RemoveAt(CountFiles() - 1);
    auto copy = std::make_unique<VlFile>(*file);
    auto path = std::make_unique<RvString>(FileUtils::SysFileToRvString(*copy));
    AliasRecord alias = MakeAlias(*file);
    InsertAt(0, std::move(copy), std::move(path), std::move(alias));
    if (existing < 0) Broadcast(kFileListAddedMsg, file);
  }

  void RemoveFile(const VlFile* file) override {
    if (file) {
      PreDirty(kInvalidImpl);
      const int32 existing = IndexOf(*file);
      if (existing >= 0) RemoveAt(existing);
    }
    Broadcast(kFileListRemovedMsg, file);
  }

  bool16 IsSuspended() override { return kFalse; }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    if (stream->IsWriting())
      Write(stream);
    else
      Read(stream);
  }

 private:
  bool IsIndex(int32 index) const { return static_cast<uint32>(index) < fFiles.size(); }

  int32 IndexOf(const VlFile& file) const {
    for (std::size_t i = 0; i < fFiles.size(); ++i)
      if (FileUtils::IsEqual(*fFiles[i], file)) return static_cast<int32>(i);
    return -1;
  }

  void InsertAt(int32 index, std::unique_ptr<VlFile> file, std::unique_ptr<RvString> path, AliasRecord alias) {
    fFiles.insert(fFiles.begin() + index, std::move(file));
    fPaths.insert(fPaths.begin() + index, std::move(path));
    fAliases.insert(fAliases.begin() + index, std::move(alias));
  }

  void RemoveAt(int32 index) {
    fFiles.erase(fFiles.begin() + index);
    fPaths.erase(fPaths.begin() + index);
    fAliases.erase(fAliases.begin() + index);
  }

  void Reserve() {
    const std::size_t capacity = static_cast<std::size_t>(std::min(fMaximum, kMaxReservedEntries));
    fFiles.reserve(capacity);
    fPaths.reserve(capacity);
  }

  void Broadcast(const ClassID& change, const VlFile* file) {
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject) subject->Change(change, kFileListIID, const_cast<VlFile*>(file));
  }

  void Write(IRvStream* stream) {
    int32 count = CountFiles();
    stream->XferCount(count, kMinStoredEntryBytes);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      fPaths[i]->ReadWrite(stream);
      int32 size = static_cast<int32>(fAliases[i].size());
      stream->XferCount(size, 1);
      if (size > 0) stream->XferByte(fAliases[i].data(), size);
    }
  }

  // Entries read whole are kept; a damaged one and all after it are not.
  void Read(IRvStream* stream) {
    while (CountFiles() > 0) RemoveAt(CountFiles() - 1);
    int32 count = 0;
    stream->XferCount(count, kMinStoredEntryBytes);
    for (int32 i = 0; i < count; ++i) {
      auto path = std::make_unique<RvString>();
      path->ReadWrite(stream);
      int32 size = 0;
      stream->XferCount(size, 1);
      AliasRecord alias(static_cast<std::size_t>(size));
      if (size > 0) stream->XferByte(alias.data(), size);
      if (stream->GetError() != kStreamOK) return;
      auto file = std::make_unique<VlFile>(*path);
      if (size == 0) alias = MakeAlias(*file);
      InsertAt(CountFiles(), std::move(file), std::move(path), std::move(alias));
    }
  }

  int32 fMaximum;
  std::vector<std::unique_ptr<VlFile>> fFiles;
  std::vector<std::unique_ptr<RvString>> fPaths;
  std::vector<AliasRecord> fAliases;  // an empty record: none could be made
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(FileList, kFileListImpl);
