// The attribute values: attribute objects with their value interfaces, the list of a
// set of attributes and its stored form, and the copies and comparisons of attributes.
#include <algorithm>
#include <cmath>

#include "vellora/AttributeBossList.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IPointAttrData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRvStream.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kRealAttrDataImpl{0xf1e00};
constexpr ImplementationID kUIDAttrDataImpl{0xf1e04};
constexpr ImplementationID kInt32AttrDataImpl{0xf1e05};
constexpr ImplementationID kBoolAttrDataImpl{0xf1e06};
constexpr ImplementationID kPointAttrDataImpl{0xf1e07};

// Attributes of a list are objects of no database, which their list stores; one that is
// an object of a database (a meta-data object's tint) marks itself.
template <class T>
void Dirty(const T* impl) {
  // PreDirty is called only for an object that belongs to a database.
  if (::GetDataBase(impl)) impl->PreDirty();
}

// One value; a setter dirties only on a change.
template <class I, class V, class Initial>
class ValueAttr : public CRvUnknown<I> {
 public:
  using CRvUnknown<I>::CRvUnknown;
  V GetValue() const override { return fValue; }
  void SetValue(V value) override {
    // Returning before Dirty keeps an unchanged object clean. A NaN never equals itself, so
    // setting one dirties every time.
    if (value == fValue) return;
    Dirty(this);
    fValue = value;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { Transfer(stream, fValue); }

 private:
  // The overload is chosen by the value type V, so a new value type needs its own Transfer.
  static void Transfer(IRvStream* stream, RvReal& v) { stream->XferReal(v); }
  static void Transfer(IRvStream* stream, int32& v) { stream->XferInt32(v); }
  static void Transfer(IRvStream* stream, bool16& v) { stream->XferBool(v); }
  V fValue = Initial::kValue;
};
struct NoTint {
  // A real attribute that was never set reads -1.0, which stays distinct from a tint of 0.
  static constexpr RvReal kValue = -1.0;
};
struct Zero {
  static constexpr int32 kValue = 0;
};
struct Off {
  static constexpr bool16 kValue = kFalse;
};
using RealAttrData = ValueAttr<IRealAttrData, RvReal, NoTint>;
using Int32AttrData = ValueAttr<IInt32AttrData, int32, Zero>;
using BoolAttrData = ValueAttr<IBoolAttrData, bool16, Off>;
VL_HOST_PERSISTENT_IMPLEMENTATION(RealAttrData, kRealAttrDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(Int32AttrData, kInt32AttrDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(BoolAttrData, kBoolAttrDataImpl);

class PointAttrData : public CRvUnknown<IPointAttrData> {
 public:
  using CRvUnknown::CRvUnknown;
  RvPoint GetValue() const override { return fValue; }
  void SetValue(const RvPoint& value) override {
    if (value.X() == fValue.X() && value.Y() == fValue.Y()) return;
    Dirty(this);
    fValue = value;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    // The locals serve both directions: writing sends them out and assigns the same point back,
    // reading overwrites them. Assigning fValue directly avoids dirtying the object while it is
    // being read.
    RvReal x = fValue.X(), y = fValue.Y();
    stream->XferReal(x);
    stream->XferReal(y);
    fValue = RvPoint(x, y);
  }

 private:
  RvPoint fValue;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(PointAttrData, kPointAttrDataImpl);

// The swatch is a reference: the attribute names it, it does not own it.
class UIDAttrData : public CRvUnknown<IUIDAttrData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetUID(const UID& uid) override {
    if (uid == fUID) return;
    Dirty(this);
    fUID = uid;
  }
  UID GetUID() const override { return fUID; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferReference(fUID); }

 private:
  UID fUID = kInvalidUID;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(UIDAttrData, kUIDAttrDataImpl);

// A null attribute gives a null pointer. The cast is unchecked, so iid must be the one that
// belongs to I.
template <class I>
InterfacePtr<I> As(const IRvUnknown* attr, RvIID iid) {
  return InterfacePtr<I>(attr ? static_cast<I*>(attr->QueryInterface(iid)) : nullptr);
}

}  // namespace

namespace AttributeBossUtilities {

// The first interface found decides, so the order of these tests matters for an object that has
// more than one. Null counts as having no value.
ValueKind GetValueKind(const IRvUnknown* attr) {
  if (!attr) return kNoValue;
  if (As<IUIDAttrData>(attr, kUIDAttrDataIID)) return kUIDValue;
  if (As<IRealAttrData>(attr, kRealAttrDataIID)) return kRealValue;
  if (As<IInt32AttrData>(attr, kInt32AttrDataIID)) return kInt32Value;
  if (As<IBoolAttrData>(attr, kBoolAttrDataIID)) return kBoolValue;
  if (As<IPointAttrData>(attr, kPointAttrDataIID)) return kPointValue;
  return kNoValue;
}

// Compares kinds, not classes, so a value can be copied between attributes of different classes.
// On kFalse the target is untouched, and a null on either side ends that way.
bool16 AttrCopyInto(const IRvUnknown* from, IRvUnknown* to) {
  const ValueKind kind = GetValueKind(from);
  if (kind == kNoValue || kind != GetValueKind(to)) return kFalse;
  // The pointers below need no null test, since GetValueKind has just found that interface on both
  // objects.
  switch (kind) {
    case kUIDValue: As<IUIDAttrData>(to, kUIDAttrDataIID)->SetUID(As<IUIDAttrData>(from, kUIDAttrDataIID)->GetUID()); break;
    case kRealValue:
      As<IRealAttrData>(to, kRealAttrDataIID)->SetValue(As<IRealAttrData>(from, kRealAttrDataIID)->GetValue());
      break;
    case kInt32Value:
      As<IInt32AttrData>(to, kInt32AttrDataIID)->SetValue(As<IInt32AttrData>(from, kInt32AttrDataIID)->GetValue());
      break;
    case kBoolValue:
      As<IBoolAttrData>(to, kBoolAttrDataIID)->SetValue(As<IBoolAttrData>(from, kBoolAttrDataIID)->GetValue());
      break;
    case kPointValue:
      As<IPointAttrData>(to, kPointAttrDataIID)->SetValue(As<IPointAttrData>(from, kPointAttrDataIID)->GetValue());
      break;
    case kNoValue: break;
  }
  return kTrue;
}

// Makes a new object of the same class and copies the value into it. The caller owns the returned
// reference; the local pointer drops its own on return. An attribute without a value cannot be
// duplicated and gives null.
IRvUnknown* AttrDuplicate(const IRvUnknown* attr, RvIID iid) {
  if (!attr) return nullptr;
  InterfacePtr<IRvUnknown> copy(::CreateObject(::GetClass(attr), kRvUnknownIID));
  if (!copy || !AttrCopyInto(attr, copy.get())) return nullptr;
  return copy->QueryInterface(iid);
}

// Unlike AttrCopyInto, this also requires the same class. A null is equal to nothing, not even to
// another null.
bool16 AttrIsEqual(const IRvUnknown* a, const IRvUnknown* b) {
  if (!a || !b || ::GetClass(a) != ::GetClass(b)) return kFalse;
  const ValueKind kind = GetValueKind(a);
  if (kind != GetValueKind(b)) return kFalse;
  switch (kind) {
    case kUIDValue: return As<IUIDAttrData>(a, kUIDAttrDataIID)->GetUID() == As<IUIDAttrData>(b, kUIDAttrDataIID)->GetUID();
    case kRealValue: {
      const RvReal x = As<IRealAttrData>(a, kRealAttrDataIID)->GetValue();
      const RvReal y = As<IRealAttrData>(b, kRealAttrDataIID)->GetValue();
      // Two NaNs count as equal; otherwise a holder with a NaN value would be dirtied each time
      // the same attributes were applied.
      return x == y || (std::isnan(x) && std::isnan(y));
    }
    case kInt32Value:
      return As<IInt32AttrData>(a, kInt32AttrDataIID)->GetValue() == As<IInt32AttrData>(b, kInt32AttrDataIID)->GetValue();
    case kBoolValue:
      // Compared as truth values, so two different nonzero flags are equal.
      return (As<IBoolAttrData>(a, kBoolAttrDataIID)->GetValue() != kFalse) ==
             (As<IBoolAttrData>(b, kBoolAttrDataIID)->GetValue() != kFalse);
    case kPointValue: {
      const RvPoint p = As<IPointAttrData>(a, kPointAttrDataIID)->GetValue();
      const RvPoint q = As<IPointAttrData>(b, kPointAttrDataIID)->GetValue();
      return p.X() == q.X() && p.Y() == q.Y();
    }
    // Objects of one class that both lack a value have nothing to differ in.
    case kNoValue: return kTrue;
  }
  return kFalse;
}

}  // namespace AttributeBossUtilities

namespace {

using namespace AttributeBossUtilities;

// The smallest stored entry: class, kind and eight bytes of value.
constexpr int32 kMinStoredEntryBytes = 16;

// Values are stored in at least eight bytes, so that the entries of the first kinds have
// one length.
bool TransferValue(IRvStream* stream, ValueKind kind, IRvUnknown* attr) {
  // Fills four-byte values up to eight bytes. An int32 takes 4 + 4, while a real fills the eight
  // alone and a point takes sixteen. The padding has to be transferred when reading too, or the
  // next entry would start four bytes early.
  int32 pad = 0;
  switch (kind) {
    case kUIDValue: {
      InterfacePtr<IUIDAttrData> data(As<IUIDAttrData>(attr, kUIDAttrDataIID));
      UID uid = data->GetUID();
      stream->XferReference(uid);
      stream->XferInt32(pad);
      if (stream->IsReading()) data->SetUID(uid);
      return true;
    }
    case kRealValue: {
      InterfacePtr<IRealAttrData> data(As<IRealAttrData>(attr, kRealAttrDataIID));
      RvReal v = data->GetValue();
      stream->XferReal(v);
      if (stream->IsReading()) data->SetValue(v);
      return true;
    }
    case kInt32Value: {
      InterfacePtr<IInt32AttrData> data(As<IInt32AttrData>(attr, kInt32AttrDataIID));
      int32 v = data->GetValue();
      stream->XferInt32(v);
      stream->XferInt32(pad);
      if (stream->IsReading()) data->SetValue(v);
      return true;
    }
    case kBoolValue: {
      InterfacePtr<IBoolAttrData> data(As<IBoolAttrData>(attr, kBoolAttrDataIID));
      // Written as a full int32 of 0 or 1; on reading, any nonzero number is kTrue.
      int32 v = data->GetValue() ? 1 : 0;
      stream->XferInt32(v);
      stream->XferInt32(pad);
      if (stream->IsReading()) data->SetValue(v != 0 ? kTrue : kFalse);
      return true;
    }
    case kPointValue: {
      InterfacePtr<IPointAttrData> data(As<IPointAttrData>(attr, kPointAttrDataIID));
      RvReal x = data->GetValue().X(), y = data->GetValue().Y();
      stream->XferReal(x);
      stream->XferReal(y);
      if (stream->IsReading()) data->SetValue(RvPoint(x, y));
      return true;
    }
    case kNoValue: return false;
  }
  return false;
}

}  // namespace

AttributeBossList::AttributeBossList(const AttributeBossList& other) { *this = other; }

// Copies deeply, so the two lists share no attribute objects. Appending keeps the order by class,
// as the source is already sorted. An entry that cannot be duplicated is left out.
AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other) {
  // Without this test, self-assignment would release the entries it is about to copy.
  if (this == &other) return *this;
  ClearAllOverrides();
  for (const Entry& e : other.fEntries) {
    IRvUnknown* copy = AttrDuplicate(e.boss, kRvUnknownIID);
    if (copy) fEntries.push_back({e.cls, copy});
  }
  return *this;
}

AttributeBossList::~AttributeBossList() { ClearAllOverrides(); }

ClassID AttributeBossList::GetClassN(int32 n) const {
  return n >= 0 && n < CountBossIDs() ? fEntries[n].cls : kInvalidClass;
}

// Null when n is out of range; otherwise the caller has to release the returned reference.
IRvUnknown* AttributeBossList::QueryBossN(int32 n, RvIID iid) const {
  return n >= 0 && n < CountBossIDs() ? fEntries[n].boss->QueryInterface(iid) : nullptr;
}

// ApplyAttribute keeps one entry per class, so the first match is the only one.
IRvUnknown* AttributeBossList::QueryByClassID(ClassID cls, RvIID iid) const {
  for (const Entry& e : fEntries)
    if (e.cls == cls) return e.boss->QueryInterface(iid);
  return nullptr;
}

bool16 AttributeBossList::ContainsClass(ClassID cls) const {
  return std::any_of(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.cls == cls; }) ? kTrue : kFalse;
}

// Keeps a reference to the given object, not a copy, so later changes to it show in the list. An
// invalid cls stands for the object's own class. An attribute already present for the class is
// replaced.
void AttributeBossList::ApplyAttribute(const IRvUnknown* attr, ClassID cls) {
  // Only attributes: an object without a value could not be stored or copied.
  if (GetValueKind(attr) == kNoValue) return;
  if (!cls.IsValid()) cls = ::GetClass(attr);
  if (!cls.IsValid()) return;
  // The new reference is taken before the old one is released below. When the same object is
  // applied again, the other order could destroy it in between.
  IRvUnknown* boss = attr->QueryInterface(kRvUnknownIID);
  if (!boss) return;
  // Entries stay sorted by class number without duplicates. With classes 3 and 9 in the list, 5
  // goes between them and 9 replaces its entry.
  auto at = std::lower_bound(fEntries.begin(), fEntries.end(), cls,
                             [](const Entry& e, ClassID c) { return e.cls.Get() < c.Get(); });
  if (at != fEntries.end() && at->cls == cls) {
    at->boss->Release();
    at->boss = boss;
  } else {
    fEntries.insert(at, {cls, boss});
  }
}

// Returns right after the erase, which invalidates the iterator; there is no second entry of the
// class to look for.
void AttributeBossList::ClearOverride(ClassID cls) {
  for (auto it = fEntries.begin(); it != fEntries.end(); ++it)
    if (it->cls == cls) {
      it->boss->Release();
      fEntries.erase(it);
      return;
    }
}

// The list holds one reference per entry, and erasing an entry does not release it, so this comes
// before the clear.
void AttributeBossList::ClearAllOverrides() {
  for (Entry& e : fEntries) e.boss->Release();
  fEntries.clear();
}

// Comparing by position is enough because both lists are sorted by class: the order in which
// attributes were applied makes no difference.
bool16 AttributeBossList::IsEqual(const AttributeBossList& other) const {
  if (fEntries.size() != other.fEntries.size()) return kFalse;
  for (size_t i = 0; i < fEntries.size(); ++i)
    if (fEntries[i].cls != other.fEntries[i].cls || !AttrIsEqual(fEntries[i].boss, other.fEntries[i].boss)) return kFalse;
  return kTrue;
}

// The stored form is a count, then class, kind and value for each entry. Reading replaces the
// list's contents; after an error, the entries read before it remain.
void AttributeBossList::ReadWrite(IRvStream* stream) {
  int32 count = CountBossIDs();
  stream->XferCount(count, kMinStoredEntryBytes);
  if (!stream->IsReading()) {
    for (Entry& e : fEntries) {
      ClassID cls = e.cls;
      int32 kind = GetValueKind(e.boss);
      stream->XferID(cls);
      stream->XferInt32(kind);
      TransferValue(stream, static_cast<ValueKind>(kind), e.boss);
    }
    return;
  }
  ClearAllOverrides();
  // The state is tested before each entry, so a stream that goes bad ends the loop however large
  // the count is.
  for (int32 i = 0; i < count && stream->GetStreamState() < kStreamStateBad; ++i) {
    ClassID cls;
    int32 kind = 0;
    stream->XferID(cls);
    stream->XferInt32(kind);
    // An invalid class gives a null object, which GetValueKind reports as kNoValue, and the entry
    // is then refused as bad data.
    InterfacePtr<IRvUnknown> attr(cls.IsValid() ? ::CreateObject(cls, kRvUnknownIID) : nullptr);
    const ValueKind have = GetValueKind(attr.get());
    // Flags were stored as int32 values once, in the same eight bytes.
    if (have == kBoolValue && kind == kInt32Value) kind = kBoolValue;
    // Only a class whose value is of the stored kind reads; anything else is damage.
    if (have == kNoValue || have != kind || !TransferValue(stream, have, attr.get()))
      return stream->SetError(kStreamBadData);
    // The value may have been cut short, so the entry is dropped, not applied half read.
    if (stream->GetStreamState() >= kStreamStateBad) return;
    // Going through ApplyAttribute restores the sorted order whatever the stored order was, and
    // for a class stored twice the later entry wins. The list takes its own reference, so attr may
    // let go of its one.
    ApplyAttribute(attr.get(), cls);
  }
}

// The arguments are ignored, and the list starts empty.
ObjAttributeBossList::ObjAttributeBossList(int32, int32, void*) {}
