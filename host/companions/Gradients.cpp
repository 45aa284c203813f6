// Gradient and shade swatches: their data, rendering objects and render-object
// services, and the command that changes a gradient.
#include <cmath>
#include <vector>

#include "rendering/IRenderObjectService.h"
#include "vellora/CRenderingObject.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRvStream.h"
#include "vellora/IShadeData.h"
#include "vellora/ObjectModel.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Rpx.h"

namespace {

// Holds the data behind gradient and shade swatches, compares and creates those swatches, and
// applies changes to existing gradients. A rendering object carries the name and flags, while the
// stops, or the plates and shading, sit in a data interface on the same boss, and code gets from
// one to the other by querying. The render-object services make a persistent swatch by creating a
// UID, instantiating it and copying the source's parts across. The change command carries its new
// values in the same two kinds of interface on its own boss and hands them to the gradients of its
// item list.
constexpr ImplementationID kGradientDataImpl{0xf0b10};
constexpr ImplementationID kGradientRenderingObjectImpl{0xf0b11};
constexpr ImplementationID kGradientRenderObjectServiceImpl{0xf0b12};
constexpr ImplementationID kChangeGradientCmdImpl{0xf0b13};
constexpr ImplementationID kShadeDataImpl{0xf0b14};
constexpr ImplementationID kShadeRenderingObjectImpl{0xf0b15};
constexpr ImplementationID kShadeRenderObjectServiceImpl{0xf0b16};
constexpr ImplementationID kChangeGradientCmdRenderDataImpl{0xf0b17};

// The color is a bare UID, so it has meaning only together with the database of the object that
// holds the stop. kInvalidUID stands for a color not set, which ChangeGradientCmd takes as "keep
// what is there".
struct Stop {
  UID color = kInvalidUID;
  double location = 0;
  double midpoint = 0.5;  // locations and midpoints are fractions of the gradient's length
};

// An index outside the stop list is tolerated: the getters answer kInvalidUID or 0 and the setters
// do nothing. A setter therefore cannot add a stop; Initialize, CopyFrom or a read has to size the
// list first.
class GradientData : public CRvUnknown<IGradientData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Replaces all stops with uncolored ones spread evenly over the length: a count of 3 gives
  // locations 0, 0.5 and 1, each with midpoint 0.5. A negative count is taken as 0, and the type
  // is left alone.
  void Initialize(int16 stopCount) override {
    PreDirty();
    fStops.assign(static_cast<size_t>(std::max<int16>(stopCount, 0)), Stop{});
    // A single stop goes to 0, since size minus one would make the divisor zero.
    for (size_t i = 0; i < fStops.size(); ++i)
      fStops[i].location = fStops.size() > 1 ? static_cast<double>(i) / static_cast<double>(fStops.size() - 1) : 0;
  }
  int16 GetStopCount() const override { return static_cast<int16>(fStops.size()); }
  UID GetStopColor(int16 stop) const override { return In(stop) ? fStops[static_cast<size_t>(stop)].color : kInvalidUID; }
  double GetStopLocation(int16 stop) const override { return In(stop) ? fStops[static_cast<size_t>(stop)].location : 0; }
  double GetMidpoint(int16 stop) const override { return In(stop) ? fStops[static_cast<size_t>(stop)].midpoint : 0; }
  void SetStopColor(int16 stop, const UID& color) override {
    // Setting the color a stop already has returns before PreDirty, so a repeated call does not
    // count as a change. SetType and SetReal follow the same rule.
    if (!In(stop) || fStops[static_cast<size_t>(stop)].color == color) return;
    PreDirty();
    fStops[static_cast<size_t>(stop)].color = color;
  }
  void SetStopLocation(int16 stop, double location) override { SetReal(stop, &Stop::location, location); }
  void SetMidpoint(int16 stop, double midpoint) override { SetReal(stop, &Stop::midpoint, midpoint); }
  int32 GetType() const override { return fType; }
  void SetType(int32 type) override {
    if (type == fType) return;
    PreDirty();
    fType = type;
  }
  // Stop colors are compared as bare UIDs, so the answer is meaningful for gradients of one
  // database. GradientRenderingObject::IsEqual is the comparison that works across databases.
  bool16 IsEqual(const IGradientData* other) const override {
    if (!other || other->GetType() != fType || other->GetStopCount() != GetStopCount()) return kFalse;
    for (int16 i = 0; i < GetStopCount(); ++i) {
      const Stop& s = fStops[static_cast<size_t>(i)];
      // The tests are written as "not less than" so that a NaN on either side makes the gradients
      // unequal; with >= a NaN would pass as equal.
      if (other->GetStopColor(i) != s.color || !(std::fabs(other->GetStopLocation(i) - s.location) < 1e-8) ||
          !(std::fabs(other->GetMidpoint(i) - s.midpoint) < 1e-8))
        return kFalse;
    }
    return kTrue;
  }
  // The other gradient must be a different object, since the stops here are cleared before its
  // stops are read.
  void CopyFrom(const IGradientData* other) override {
    if (!other) return;
    PreDirty();
    fType = other->GetType();
    fStops.clear();
    for (int16 i = 0; i < other->GetStopCount(); ++i)
      fStops.push_back({other->GetStopColor(i), other->GetStopLocation(i), other->GetMidpoint(i)});
  }
  // The same calls read and write, depending on the stream's direction. The order of type, count
  // and then color, location and midpoint for each stop is thus the stored format, and changing it
  // would make existing data unreadable.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    stream->XferInt32(fType);
    int16 count = GetStopCount();
    stream->XferInt16(count);
    // The stored count is checked against the bytes left before the list is sized. At 20 bytes a
    // stop, a count of 3 needs 60 bytes; with 59 left the stream gets kStreamBadData and the
    // gradient ends up with no stops.
    if (stream->IsReading()) {
      fStops.clear();
      // Each stop is a reference and two reals.
      if (count < 0 || static_cast<int64>(count) * 20 > stream->GetRemaining()) {
        if (count != 0) stream->SetError(kStreamBadData);
        return;
      }
      fStops.resize(static_cast<size_t>(count));
    }
    for (Stop& s : fStops) {
      stream->XferReference(s.color);
      stream->XferRealNumber(s.location);
      stream->XferRealNumber(s.midpoint);
    }
  }

 private:
  bool In(int16 stop) const { return stop >= 0 && stop < GetStopCount(); }
  // Shared by the location and midpoint setters, with a pointer to member choosing the field. A
  // difference under 1e-8 is dropped: 0.5 set to 0.500000001 stays 0.5.
  void SetReal(int16 stop, double Stop::*field, double value) {
    if (!In(stop) || std::fabs(fStops[static_cast<size_t>(stop)].*field - value) < 1e-8) return;
    PreDirty();
    fStops[static_cast<size_t>(stop)].*field = value;
  }
  int32 fType = kAxial;
  std::vector<Stop> fStops;
};

// The shading is stored after the plates as our paint bytes and the matrix; data that
// ends after the plates has no shading.
class ShadeData : public CRvUnknown<IShadeData> {
 public:
  // The plate list gets the boss's database at construction, before any plates are set or read
  // into it.
  explicit ShadeData(IRvUnknown* boss) : CRvUnknown(boss) { fPlates.SetDataBase(::GetDataBase(boss)); }
  void SetPlateSwatches(const UIDList& plates) override {
    PreDirty();
    // Only the UIDList part is assigned, because the argument is a plain UIDList and not a
    // PersistUIDList.
    static_cast<UIDList&>(fPlates) = plates;
  }
  const UIDList& GetPlateSwatches() const override { return fPlates; }
  // With keep set, the holder borrows the caller's paint handle as it is. Otherwise the paint is
  // written to bytes and read back, which gives this object a paint of its own. A null handle also
  // takes the borrow path, as there is nothing to write.
  void SetShading(const RpxPaint& paint, const RvMatrix& matrix, bool16 keep) override {
    PreDirty();
    fMatrix = matrix;
    if (keep || !paint.handle) {
      fPaint = ZebHandleHolder<RpxPaintHandle>::Borrow(paint.handle);
      return;
    }
    std::vector<uint8> bytes;
    // A paint that cannot be written leaves no shading; the earlier paint is not kept.
    fPaint.Reset(vlhost::WriteRpxPaint(paint.handle, bytes) ? vlhost::ReadRpxPaint(bytes.data(), bytes.size())
                                                            : nullptr);
  }
  RpxPaintHandle GetShading() const override { return fPaint.Get(); }
  const RvMatrix& GetShadingMatrix() const override { return fMatrix; }
  // The stored order is the plates, the length of the paint bytes, the bytes themselves and six
  // reals for the matrix. The stream's error is tested after the plates and after the length, so
  // that a bad length never sizes the buffer.
  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    fPlates.ReadWriteReference(stream, implementation);
    if (stream->GetError() != kStreamOK) return;
    // The old paint and matrix are dropped before the check for remaining data, so that reading
    // data without shading does not leave the previous shading in place.
    if (stream->IsReading()) {
      fPaint.Reset();
      fMatrix = RvMatrix();
      if (stream->GetRemaining() <= 0) return;
    }
    std::vector<uint8> bytes;
    // Without a paint the byte list stays empty and the length is written as 0. The matrix still
    // follows, so a reader finds it in both cases.
    if (stream->IsWriting() && fPaint) vlhost::WriteRpxPaint(fPaint.Get(), bytes);
    int32 count = static_cast<int32>(bytes.size());
    stream->XferCount(count, 1);
    if (stream->GetError() != kStreamOK) return;
    // When reading, count now holds the stored length, and the buffer must have that size before
    // XferByte fills it.
    bytes.resize(static_cast<size_t>(count));
    if (count > 0) stream->XferByte(bytes.data(), count);
    double m[6] = {fMatrix.A(), fMatrix.B(), fMatrix.C(), fMatrix.D(), fMatrix.Tx(), fMatrix.Ty()};
    for (double& v : m) stream->XferReal(v);
    if (!stream->IsReading() || stream->GetError() != kStreamOK) return;
    // The reals were read into a local array, and fMatrix is assigned only at the very end. A
    // matrix entry that is not finite, or a paint that cannot be read, therefore leaves the
    // default matrix set above.
    for (double v : m)
      if (!std::isfinite(v)) return stream->SetError(kStreamBadData);
    if (count > 0) {
      fPaint.Reset(vlhost::ReadRpxPaint(bytes.data(), bytes.size()));
      if (!fPaint) return stream->SetError(kStreamBadData);
    }
    fMatrix = RvMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
  }

 private:
  PersistUIDList fPlates;
  ZebHandleHolder<RpxPaintHandle> fPaint;
  RvMatrix fMatrix;
};

// Common base for the swatch kinds, which differ here by the class ID they report. That ID is what
// IsEqual uses to tell a gradient from other rendering objects.
template <std::uint32_t kClass>
class SwatchRenderingObject : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  ClassID GetRenderingClass() const override { return ClassID(kClass); }
  // Blends are drawn by their installer, which is not here yet.
  void InstallFromStyleDescriptor(IGraphicsPort*, const IGraphicStyleDescriptor*, InstallAction) override {}
  void InstallFromTintSource(IGraphicsPort*, ITintSource*, InstallAction) override {}
  void InstallPreview(IGraphicsPort*, const RvRect&) override {}
};

// Two gradients are equal when their names and flags are, and their type and stops: the
// same locations and midpoints, and equal swatches (each read in its own database).
class GradientRenderingObject : public SwatchRenderingObject<0x5503> {
 public:
  using SwatchRenderingObject::SwatchRenderingObject;
  bool16 IsEqual(const IRenderingObject* other) override {
    // The class is compared first, then the base class compares what all rendering objects share,
    // before the stops are looked at.
    if (!other || other->GetRenderingClass() != GetRenderingClass() || !CRenderingObject::IsEqual(other)) return kFalse;
    InterfacePtr<IGradientData> mine(this, kGradientDataIID), theirs(other, kGradientDataIID);
    // If neither side has gradient data there is nothing left to differ, so they are equal; if
    // only one has it, they are not.
    if (!mine || !theirs) return mine || theirs ? kFalse : kTrue;
    if (mine->GetType() != theirs->GetType() || mine->GetStopCount() != theirs->GetStopCount()) return kFalse;
    IDataBase* myDb = ::GetDataBase(this);
    IDataBase* theirDb = ::GetDataBase(other);
    for (int16 stop = 0; stop < mine->GetStopCount(); ++stop) {
      if (std::fabs(mine->GetStopLocation(stop) - theirs->GetStopLocation(stop)) >= 1e-8 ||
          std::fabs(mine->GetMidpoint(stop) - theirs->GetMidpoint(stop)) >= 1e-8)
        return kFalse;
      if (!SameStopColor(myDb, mine->GetStopColor(stop), theirDb, theirs->GetStopColor(stop))) return kFalse;
    }
    return kTrue;
  }

 private:
  static bool SameStopColor(IDataBase* myDb, UID mine, IDataBase* theirDb, UID theirs) {
    // The same UID in the same database needs no look at the swatch. This also makes two unset
    // colors equal within one database; across databases Open returns nil for them and they
    // compare as different.
    if (myDb == theirDb && mine == theirs) return true;
    InterfacePtr<IRenderingObject> a(Open(myDb, mine)), b(Open(theirDb, theirs));
    // A stop that names a gradient is not followed: it could lead back here.
    if (!a || !b || a->GetRenderingClass() == ClassID(0x5503)) return false;
    return a->IsEqual(b.get());
  }
  static IRenderingObject* Open(IDataBase* db, UID uid) {
    return db && uid != kInvalidUID ? static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID))
                                    : nullptr;
  }
};
using ShadeRenderingObject = SwatchRenderingObject<0x5533>;

// Deletes the swatches of its class; everything else goes on.
template <std::uint32_t kClass>
class SwatchRenderObjectService : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  ClassID GetRenderingClass() override { return ClassID(kClass); }
  IRenderingObject* NewRenderingObject(const IRenderingObject*) override { return nullptr; }
  UID CreateDefaultSwatch(IRvUnknown*) override { return kInvalidUID; }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  // Swatches of another class are appended to passedOn, or skipped if the caller gave no list. A
  // list without a database deletes nothing. For a gradient service, a list of one gradient and
  // one shade deletes the gradient and passes the shade on.
  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override {
    IDataBase* db = swatches.GetDataBase();
    for (UID uid : swatches) {
      if (db && db->GetClass(uid) == ClassID(kClass))
        db->DeleteUID(uid);
      else if (passedOn)
        passedOn->Append(uid);
    }
    return kSuccess;
  }
  UIDList* DuplicateSwatches(IDataBase*, const UIDList&, UIDList*, ICommand*, bool16, bool16, bool16) override {
    return nullptr;
  }
};

// A gradient's name, flags, type and stops given to another gradient boss.
void CopyGradient(const IRenderingObject* from, IRvUnknown* toBoss) {
  auto* source = const_cast<IRenderingObject*>(from);
  InterfacePtr<IRenderingObject> to(toBoss, kRenderingObjectIID);
  if (!to) return;
  to->SetSwatchName(source->GetSwatchName());
  to->SetVisibility(source->GetVisibility());
  to->SetCanEdit(source->GetCanEdit());
  to->SetCanDelete(source->GetCanDelete());
  InterfacePtr<IGradientData> fromData(from, kGradientDataIID), toData(toBoss, kGradientDataIID);
  if (!fromData || !toData) return;  // a source of another kind gives its name and flags only
  toData->SetType(fromData->GetType());
  const int16 stops = fromData->GetStopCount();
  // Initialize must come before the setters, which ignore any index beyond the current count. Its
  // evenly spread locations are then overwritten. Colors are copied as plain UIDs, so they have to
  // name swatches that are valid for the target's database.
  toData->Initialize(stops);
  for (int16 stop = 0; stop < stops; ++stop) {
    toData->SetStopColor(stop, fromData->GetStopColor(stop));
    toData->SetStopLocation(stop, fromData->GetStopLocation(stop));
    toData->SetMidpoint(stop, fromData->GetMidpoint(stop));
  }
}

// In-memory gradients copied from a source, and persistent ones made from them.
class GradientRenderObjectService : public SwatchRenderObjectService<0x5503> {
 public:
  using SwatchRenderObjectService::SwatchRenderObjectService;
  // Without a source the new gradient is returned as created. The pointer is returned raw, so its
  // reference passes to the caller.
  IRenderingObject* NewRenderingObject(const IRenderingObject* source) override {
    IRenderingObject* made = CreateObject<IRenderingObject>(ClassID(0x5503), kRenderingObjectIID);
    if (made && source) CopyGradient(source, made);
    return made;
  }
  UID CreateSwatch(IDataBase* db, IRenderingObject* source) override { return Make(db, source); }
  UID CreateUnnamedSwatch(IDataBase* db, IRenderingObject* source) override { return Make(db, source); }

 private:
  // Serves both named and unnamed creation, so an "unnamed" swatch also takes over the source's
  // name. A missing database or source gives kInvalidUID and creates nothing.
  static UID Make(IDataBase* db, IRenderingObject* source) {
    if (!db || !source) return kInvalidUID;
    const UID uid = db->NewUID(ClassID(0x5503));
    InterfacePtr<IRvUnknown> made(db->Instantiate(uid, kRenderingObjectIID));
    CopyGradient(source, made.get());
    return uid;
  }
};
// Persistent shades made from in-memory ones: name, flags, plates and the shading.
class ShadeRenderObjectService : public SwatchRenderObjectService<0x5533> {
 public:
  using SwatchRenderObjectService::SwatchRenderObjectService;
  UID CreateSwatch(IDataBase* db, IRenderingObject* source) override { return Make(db, source); }
  UID CreateUnnamedSwatch(IDataBase* db, IRenderingObject* source) override { return Make(db, source); }

 private:
  // Once the UID exists it is returned even if an interface is missing; the shade then has only
  // the parts copied up to that point.
  static UID Make(IDataBase* db, IRenderingObject* source) {
    if (!db || !source) return kInvalidUID;
    const UID uid = db->NewUID(ClassID(0x5533));
    InterfacePtr<IRenderingObject> to(static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)));
    if (!to) return uid;
    to->SetSwatchName(source->GetSwatchName());
    to->SetVisibility(source->GetVisibility());
    to->SetCanEdit(source->GetCanEdit());
    to->SetCanDelete(source->GetCanDelete());
    InterfacePtr<IShadeData> from(source, kShadeDataIID), data(to, kShadeDataIID);
    if (!from || !data) return uid;
    // The plates are collected in a new list on the target database, with their UID values carried
    // over unchanged.
    UIDList plates(db);
    for (UID plate : from->GetPlateSwatches()) plates.Append(plate);
    data->SetPlateSwatches(plates);
    // Passing kTrue for keep makes the new shade borrow the source's paint handle instead of
    // rebuilding the paint from bytes.
    data->SetShading(RpxPaintOf(from->GetShading()), from->GetShadingMatrix(), kTrue);
    return uid;
  }
};

// The name and flags a change-gradient command gives: only those set are given, so a
// command that sets none leaves the gradients' names and flags alone.
class ChangeGradientCmdRenderData : public SwatchRenderingObject<0x5503> {
 public:
  using SwatchRenderingObject::SwatchRenderingObject;
  enum : int32 { kName = 0x1, kVisible = 0x2, kCanDelete = 0x4, kCanEdit = 0x8 };
  void SetSwatchName(const RvString& name) override { Set(kName, [&] { CRenderingObject::SetSwatchName(name); }); }
  void SetVisibility(int16 on) override { Set(kVisible, [&] { CRenderingObject::SetVisibility(on); }); }
  void SetCanDelete(int16 on) override { Set(kCanDelete, [&] { CRenderingObject::SetCanDelete(on); }); }
  void SetCanEdit(int16 on) override { Set(kCanEdit, [&] { CRenderingObject::SetCanEdit(on); }); }
  // Each bit guards one setter. A command given only a name and the can-edit flag has fSet at 0x1
  // | 0x8 = 0x9, so visibility and can-delete stay as they are in the target.
  void GiveTo(IRenderingObject* to) {
    if (fSet & kName) to->SetSwatchName(GetSwatchName());
    if (fSet & kVisible) to->SetVisibility(GetVisibility());
    if (fSet & kCanDelete) to->SetCanDelete(GetCanDelete());
    if (fSet & kCanEdit) to->SetCanEdit(GetCanEdit());
  }

 private:
  template <class F>
  void Set(int32 bit, F&& set) {
    // The bit records that the setter was called, not that the value changed, so giving a value
    // equal to the default still passes it on.
    fSet |= bit;
    set();
  }
  int32 fSet = 0;
};

// Gives every gradient of its item list the command's stops and type, and the name and
// flags the command was given.
class ChangeGradientCmd : public Command {
 public:
  using Command::Command;

 protected:
  // An item without gradient data sets the failure code and ends the loop; gradients earlier in
  // the list have been changed by then.
  void Do() override {
    InterfacePtr<IGradientData> value(this, kGradientDataIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!value || !db || items.IsEmpty()) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    for (UID uid : items) {
      InterfacePtr<IGradientData> gradient(static_cast<IGradientData*>(db->Instantiate(uid, kGradientDataIID)));
      if (!gradient) {
        ErrorUtils::RvSetGlobalErrorCode(kFailure);
        return;
      }
      // A stop whose color the command leaves unset keeps the color the gradient has there.
      std::vector<UID> kept;
      // "same" tells whether the gradient already has the result. It starts false when the stop
      // counts differ, so the location and midpoint tests below compare only stops that both sides
      // have.
      bool same = gradient->GetType() == value->GetType() && gradient->GetStopCount() == value->GetStopCount();
      for (int16 i = 0; i < value->GetStopCount(); ++i) {
        const UID given = value->GetStopColor(i);
        // With command colors (unset, 7) and gradient colors (3, 4), kept becomes (3, 7). If the
        // command has more stops than the gradient, an extra stop left unset stays kInvalidUID.
        kept.push_back(given != kInvalidUID ? given : gradient->GetStopColor(i));
        same = same && gradient->GetStopColor(i) == kept.back() &&
               std::fabs(gradient->GetStopLocation(i) - value->GetStopLocation(i)) < 1e-8 &&
               std::fabs(gradient->GetMidpoint(i) - value->GetMidpoint(i)) < 1e-8;
      }
      InterfacePtr<IRenderingObject> names(this, kRenderingObjectIID);
      InterfacePtr<IRenderingObject> to(static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)));
      auto* given = dynamic_cast<ChangeGradientCmdRenderData*>(names.get());
      // Name and flags are given before the test of "same", so a command that only renames still
      // takes effect on a gradient whose stops do not change.
      if (given && to) given->GiveTo(to.get());
      if (same) continue;
      gradient->CopyFrom(value.get());
      // CopyFrom has just copied the command's unset colors too, so the kept ones are put back
      // afterwards; in the other order they would be lost.
      for (size_t i = 0; i < kept.size(); ++i) gradient->SetStopColor(static_cast<int16>(i), kept[i]);
    }
  }
  RvString* CreateName() override { return new RvString("Change Gradient", RvString::kDontTranslateDuringCall); }
};

}  // namespace

// The data and rendering objects of the swatches are registered as persistent. The services, the
// command and its render data hold nothing that is stored and use the plain macro.
VL_HOST_PERSISTENT_IMPLEMENTATION(GradientData, kGradientDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(GradientRenderingObject, kGradientRenderingObjectImpl);
VL_HOST_IMPLEMENTATION(GradientRenderObjectService, kGradientRenderObjectServiceImpl);
VL_HOST_IMPLEMENTATION(ChangeGradientCmd, kChangeGradientCmdImpl);
VL_HOST_IMPLEMENTATION(ChangeGradientCmdRenderData, kChangeGradientCmdRenderDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(ShadeData, kShadeDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(ShadeRenderingObject, kShadeRenderingObjectImpl);
VL_HOST_IMPLEMENTATION(ShadeRenderObjectService, kShadeRenderObjectServiceImpl);
