// The layers copied page items came from. Every setter marks the data dirty first
// (without an implementation ID and without marking the database modified); SetFlag only
// when the flag changes.
#include <algorithm>
#include <memory>

#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/ScrapIDs.h"
#include "scrap/StoredCount.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IRvStream.h"

namespace {

// The smallest stored layer name: its length.
constexpr int32 kMinStoredNameBytes = 4;

class PageItemLayerData : public IPageItemLayerData {
 public:
  explicit PageItemLayerData(IRvUnknown* boss) : fItems(std::make_unique<UIDList>(::GetDataBase(boss))), fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  void Clear() override {
    MarkDirty();
    fItems->Clear();
    fLayerNames.clear();
    fIndices.clear();
    fFlag = kFalse;
  }
  void SetItemList(const UIDList& items) override {
    MarkDirty();
    fItems = std::make_unique<UIDList>(items);
  }
  void SetLayerNames(const Q7Vector<RvString>& names) override {
    MarkDirty();
    fLayerNames = names;
  }
  void SetItemLayerIndices(const Q7Vector<int32>& indices) override {
    MarkDirty();
    fIndices = indices;
  }
  void SetFlag(bool16 flag) override {
    if (flag == fFlag) return;
    MarkDirty();
    fFlag = flag;
  }

  bool16 IsEmpty() const override { return fItems->IsEmpty(); }
  UIDList* CreateItemListCopy() const override { return new UIDList(*fItems); }
  Q7Vector<RvString>* CreateLayerNameListCopy() const override { return new Q7Vector<RvString>(fLayerNames); }
  Q7Vector<int32>* CreateItemLayerIndexListCopy() const override { return new Q7Vector<int32>(fIndices); }

  void GetLayerNameOfItem(const UID& item, RvString* out) const override {
    if (!out) return;
    *out = RvString();
    const int32 at = fItems->Location(item);
    if (at < 0 || at >= GetItemLayerIndexCount()) return;
    const int32 index = fIndices[static_cast<std::size_t>(at)];
    if (index >= 0 && index < GetLayerNameCount()) *out = fLayerNames[static_cast<std::size_t>(index)];
  }

  bool16 GetFlag() const override { return fFlag; }

  void GetNthLayerName(int32 n, RvString* out) const override {
    if (!out) return;
    *out = n >= 0 && n < GetLayerNameCount() ? fLayerNames[static_cast<std::size_t>(n)] : RvString();
  }
  int32 IndexOfLayerName(const RvString& name) const override {
    auto it = std::find(fLayerNames.begin(), fLayerNames.end(), name);
    return it == fLayerNames.end() ? -1 : static_cast<int32>(it - fLayerNames.begin());
  }
  int32 GetLayerNameCount() const override { return static_cast<int32>(fLayerNames.size()); }
  int32 GetNthItemLayerIndex(int32 n) const override {
    return n >= 0 && n < GetItemLayerIndexCount() ? fIndices[static_cast<std::size_t>(n)] : -1;
  }
  int32 GetItemLayerIndexCount() const override { return static_cast<int32>(fIndices.size()); }

  // Stored: the flag, the items (references), the layer names, the item layer indices,
  // each list after its count.
  void ReadWrite(IRvStream* stream, ImplementationID) override {
    if (stream->IsReading())
      Read(stream);
    else
      Write(stream);
  }

 private:
  void Read(IRvStream* stream) {
    fItems->Clear();
    fLayerNames.clear();
    fIndices.clear();
    stream->XferBool(fFlag);
    const int32 items = ReadStoredCount(stream, 4);
    for (int32 i = 0; i < items; ++i) {
      UID uid = kInvalidUID;
      stream->XferReference(uid);
      fItems->Append(uid);
    }
    const int32 names = ReadStoredCount(stream, kMinStoredNameBytes);
    for (int32 i = 0; i < names && stream->GetError() == kStreamOK; ++i) {
      RvString name;
      name.ReadWrite(stream);
      fLayerNames.push_back(std::move(name));
    }
    const int32 indices = ReadStoredCount(stream, 4);
    fIndices.reserve(static_cast<std::size_t>(indices));
    for (int32 i = 0; i < indices; ++i) {
      int32 index = 0;
      stream->XferInt32(index);
      fIndices.push_back(index);
    }
  }

  void Write(IRvStream* stream) {
    stream->XferBool(fFlag);
    int32 items = fItems->Length();
    stream->XferInt32(items);
    for (int32 i = 0; i < items; ++i) {
      UID uid = fItems->At(i);
      stream->XferReference(uid);
    }
    int32 names = GetLayerNameCount();
    stream->XferInt32(names);
    for (RvString& name : fLayerNames) name.ReadWrite(stream);
    int32 indices = GetItemLayerIndexCount();
    stream->XferInt32(indices);
    for (int32& index : fIndices) stream->XferInt32(index);
  }

  void MarkDirty() { ::PreDirty(fBoss, this, kInvalidImpl, kFalse); }

  std::unique_ptr<UIDList> fItems;
  Q7Vector<RvString> fLayerNames;
  Q7Vector<int32> fIndices;
  bool16 fFlag = kFalse;
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(PageItemLayerData, kPageItemLayerDataImpl);
