// The findings of the database check stream: objects the walk from the root never
// reached, references to objects that do not exist, objects owned a second time, and
// stored implementations that do not read or do not belong to their object's class.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;
class UIDList;

constexpr RvIID kUIDCheckStreamDataIID{0x140};
// The check stream's boss, created under kRvStreamIID; its data is on the same boss.
constexpr ClassID kUIDCheckStreamBoss{0x123};

// Use: create the boss, SetDataBase on its data, Open the stream, XferObject of the
// root UID, Flush, then read the findings here.
class IUIDCheckStreamData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIDCheckStreamDataIID;

  virtual void SetDataBase(IDataBase* db) = 0;
  virtual IDataBase* GetDataBase() const = 0;

  // Objects the walk never reached; 0 until a list is set.
  virtual int32 CountProblemUIDs() const = 0;
  // kInvalidUID outside the list.
  virtual UID GetNthProblemUID(int32 index) const = 0;

  // References to objects that do not exist: the referring object, the implementation
  // that wrote the reference and the UID referred to. Outside the list both UIDs are
  // kInvalidUID and the implementation kInvalidImpl.
  virtual int32 CountReferencedUIDs() const = 0;
  virtual void GetNthReferencedUID(int32 index, UID& from, ImplementationID& impl, UID& referenced) const = 0;

  // Objects owned again after their first owner: the further owner, its implementation
  // and the object. Outside the list as above.
  virtual int32 CountOwnedUIDs() const = 0;
  virtual void GetNthOwnedUID(int32 index, UID& owner, ImplementationID& impl, UID& owned) const = 0;

  // Replaces the problem list with a copy of the list.
  virtual void SetProblemUIDs(const UIDList& list) = 0;
  virtual void ClearReferencedUIDs() = 0;
  virtual void ClearOwnedUIDs() = 0;
  virtual void AddReferencedUID(const UID& from, const ImplementationID& impl, const UID& referenced) = 0;
  virtual void AddOwnedUID(const UID& owner, const ImplementationID& impl, const UID& owned) = 0;

  // Stored implementations the walk could not take: data that does not read (the
  // implementation kInvalidImpl: the object's row itself), and implementations the
  // object's class does not carry (a row retyped or swapped). Outside the lists the UID is
  // kInvalidUID and the implementation kInvalidImpl.
  virtual int32 CountUnreadableItems() const = 0;
  virtual void GetNthUnreadableItem(int32 index, UID& object, ImplementationID& impl) const = 0;
  virtual int32 CountForeignItems() const = 0;
  virtual void GetNthForeignItem(int32 index, UID& object, ImplementationID& impl) const = 0;
  virtual void ClearDamagedItems() = 0;
  virtual void AddUnreadableItem(const UID& object, const ImplementationID& impl) = 0;
  virtual void AddForeignItem(const UID& object, const ImplementationID& impl) = 0;
};
