// What the page-item scrap holds. Every change marks the data dirty first (without an
// implementation ID and without marking the database modified); the offset and the
// transform are kept without that.
#include <memory>

#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "scrap/StoredCount.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"

namespace {

// The interface the root node is held under while it is set.
constexpr RvIID kRootInstanceIID{0x101};

class PageItemScrapData : public IPageItemScrapData {
 public:
  // The item list is built from fDataBase, which therefore has to stay declared before fItems.
  explicit PageItemScrapData(IRvUnknown* boss)
      : fBoss(boss), fDataBase(::GetDataBase(boss)), fItems(std::make_unique<UIDList>(fDataBase)) {}
  ~PageItemScrapData() override { ReleaseRootInstance(); }

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  // Clear comes first because it also resets the scrap flag; the list is made active only
  // afterwards. The assigned list may belong to another database, which Write checks for.
  void SetItemList(const UIDList& items) override {
    MarkDirty();
    Clear();
    *fItems = items;
    fListActive = kTrue;
    fListTouched = kTrue;
  }

  void AppendItem(const UID& item) override {
    MarkDirty();
    // Items are taken only while the list is active, that is after SetItemList or after reading at
    // least one item. Otherwise the call changes no items.
    if (fListActive) fItems->Append(item);
    fListTouched = kTrue;
  }

  void AppendItems(const UIDList& items) override {
    MarkDirty();
    // A UID has meaning only within its database, so a list from another one adds nothing.
    if (fListActive && items.GetDataBase() == fItems->GetDataBase())
      for (UID uid : items) fItems->Append(uid);
    fListTouched = kTrue;
  }

  void Clear() override {
    // Returns early only when already cleared. On a new object fListTouched is still false, so the
    // first Clear does its work and a second one returns here.
    if (fItems->IsEmpty() && !fListActive && fListTouched && !fScrapFlag) return;
    MarkDirty();
    fItems->Clear();
    fListActive = kFalse;
    fListTouched = kTrue;
    fScrapFlag = kFalse;
  }

  bool16 IsEmpty() override { return fItems->IsEmpty(); }
  // The caller owns the copy and must delete it.
  UIDList* CreateItemListCopy() override { return new UIDList(*fItems); }
  UIDRef GetRootNode() override { return fRoot; }

  // The held instance follows the root: the old one is released before the new one is made. An
  // empty reference just drops the root.
  void SetRootNode(const UIDRef& root) override {
    if (root == fRoot) return;
    MarkDirty();
    ReleaseRootInstance();
    fRoot = root;
    if (fRoot.GetUID().IsValid() && fRoot.GetDataBase())
      fRootInstance = fRoot.GetDataBase()->Instantiate(fRoot.GetUID(), kRootInstanceIID);
  }

  bool16 GetScrapFlag() override { return fScrapFlag; }
  void SetScrapFlag(bool16 flag) override { Change(fScrapFlag, flag); }
  bool16 GetRepositionOnPaste() override { return fReposition; }
  void SetRepositionOnPaste(bool16 reposition) override { Change(fReposition, reposition); }
  RvPoint GetOffset() override { return fOffset; }
  void SetOffset(const RvPoint& offset) override { fOffset = offset; }
  RvMatrix GetTransform() override { return fTransform; }
  void SetTransform(const RvMatrix& transform) override { fTransform = transform; }

  // Stored: the root node, the item count and items (references, written only when they
  // are of this data's own database), the scrap flag, the reposition flag, the offset.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    if (stream->IsReading())
      Read(stream);
    else
      Write(stream);
  }

 private:
  // The order of the fields must match Write exactly, as the stream carries no names for them.
  void Read(IRvStream* stream) {
    SetRootNode(UIDRef());
    UID root = kInvalidUID;
    stream->XferReference(root);
    if (root.IsValid()) SetRootNode(UIDRef(fDataBase, root));
    // A fresh list bound to this data's own database, since the earlier one may have come from
    // another.
    fItems = std::make_unique<UIDList>(fDataBase);
    fListActive = kFalse;
    const int32 count = ReadStoredCount(stream, 4);
    (void)fItems->Preallocate(count);
    for (int32 i = 0; i < count; ++i) {
      UID uid{0};
      stream->XferReference(uid);
      fItems->Append(uid);
    }
    stream->XferBool(fScrapFlag);
    stream->XferBool(fReposition);
    fOffset.ReadWrite(stream);
    // A stored count of 0 leaves the list inactive, so later appends are ignored until
    // SetItemList.
    if (count > 0) fListActive = kTrue;
  }

  void Write(IRvStream* stream) {
    UID root = fRoot.GetDataBase() == fDataBase ? fRoot.GetUID() : kInvalidUID;
    stream->XferReference(root);
    const bool own = fItems->GetDataBase() == fDataBase;
    // Three items of another database are written as count 0 with no UIDs after it, which keeps
    // the stream readable.
    int32 count = own ? fItems->Length() : 0;
    stream->XferInt32(count);
    for (int32 i = 0; i < count; ++i) {
      UID uid = fItems->At(i);
      stream->XferReference(uid);
    }
    stream->XferBool(fScrapFlag);
    stream->XferBool(fReposition);
    fOffset.ReadWrite(stream);
  }

  void MarkDirty() { ::PreDirty(fBoss, this, kInvalidImpl, kFalse); }
  void Change(bool16& field, bool16 value) {
    if (field == value) return;
    MarkDirty();
    field = value;
  }
  void ReleaseRootInstance() {
    if (fRootInstance) fRootInstance->Release();
    // Resetting the pointer lets this run repeatedly without releasing the same reference twice.
    fRootInstance = nullptr;
  }

  IRvUnknown* fBoss;
  IDataBase* fDataBase;
  std::unique_ptr<UIDList> fItems;
  UIDRef fRoot;
  // Holds one counted reference, given back when the root changes or this object is destroyed.
  IRvUnknown* fRootInstance = nullptr;
  bool16 fListTouched = kFalse;
  bool16 fListActive = kFalse;
  bool16 fScrapFlag = kFalse;
  RvPoint fOffset;
  // Neither read nor written with the rest, so it lasts only as long as this object.
  RvMatrix fTransform;
  bool16 fReposition = kTrue;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(PageItemScrapData, kPageItemScrapDataImpl);
