// Copies persistent objects and page items from one database into another, copies the
// data of one object into another, and answers whether the scrap's owner value is a
// given one. Reached through the utilities boss.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

class IDataBase;

constexpr RvIID kScrapUtilsIID{0x16102};

class IScrapUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapUtilsIID;
  // One result appended to destination per source entry, in order (kInvalidUID included).
  virtual void CopyPersistentObjects(const UIDList& source, UIDList& destination, IRvUnknown* context) = 0;
  // The object made in destinationDB (or the one the session's transfer map names for the
  // source), holding the source's data; kInvalidUID when there is nothing to copy.
  virtual UID CopyPersistentObject(const UIDRef& source, IDataBase* destinationDB, IRvUnknown* context) = 0;
  virtual void CopyPersistentData(IRvUnknown* source, IRvUnknown* destination, int16 readFlag) = 0;
  virtual void CopyPageItems(const UIDList& source, UIDList& destination, IRvUnknown* context) = 0;
  // As CopyPersistentObject, interface by interface, without what a copied page item
  // must not take along, and two interfaces last.
  virtual UID CopyPageItem(const UIDRef& source, IDataBase* destinationDB, IRvUnknown* context) = 0;
  virtual bool16 IsScrapOwnerValue(int32 value) = 0;
};
