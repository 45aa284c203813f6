// The attribute values: a real attribute's value, a page item's attribute list, and the
// commands that apply attributes to page items and remove them.
#include <iterator>
#include <map>

#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRvStream.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kRealAttrDataImpl{0xf1e00};

class RealAttrData : public CRvUnknown<IRealAttrData> {
 public:
  using CRvUnknown::CRvUnknown;
  RvReal Get() const override { return fValue; }
  void Set(RvReal value) override {
    if (value == fValue) return;
    PreDirty();
    fValue = value;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferReal(fValue); }

 private:
  RvReal fValue = -1.0;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(RealAttrData, kRealAttrDataImpl);

}  // namespace

namespace {

constexpr ImplementationID kItemAttributeListImpl{0xf1e01};
constexpr ImplementationID kApplyItemAttributesCmdImpl{0xf1e02};
constexpr ImplementationID kRemoveItemAttributesCmdImpl{0xf1e03};
// A stored entry: class, kind and an eight-byte value.
constexpr int32 kStoredAttributeBytes = 16;

class ItemAttributeList : public CRvUnknown<IItemAttributeList> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 HasAttribute(ClassID cls) const override { return fValues.count(cls.Get()) ? kTrue : kFalse; }
  bool16 GetAttribute(ClassID cls, Value& value) const override {
    const auto it = fValues.find(cls.Get());
    if (it == fValues.end()) return kFalse;
    value = it->second;
    return kTrue;
  }
  void ApplyAttribute(ClassID cls, const Value& value) override {
    const auto it = fValues.find(cls.Get());
    if (it != fValues.end() && Same(it->second, value)) return;
    PreDirty();
    fValues[cls.Get()] = value;
  }
  void RemoveAttribute(ClassID cls) override {
    if (!fValues.count(cls.Get())) return;
    PreDirty();
    fValues.erase(cls.Get());
  }
  int32 CountAttributes() const override { return static_cast<int32>(fValues.size()); }
  ClassID GetNthAttributeClass(int32 n) const override {
    if (n < 0 || n >= CountAttributes()) return kInvalidClass;
    auto it = fValues.begin();
    std::advance(it, n);
    return ClassID(it->first);
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = static_cast<int32>(fValues.size());
    stream->XferCount(count, kStoredAttributeBytes);
    if (stream->IsReading()) {
      fValues.clear();
      for (int32 i = 0; i < count && stream->GetStreamState() < kStreamStateBad; ++i) {
        ClassID cls;
        int32 kind = 0;
        stream->XferID(cls);
        stream->XferInt32(kind);
        Value value;
        if (!Transfer(stream, kind, value)) return stream->SetError(kStreamBadData);
        fValues[cls.Get()] = value;
      }
      return;
    }
    for (auto& [key, value] : fValues) {
      ClassID cls(key);
      int32 kind = value.kind;
      stream->XferID(cls);
      stream->XferInt32(kind);
      Transfer(stream, kind, value);
    }
  }

 private:
  static bool Same(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case kUIDValue: return a.uid == b.uid;
      case kRealValue: return a.real == b.real;
      default: return a.number == b.number;
    }
  }
  // Eight bytes for every kind, so that the stored entry has one length.
  static bool Transfer(IRvStream* stream, int32 kind, Value& value) {
    value.kind = static_cast<ValueKind>(kind);
    switch (kind) {
      case kUIDValue: {
        stream->XferReference(value.uid);
        int32 pad = 0;
        stream->XferInt32(pad);
        return true;
      }
      case kRealValue: stream->XferReal(value.real); return true;
      case kInt32Value: {
        stream->XferInt32(value.number);
        int32 pad = 0;
        stream->XferInt32(pad);
        return true;
      }
      default: return false;
    }
  }

  std::map<uint32, Value> fValues;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ItemAttributeList, kItemAttributeListImpl);

// Applies or removes the command's attributes on each page item of its list.
template <bool kRemove>
class ItemAttributesCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override {
    return new RvString(kRemove ? "Remove Attributes" : "Apply Attributes", RvString::kNoTranslate);
  }
  void Do() override {
    InterfacePtr<IItemAttributeList> data(fBoss, kItemAttributeListIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> list(static_cast<IItemAttributeList*>(db->Instantiate(items[i], kItemAttributeListIID)));
      if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      for (int32 n = 0; n < data->CountAttributes(); ++n) {
        const ClassID cls = data->GetNthAttributeClass(n);
        IItemAttributeList::Value value;
        data->GetAttribute(cls, value);
        if (kRemove)
          list->RemoveAttribute(cls);
        else
          list->ApplyAttribute(cls, value);
      }
    }
  }
};
using ApplyItemAttributesCmd = ItemAttributesCmd<false>;
using RemoveItemAttributesCmd = ItemAttributesCmd<true>;
VL_HOST_IMPLEMENTATION(ApplyItemAttributesCmd, kApplyItemAttributesCmdImpl);
VL_HOST_IMPLEMENTATION(RemoveItemAttributesCmd, kRemoveItemAttributesCmdImpl);

}  // namespace
