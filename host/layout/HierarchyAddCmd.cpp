// The hierarchy-add command: each item of its list goes under its parent, at its
// position, in one undo step; an item that cannot be added fails the command whole.
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/IHierarchyCmdData.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kHierarchyCmdDataImpl{0xf1220};
constexpr ImplementationID kAddToHierarchyCmdImpl{0xf1221};

class HierarchyCmdData : public CRvUnknown<IHierarchyCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetParents(const UIDList& parents) override { fParents = parents; }
  const UIDList& GetParents() const override { return fParents; }
  void SetIndices(const Q7Vector<int32>& indices) override { fIndices = indices; }
  const Q7Vector<int32>& GetIndices() const override { return fIndices; }

 private:
  UIDList fParents;
  Q7Vector<int32> fIndices;
};
VL_HOST_IMPLEMENTATION(HierarchyCmdData, kHierarchyCmdDataImpl);

class AddToHierarchyCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Add To Hierarchy", RvString::kNoTranslate); }
  void SetUpTarget() override {
    const UIDList* items = GetItemList();
    if (items && items->GetDataBase()) SetTarget(items->GetDataBase());
  }
  void Do() override {
    InterfacePtr<IHierarchyCmdData> data(fBoss, kHierarchyCmdDataIID);
    const UIDList* items = GetItemList();
    if (!data || !items || data->GetParents().IsEmpty()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UIDList& parents = data->GetParents();
    IDataBase* db = parents.GetDataBase();
    if (!db || items->GetDataBase() != db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const Q7Vector<int32>& indices = data->GetIndices();
    for (int32 n = 0; n < items->Length(); ++n) {
      const UID parentUID = parents.At(n < parents.Length() ? n : parents.Length() - 1);
      InterfacePtr<IHierarchy> parent(
          parentUID.IsValid() ? static_cast<IHierarchy*>(db->Instantiate(parentUID, kHierarchyIID)) : nullptr);
      const int32 at = static_cast<size_t>(n) < indices.size() ? indices[static_cast<size_t>(n)] : -1;
      if (!parent || !parent->AddChild(items->At(n), at < 0 ? IHierarchy::kAtEnd : at))
        return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
  }
};
VL_HOST_IMPLEMENTATION(AddToHierarchyCmd, kAddToHierarchyCmdImpl);

}  // namespace
