// Linked items: the page items an item names to go with it when it is cleared, and the
// command that links them.
#include <unordered_set>
#include <vector>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILinkedItemsData.h"
#include "vellora/IRvStream.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kLinkedItemsDataImpl{0xf12d8};
constexpr ImplementationID kLinkItemsCmdImpl{0xf12d9};

// Stored: the linked items as references (a count bounded by the bytes left). Reading
// drops kInvalidUID, the item itself and repeats; a damaged stream keeps no links.
class LinkedItemsData : public CRvUnknown<ILinkedItemsData> {
 public:
  using CRvUnknown::CRvUnknown;

  UIDList GetLinkedItems() const override {
    IDataBase* db = ::GetDataBase(this);
    UIDList out(db);
    for (UID uid : fLinked)
      if (db && db->IsValidUID(uid)) out.Append(uid);
    return out;
  }
  void SetLinkedItems(const UIDList& items) override {
    std::vector<UID> kept = Clean(items);
    if (kept == fLinked) return;
    PreDirty();
    fLinked = std::move(kept);
  }

  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    PersistUIDList list;
    for (UID uid : fLinked) list.Append(uid);
    list.ReadWriteReference(stream, impl);
    if (!stream->IsReading()) return;
    fLinked = stream->GetError() == kStreamOK ? Clean(list) : std::vector<UID>();
  }

 private:
  std::vector<UID> Clean(const UIDList& items) const {
    const UID self = ::GetUID(this);
    std::unordered_set<UID> seen{self};
    std::vector<UID> kept;
    for (UID uid : items)
      if (uid.IsValid() && seen.insert(uid).second) kept.push_back(uid);
    return kept;
  }

  std::vector<UID> fLinked;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(LinkedItemsData, kLinkedItemsDataImpl);

// The first item is linked to the others: page items of its database, never itself.
class LinkItemsCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Link Items", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    InterfacePtr<ILinkedItemsData> links(
        db && !items.IsEmpty() && db->IsValidUID(items.First())
            ? static_cast<ILinkedItemsData*>(db->Instantiate(items.First(), kLinkedItemsDataIID))
            : nullptr);
    if (!links) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    UIDList linked(db);
    for (int32 n = 1; n < items.Length(); ++n) {
      const UID uid = items.At(n);
      InterfacePtr<IHierarchy> node(db->IsValidUID(uid) ? static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID))
                                                        : nullptr);
      if (!node || uid == items.First()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      linked.Append(uid);
    }
    links->SetLinkedItems(linked);
  }
};
VL_HOST_IMPLEMENTATION(LinkItemsCmd, kLinkItemsCmdImpl);

}  // namespace
