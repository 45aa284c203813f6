// The host's command data: target reference, bool, int, string, UID list, class ID, bool
// lists, and the list of sub-commands.
#include <memory>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IBoolListData.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IClassIDData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IListCmdData.h"
#include "vellora/IStringData.h"
#include "vellora/IUIDPairListData.h"
#include "vellora/ISubCommandList.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"
#include "vlhost/Boss.h"
#include "vellora/HostIDs.h"
#include "vlhost/HostImplementation.h"

namespace {

// Holds a target in one of three forms: a reference into a database, a counted object in memory,
// or the command's own boss. The last two occur only while fRef has no database, and never
// together.
class TargetUIDData : public CRvUnknown<ITargetUIDData> {
 public:
  using CRvUnknown::CRvUnknown;

  // Clears the old target first, so nil leaves none at all.
  void Set(const IRvUnknown* object) override {
    fObject.reset();
    fSelf = false;
    fRef = UIDRef();
    if (!object) return;
    fRef = UIDRef(::GetDataBase(object), ::GetUID(object));
    // Only an object in memory needs keeping: a persistent one is found again by its UID.
    // The command's own boss is not counted, or it would keep itself alive.
    if (fRef.GetDataBase()) return;
    // Bosses are compared rather than the pointers given, since two interfaces of one boss can
    // have different addresses.
    fSelf = vlhost::Boss::FromUnknown(object) == vlhost::Boss::FromUnknown(fBoss);
    if (!fSelf) fObject = InterfacePtr<IRvUnknown>(object, kRvUnknownIID);
  }
  // Drops any object kept in memory, which QueryObject would otherwise prefer to the new
  // reference.
  void SetRef(const UIDRef& ref) override {
    fObject.reset();
    fSelf = false;
    fRef = ref;
  }
  IDataBase* GetDataBase() const override { return fRef.GetDataBase(); }
  UID GetUID() const override { return fRef.GetUID(); }
  UIDRef GetRef() const override { return fRef; }
  // A persistent target is instantiated at each call and not held between calls. Nil when there is
  // no target or its UID is invalid.
  IRvUnknown* QueryObject(RvIID iid) const override {
    if (fObject) return fObject->QueryInterface(iid);
    if (fSelf) return fBoss->QueryInterface(iid);
    if (!fRef.GetDataBase() || !fRef.GetUID().IsValid()) return nullptr;
    return fRef.GetDataBase()->Instantiate(fRef.GetUID(), iid);
  }

 private:
  UIDRef fRef;
  InterfacePtr<IRvUnknown> fObject;
  bool fSelf = false;
};
VL_HOST_IMPLEMENTATION(TargetUIDData, kTargetUIDDataImpl);
// A second ID for the same class lets one boss carry two targets, each with its own state.
VL_HOST_IMPLEMENTATION(TargetUIDData, kSecondTargetUIDDataImpl);

class BooleanCmdData : public CRvUnknown<IBooleanCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Any non-zero value is stored as kTrue, so Set(5) reads back as kTrue and can be compared with
  // it.
  void Set(bool16 value) override { fValue = value ? kTrue : kFalse; }
  bool16 Get() const override { return fValue; }

 private:
  bool16 fValue = kFalse;
};
VL_HOST_IMPLEMENTATION(BooleanCmdData, kBooleanCmdDataImpl);

class CommandIntData : public CRvUnknown<ICommandIntData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(int32 value) override { fValue = value; }
  int32 Get() const override { return fValue; }

 private:
  // Reads 0 until set, so a reader cannot tell an unset value from a 0 that was set.
  int32 fValue = 0;
};
VL_HOST_IMPLEMENTATION(CommandIntData, kCommandIntDataImpl);

// Both yes-or-no answers compare fOption as a whole, not bit by bit, so an option equal to neither
// constant answers kFalse to both. The int option is independent of them.
class ValueNameCmdData : public CRvUnknown<IValueNameCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetValueNameOption(int32 option) override { fOption = option; }
  int32 GetValueNameOption() const override { return fOption; }
  bool16 GetUpdateValueNames() const override { return fOption == kUpdateValueNames ? kTrue : kFalse; }
  bool16 GetNameWithValue() const override { return fOption == kNameWithValue ? kTrue : kFalse; }
  void SetIntOption(int32 value) override { fIntOption = value; }
  int32 GetIntOption() const override { return fIntOption; }

 private:
  int32 fOption = 0;
  int32 fIntOption = 0;
};
VL_HOST_IMPLEMENTATION(ValueNameCmdData, kValueNameCmdDataImpl);

class StringData : public CRvUnknown<IStringData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const RvString& value) override { fValue = value; }
  // The reference is to the member itself: it shows the next Set and ends with this object.
  const RvString& Get() const override { return fValue; }

 private:
  RvString fValue;
};
VL_HOST_IMPLEMENTATION(StringData, kStringDataImpl);

class ListCmdData : public CRvUnknown<IListCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Takes ownership, so the list must come from new and the caller must not delete it. Setting the
  // list already held does nothing: a reset to the same pointer would delete the list and keep its
  // dead address. Nil deletes the held list.
  void SetList(UIDList* list) override {
    if (list != fList.get()) fList.reset(list);
  }
  // The list stays this object's: do not delete it, and do not use the pointer after another list
  // is set. Nil until one is set.
  UIDList* GetList() const override { return fList.get(); }

 private:
  std::unique_ptr<UIDList> fList;
};
VL_HOST_IMPLEMENTATION(ListCmdData, kListCmdDataImpl);

class UIDPairListData : public CRvUnknown<IUIDPairListData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Owns its pairs by the same rules as ListCmdData, but hands them out read-only.
  void SetPairs(UIDPairList* pairs) override {
    if (pairs != fPairs.get()) fPairs.reset(pairs);
  }
  const UIDPairList* GetPairs() const override { return fPairs.get(); }

 private:
  std::unique_ptr<UIDPairList> fPairs;
};
VL_HOST_IMPLEMENTATION(UIDPairListData, kUIDPairListDataImpl);

class ClassIDData : public CRvUnknown<IClassIDData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const ClassID& cls) override { fClass = cls; }
  ClassID GetClassID() const override { return fClass; }

 private:
  ClassID fClass = kInvalidClass;
};
VL_HOST_IMPLEMENTATION(ClassIDData, kClassIDDataImpl);

class BoolListData : public CRvUnknown<IBoolListData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const Q7Vector<bool16>& values) override { fValues = values; }
  const Q7Vector<bool16>& Get() const override { return fValues; }

 private:
  Q7Vector<bool16> fValues;
};
// One class under three IDs, so that separate bool lists can stand side by side on a boss.
VL_HOST_IMPLEMENTATION(BoolListData, kBoolListData1021Impl);
VL_HOST_IMPLEMENTATION(BoolListData, kBoolListData1f1cImpl);
VL_HOST_IMPLEMENTATION(BoolListData, kBoolListData1f16Impl);

class SubCommandList : public CRvUnknown<ISubCommandList> {
 public:
  using CRvUnknown::CRvUnknown;
  // Popping from the back releases commands A, B, C as C, B, A; a vector's own destructor does not
  // promise that order.
  ~SubCommandList() override {
    // Later commands may refer to earlier ones.
    while (!fCommands.empty()) fCommands.pop_back();
  }
  int32 Length() const override { return static_cast<int32>(fCommands.size()); }
  // The pointer is lent without a reference of its own, so the caller must not release it. With
  // two commands, 0 and 1 answer, while -1 and 2 give nil.
  IRvUnknown* GetNthCommand(int32 n) const override {
    return n >= 0 && n < Length() ? fCommands[n].get() : nullptr;
  }
  // Takes over one reference from the caller without adding another, so a caller that goes on
  // using the command needs its own. Nil is skipped and takes no index.
  void AddCommand(ICommand* cmd) override {
    if (cmd) fCommands.emplace_back(cmd);
  }

 private:
  std::vector<InterfacePtr<ICommand>> fCommands;
};
VL_HOST_IMPLEMENTATION(SubCommandList, kSubCommandListImpl);

}  // namespace
