// The host's reference to an XML element of a document: the element's database and UID,
// and a word the host keeps for elements without an object of their own.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/UIDRef.h"

// The boss of a stored XML element; other plug-ins add their interfaces to it.
constexpr ClassID kXMLElementBoss{0xfa600};

class VL_API XMLReference {
 public:
  XMLReference() = default;
  XMLReference(IDataBase* db, UID uid, uint32 index = 0) : fDataBase(db), fUID(uid), fIndex(index) {}

  IDataBase* GetDataBase() const { return fDataBase; }
  UID GetUID() const { return fUID; }
  uint32 GetIndex() const { return fIndex; }
  bool IsNil() const { return !fDataBase && fUID == kInvalidUID && fIndex == 0; }

  // The element's boss with a reference added; nil for the nil reference or an element
  // that is not stored.
  IRvUnknown* Instantiate() const {
    if (!fDataBase || fUID == kInvalidUID) return nullptr;
    return fDataBase->Instantiate(fUID, kRvUnknownIID);
  }

  friend bool operator==(const XMLReference&, const XMLReference&) = default;

 private:
  IDataBase* fDataBase = nullptr;
  UID fUID = kInvalidUID;
  uint32 fIndex = 0;
};
