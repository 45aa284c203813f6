// The data of the host's undoable page-item creating command (0x2c01): the database, the
// item's class and its points (two corners of its bounds for a path item), and the
// parent it is placed under (none: it stays a root). After processing, the command's item
// list holds the new item.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class IDataBase;

constexpr RvIID kNewPageItemCmdDataIID{0x2c0c};
constexpr ClassID kNewPageItemCmdBoss{0x2c01};

class VL_API INewPageItemCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNewPageItemCmdDataIID;
  virtual void Set(IDataBase* db, const ClassID& cls, const Q7Vector<RvPoint>& points, UID parent = kInvalidUID) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual ClassID GetClassID() const = 0;
  virtual const Q7Vector<RvPoint>& GetPoints() const = 0;
  virtual UID GetParent() const = 0;
};
