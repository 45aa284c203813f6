// The host's commands that make objects: a plain object of a class (0x1019), and a page
// item with its bounds placed under a parent (0x2c01). Both are undoable; the new UID is
// their item list's first entry, and a failing one sets the global error code.
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICreateObjectCmdData.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPathGeometry.h"
#include "vellora/LayoutIDs.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

// The ellipse in the box from a to b: four anchors on the box's sides, each with the
// directions that make its quarters circular arcs for a square box.
Q7Vector<RvPathPoint> OvalIn(const RvPoint& a, const RvPoint& b) {
  constexpr RvReal kHandle = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
  const RvReal cx = (a.X() + b.X()) / 2, cy = (a.Y() + b.Y()) / 2;
  const RvReal rx = (b.X() - a.X()) / 2, ry = (b.Y() - a.Y()) / 2;
  const RvReal hx = rx * kHandle, hy = ry * kHandle;
  return {RvPathPoint(RvPoint(cx - hx, cy - ry), RvPoint(cx, cy - ry), RvPoint(cx + hx, cy - ry)),
          RvPathPoint(RvPoint(cx + rx, cy - hy), RvPoint(cx + rx, cy), RvPoint(cx + rx, cy + hy)),
          RvPathPoint(RvPoint(cx + hx, cy + ry), RvPoint(cx, cy + ry), RvPoint(cx - hx, cy + ry)),
          RvPathPoint(RvPoint(cx - rx, cy + hy), RvPoint(cx - rx, cy), RvPoint(cx - rx, cy - hy))};
}

template <class T>
InterfacePtr<T> InstantiateAs(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(uid.IsValid() ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

constexpr ImplementationID kCreateObjectCmdImpl{0xf2000};
constexpr ImplementationID kCreateObjectCmdDataImpl{0xf2001};
constexpr ImplementationID kNewPageItemCmdImpl{0xf2002};
constexpr ImplementationID kNewPageItemCmdDataImpl{0xf2003};

class CreateObjectCmdData : public CRvUnknown<ICreateObjectCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(IDataBase* db, const ClassID& cls) override {
    fDataBase = db;
    fClass = cls;
  }
  IDataBase* GetDataBase() const override { return fDataBase; }
  ClassID GetClassID() const override { return fClass; }

 private:
  IDataBase* fDataBase = nullptr;
  ClassID fClass = kInvalidClass;
};
VL_HOST_IMPLEMENTATION(CreateObjectCmdData, kCreateObjectCmdDataImpl);

class CreateObjectCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Create Object", RvString::kNoTranslate); }
  void SetUpTarget() override {
    InterfacePtr<ICreateObjectCmdData> data(fBoss, kCreateObjectCmdDataIID);
    if (data && data->GetDataBase()) SetTarget(data->GetDataBase());
  }
  void Do() override {
    InterfacePtr<ICreateObjectCmdData> data(fBoss, kCreateObjectCmdDataIID);
    IDataBase* db = data ? data->GetDataBase() : nullptr;
    const UID uid = db ? db->NewUID(data->GetClassID()) : kInvalidUID;
    if (!uid.IsValid()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SetItemList(UIDList(db, uid));
  }
};
VL_HOST_IMPLEMENTATION(CreateObjectCmd, kCreateObjectCmdImpl);

class NewPageItemCmdData : public CRvUnknown<INewPageItemCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(IDataBase* db, const ClassID& cls, const Q7Vector<RvPoint>& points, UID parent) override {
    fDataBase = db;
    fClass = cls;
    fPoints = points;
    fParent = parent;
  }
  IDataBase* GetDataBase() const override { return fDataBase; }
  ClassID GetClassID() const override { return fClass; }
  const Q7Vector<RvPoint>& GetPoints() const override { return fPoints; }
  UID GetParent() const override { return fParent; }

 private:
  IDataBase* fDataBase = nullptr;
  ClassID fClass = kInvalidClass;
  Q7Vector<RvPoint> fPoints;
  UID fParent = kInvalidUID;
};
VL_HOST_IMPLEMENTATION(NewPageItemCmdData, kNewPageItemCmdDataImpl);

class NewPageItemCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("New Page Item", RvString::kNoTranslate); }
  void SetUpTarget() override {
    InterfacePtr<INewPageItemCmdData> data(fBoss, kNewPageItemCmdDataIID);
    if (data && data->GetDataBase()) SetTarget(data->GetDataBase());
  }
  void Do() override {
    InterfacePtr<INewPageItemCmdData> data(fBoss, kNewPageItemCmdDataIID);
    IDataBase* db = data ? data->GetDataBase() : nullptr;
    if (!db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UID uid = db->NewUID(data->GetClassID());
    InterfacePtr<IHierarchy> item = InstantiateAs<IHierarchy>(db, uid, kHierarchyIID);
    // Only page items: what has no place in the tree is not one.
    if (!uid.IsValid() || !item) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const Q7Vector<RvPoint>& points = data->GetPoints();
    InterfacePtr<IPathGeometry> path = InstantiateAs<IPathGeometry>(db, uid, kPathGeometryIID);
    if (path && points.size() >= 2) {
      const RvPoint& a = points[0];
      const RvPoint& b = points[1];
      if (data->GetClassID() == kOvalItemBoss)
        path->AddPath(OvalIn(a, b), kTrue);
      else
        path->AddPath({RvPathPoint(a), RvPathPoint(RvPoint(b.X(), a.Y())), RvPathPoint(b), RvPathPoint(RvPoint(a.X(), b.Y()))},
                      kTrue);
    }
    if (data->GetParent().IsValid()) {
      InterfacePtr<IHierarchy> parent = InstantiateAs<IHierarchy>(db, data->GetParent(), kHierarchyIID);
      if (!parent || !parent->AddChild(uid)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
    SetItemList(UIDList(db, uid));
  }
};
VL_HOST_IMPLEMENTATION(NewPageItemCmd, kNewPageItemCmdImpl);

}  // namespace
