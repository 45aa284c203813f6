// The clipboard commands' parameter record and the copy command's options: plain data on
// the command's boss, with the searches of the sub-command tree below the command.
#include <memory>
#include <unordered_set>

#include "plugin/ImplementationFactory.h"
#include "scrap/ICopyCmdData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommand.h"
#include "vellora/ISubCommandList.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kCopyCmdDataImpl{0xf07};
constexpr ImplementationID kPrivateCopyCmdDataImpl{0xf11};

class CopyCmdData : public CRvUnknown<ICopyCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  ~CopyCmdData() override {
    if (fExtra) fExtra->Release();
  }

  // A second Set replaces the list adopted before; a list set again is kept.
  void Set(IRvUnknown* parentCmd, UIDList* items, const UIDRef& target, IRvUnknown* extra) override {
    fParentCmd = parentCmd;
    if (items != fItems.get()) fItems.reset(items);
    fTarget = target;
    if (extra) extra->AddRef();
    if (fExtra) fExtra->Release();
    fExtra = extra;
  }
  void SetTransform(const RvMatrix& transform) override {
    fTransform = transform;
    fHasTransform = kTrue;
  }
  void SetOffset(const RvPoint& offset) override { fOffset = offset; }
  void SetTarget(const UIDRef& target) override { fTarget = target; }
  const UIDRef& GetTarget() const override { return fTarget; }
  UIDList* GetItemList() const override { return fItems.get(); }
  const RvMatrix& GetTransform() const override { return fTransform; }
  bool16 HasTransform() const override { return fHasTransform; }
  const RvPoint& GetOffset() const override { return fOffset; }

  UIDList* GetSubCommandItemList() override {
    if (fSubItems) return fSubItems.get();
    fSubItems = std::make_unique<UIDList>(fItems ? fItems->GetDataBase() : nullptr);
    std::unordered_set<const IRvUnknown*> visited;
    Collect(fBoss, *fSubItems, visited);
    return fSubItems.get();
  }

  IRvUnknown* FindSubCommandForItem(const UID& item) override {
    std::unordered_set<const IRvUnknown*> visited;
    return FindForItem(SearchRoot(), item, visited);
  }

  IRvUnknown* GetParentCommand() const override { return fParentCmd; }

  IRvUnknown* FindNthSubCommandOfClass(const ClassID& cls, int32 n, int32* counter) override {
    int32 local = 0;
    int32& count = counter ? *counter : local;
    InterfacePtr<ISubCommandList> list(SearchRoot(), kSubCommandListIID);
    if (!list) return nullptr;
    for (int32 i = list->Length() - 1; i >= 0; --i) {
      IRvUnknown* sub = list->GetNthCommand(i);
      if (GetClass(sub) != cls) continue;
      if (count == n) return sub;
      ++count;
    }
    return nullptr;
  }

  void ReleaseExtra() override {
    if (fExtra) fExtra->Release();
    fExtra = nullptr;
  }
  IRvUnknown* GetExtra() const override { return fExtra; }
  void SetCopyFlag(bool16 flag) override { fCopyFlag = flag; }
  bool16 GetCopyFlag() const override { return fCopyFlag; }

 private:
  IRvUnknown* SearchRoot() const { return fParentCmd ? fParentCmd : fBoss; }

  // Every command is walked once, so a record naming a command above it as its parent
  // cannot bring the search back into a list it is walking.
  static IRvUnknown* FindForItem(IRvUnknown* root, UID item, std::unordered_set<const IRvUnknown*>& visited) {
    InterfacePtr<ISubCommandList> list(root, kSubCommandListIID);
    if (!list) return nullptr;
    InterfacePtr<IRvUnknown> rootBoss(root, RvIID{0x132});
    if (!visited.insert(rootBoss.get()).second) return nullptr;
    for (int32 i = list->Length() - 1; i >= 0; --i) {
      IRvUnknown* sub = list->GetNthCommand(i);
      InterfacePtr<ICopyCmdData> data(sub, kCopyCmdDataIID);
      if (!data) continue;
      const UIDList* items = data->GetItemList();
      if (items && items->Contains(item)) return sub;
      IRvUnknown* subRoot = data->GetParentCommand() ? data->GetParentCommand() : sub;
      if (IRvUnknown* found = FindForItem(subRoot, item, visited)) return found;
    }
    return nullptr;
  }

  static void Collect(IRvUnknown* command, UIDList& into, std::unordered_set<const IRvUnknown*>& visited) {
    InterfacePtr<IRvUnknown> boss(command, RvIID{0x132});
    if (!visited.insert(boss.get()).second) return;
    InterfacePtr<ISubCommandList> list(command, kSubCommandListIID);
    if (!list) return;
    for (int32 i = list->Length() - 1; i >= 0; --i) {
      IRvUnknown* sub = list->GetNthCommand(i);
      InterfacePtr<ICopyCmdData> data(sub, kCopyCmdDataIID);
      if (data && data->GetItemList())
        for (UID uid : *data->GetItemList()) into.Append(uid);
      Collect(sub, into, visited);
    }
  }

  std::unique_ptr<UIDList> fItems;
  std::unique_ptr<UIDList> fSubItems;
  UIDRef fTarget;
  RvPoint fOffset{0, 0};
  IRvUnknown* fExtra = nullptr;
  RvMatrix fTransform;
  IRvUnknown* fParentCmd = nullptr;
  bool16 fHasTransform = kFalse;
  bool16 fCopyFlag = kFalse;
};
QUIRE_IMPLEMENTATION(CopyCmdData, kCopyCmdDataImpl);

class PrivateCopyCmdData : public CRvUnknown<IPrivateCopyCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetAppendToScrap(bool16 append) override { fAppend = append; }
  bool16 GetAppendToScrap() const override { return fAppend; }
  void SetFlag2(bool16 flag) override { fFlag2 = flag; }
  bool16 GetFlag2() const override { return fFlag2; }

 private:
  bool16 fAppend = kFalse;
  bool16 fFlag2 = kFalse;
};
QUIRE_IMPLEMENTATION(PrivateCopyCmdData, kPrivateCopyCmdDataImpl);

}  // namespace
