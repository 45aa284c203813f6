// The folders file dialogs last used, per key, in two tables of first-insertion order.
#include <algorithm>
#include <vector>

#include "documents/IFileDialogPaths.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"

namespace {

constexpr ImplementationID kFileDialogPathsImpl{0x16326};

// The smallest stored entry: a class ID and an empty string's count.
constexpr int32 kMinStoredEntryBytes = 8;

struct PathEntry {
  ClassID key;
  RvString path;
};

// Keys in first-insertion order with their paths alongside.
class PathTable {
 public:
  const RvString* Find(const ClassID& key) const {
    auto it = std::find(fKeys.begin(), fKeys.end(), key);
    return it == fKeys.end() ? nullptr : &fEntries[static_cast<std::size_t>(it - fKeys.begin())].path;
  }
  // Replaces the path of an equal key, else appends.
  void Set(const ClassID& key, const RvString& path) {
    auto it = std::find(fKeys.begin(), fKeys.end(), key);
    if (it != fKeys.end()) {
      fEntries[static_cast<std::size_t>(it - fKeys.begin())].path = path;
      return;
    }
    fKeys.push_back(key);
    fEntries.push_back({key, path});
  }
  void ReadWrite(IRvStream* stream) {
    if (stream->IsWriting()) {
      int32 count = static_cast<int32>(fEntries.size());
      stream->XferCount(count, kMinStoredEntryBytes);
      for (PathEntry& entry : fEntries) {
        stream->XferID(entry.key);
        entry.path.ReadWrite(stream);
      }
      return;
    }
    int32 count = 0;
    stream->XferCount(count, kMinStoredEntryBytes);
    for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
      ClassID key;
      RvString path;
      stream->XferID(key);
      path.ReadWrite(stream);
      if (stream->GetError() != kStreamOK) return;  // a damaged entry is not kept
      Set(key, path);
    }
  }

 private:
  std::vector<ClassID> fKeys;
  std::vector<PathEntry> fEntries;
};

class FileDialogPaths : public CRvUnknown<IFileDialogPaths> {
 public:
  explicit FileDialogPaths(IRvUnknown* boss) : CRvUnknown(boss) {}

  void SetFirstPath(const ClassID& key, const RvString& path) override {
    SetPath(fFirst, key, path, [this](const ClassID& k, RvString& out) { return GetFirstPath(k, out); });
  }
  bool16 GetFirstPath(const ClassID& key, RvString& out) override { return Get(fFirst, key, out); }
  void SetSecondPath(const ClassID& key, const RvString& path) override {
    SetPath(fSecond, key, path, [this](const ClassID& k, RvString& out) { return GetSecondPath(k, out); });
  }
  bool16 GetSecondPath(const ClassID& key, RvString& out) override { return Get(fSecond, key, out); }

  bool16 GetLastUsedPath(RvString& out) override {
    if (fLastUsed.IsEmpty()) return kFalse;
    out = fLastUsed;
    return kTrue;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    fFirst.ReadWrite(stream);
    fSecond.ReadWrite(stream);
    if (stream->IsWriting()) {
      fLastUsed.ReadWrite(stream);
      return;
    }
    RvString lastUsed;
    lastUsed.ReadWrite(stream);
    if (stream->GetError() == kStreamOK) fLastUsed = lastUsed;
  }

 private:
  static bool16 Get(const PathTable& table, const ClassID& key, RvString& out) {
    const RvString* found = table.Find(key);
    if (!found) return kFalse;
    out = *found;
    return kTrue;
  }

  template <class Getter>
  void SetPath(PathTable& table, const ClassID& key, const RvString& path, Getter get) {
    bool dirtied = false;
    if (path != fLastUsed) {
      PreDirty(kFileDialogPathsImpl);
      dirtied = true;
      fLastUsed = path;
    }
    RvString current;
    if (get(key, current) && current == path) return;
    if (!dirtied) PreDirty(kFileDialogPathsImpl);
    table.Set(key, path);
  }

  PathTable fFirst;
  PathTable fSecond;
  RvString fLastUsed;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(FileDialogPaths, kFileDialogPathsImpl);
