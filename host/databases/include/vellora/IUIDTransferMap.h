// The session's record, while objects are copied between two databases, of which target
// object stands for which source object.
#pragma once
#include "vellora/InterfacePtr.h"

class IDataBase;

constexpr RvIID kUIDTransferMapIID{0x159};
constexpr RvIID kTransferUIDMapIID{0x159};
// The session's implementation.
constexpr ImplementationID kUIDTransferMapImpl{0xf0602};

class VL_API IUIDTransferMap : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIDTransferMapIID;

  // The databases of the innermost running transfer; nil when none runs.
  virtual IDataBase* GetSourceDataBase() const = 0;
  virtual IDataBase* GetTargetDataBase() const = 0;
  // Transfers nest; the pairs of a database pair live until its outermost transfer ends
  // or either database closes, whatever failed or was cancelled meanwhile.
  virtual void BeginTransfer(IDataBase* source, IDataBase* target) = 0;
  virtual void EndTransfer() = 0;
  // kInvalidUID when nothing is recorded for the source UID, and when the recorded target
  // was deleted from the target database (by a rollback, an undo or otherwise).
  virtual UID FindMapping(IDataBase* source, IDataBase* target, const UID& sourceUID) const = 0;
  // A kInvalidUID target is recorded as well (it answers like no record, and a later
  // pair replaces it).
  virtual void AddMapping(IDataBase* source, IDataBase* target, const UID& sourceUID, const UID& targetUID) = 0;
  // Whether anything, kInvalidUID included, is recorded for the source UID.
  virtual bool16 HasMapping(IDataBase* source, IDataBase* target, const UID& sourceUID) const = 0;

  // The names other callers use.
  UID LookupUID(IDataBase* source, IDataBase* target, const UID& sourceUID) const {
    return FindMapping(source, target, sourceUID);
  }
  UID FindTransferredUID(IDataBase* source, IDataBase* target, const UID& sourceUID) const {
    return FindMapping(source, target, sourceUID);
  }
  UID Lookup(IDataBase* source, IDataBase* target, const UID& sourceUID) const {
    return FindMapping(source, target, sourceUID);
  }
  void RecordUID(IDataBase* source, IDataBase* target, const UID& sourceUID, const UID& targetUID) {
    AddMapping(source, target, sourceUID, targetUID);
  }
  void RecordTransferredUID(IDataBase* source, IDataBase* target, const UID& sourceUID, const UID& targetUID) {
    AddMapping(source, target, sourceUID, targetUID);
  }
  void Record(IDataBase* source, IDataBase* target, const UID& sourceUID, const UID& targetUID) {
    AddMapping(source, target, sourceUID, targetUID);
  }
};

using ITransferUIDMap = IUIDTransferMap;
using ITransferMap = IUIDTransferMap;
