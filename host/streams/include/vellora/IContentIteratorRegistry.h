// The session's registry of content iterators: finds the register of a class or an
// implementation and has it make the iterators for that data at a version.
#pragma once
#include "vellora/IContentIteratorRegister.h"

constexpr RvIID kContentIteratorRegistryIID{0x193};

class VL_API IContentIteratorRegistry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentIteratorRegistryIID;

  // Handed to the caller (delete them). An implementation read iterator is nil when no
  // register knows the ID or its register cannot read that version: the data is then
  // copied as it stands. A class item's body is always stored items (a data blob's raw
  // bytes), so without a register's iterator the class iterators are the standard ones
  // (the blob's for class 0x129), and nested data is walked and converted too. Write
  // iterators are never nil for a stream.
  virtual CContentIterator* NewClassReadIterator(const ClassID& cls, const VersionID& version, IRvStream* stream) = 0;
  virtual CContentIterator* NewImplementationReadIterator(const ImplementationID& impl, const VersionID& version,
                                                          IRvStream* stream) = 0;
  virtual CContentIterator* NewClassWriteIterator(const ClassID& cls, const VersionID& version,
                                                  IRvStream* stream) = 0;
  virtual CContentIterator* NewImplementationWriteIterator(const ImplementationID& impl, const VersionID& version,
                                                           IRvStream* stream) = 0;
  // A conversion is over: what was looked up for it is forgotten.
  virtual void EndConversion() = 0;

  // Registers are added by the plug-ins that carry them and removed before they go; no
  // reference is held. The later of two registers for one ID wins.
  virtual void AddRegister(IContentIteratorRegister* reg) = 0;
  virtual void RemoveRegister(IContentIteratorRegister* reg) = 0;
};
