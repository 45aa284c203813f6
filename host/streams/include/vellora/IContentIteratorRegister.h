// A register of content iterators: the classes and implementations whose stored data it
// can read and write item by item, at any version of their plug-in.
#pragma once
#include "vellora/CContentIterator.h"
#include "vellora/VersionID.h"

constexpr RvIID kContentIteratorRegisterIID{0xfdc00};

class VL_API IContentIteratorRegister : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentIteratorRegisterIID;

  virtual int32 GetClassIDCount() = 0;
  virtual void GetNthClassID(uint32 n, ClassID& out) = 0;
  virtual int32 GetImplementationIDCount() = 0;
  virtual void GetNthImplementationID(uint32 n, ImplementationID& out) = 0;
  // New iterators for the n-th ID's data at a version, handed to the caller (delete them);
  // a read iterator may be nil, and the data is then copied as it stands.
  virtual CContentIterator* NewNthClassReadIterator(uint32 n, const VersionID& version, IRvStream* stream) = 0;
  virtual CContentIterator* NewNthClassWriteIterator(uint32 n, const VersionID& version, IRvStream* stream) = 0;
  virtual CContentIterator* NewNthImplementationReadIterator(uint32 n, const VersionID& version,
                                                             IRvStream* stream) = 0;
  virtual CContentIterator* NewNthImplementationWriteIterator(uint32 n, const VersionID& version,
                                                              IRvStream* stream) = 0;
};
