// Command data naming the object a command works on: its database and UID, and for an
// object in memory the object itself.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

constexpr RvIID kTargetUIDDataIID{0x1004};
constexpr RvIID kUIDRefDataIID{0x1004};
constexpr RvIID kTargetObjectRefIID{0x1004};
constexpr RvIID kCmdUIDDataIID{0x1004};
constexpr ImplementationID kTargetUIDDataImpl{0xf0610};
// A second reference on the same boss (the move command's anchor) needs its own instance.
constexpr ImplementationID kSecondTargetUIDDataImpl{0xf3600};

class VL_API ITargetUIDData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTargetUIDDataIID;

  // Keeps the object's UIDRef; an object in memory (no database) is kept with a
  // reference instead. Nil clears.
  virtual void Set(const IRvUnknown* object) = 0;
  virtual void SetRef(const UIDRef& ref) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual UID GetUID() const = 0;
  virtual UIDRef GetRef() const = 0;
  // The object (iid kRvUnknownIID: its boss) with a reference; nil when none is named or
  // it lacks the interface.
  virtual IRvUnknown* QueryObject(RvIID iid = kRvUnknownIID) const = 0;

  void SetObject(const IRvUnknown* object) { Set(object); }
};

using IUIDRefData = ITargetUIDData;
using ITargetObjectData = ITargetUIDData;
using ICmdUIDData = ITargetUIDData;
