// Base of a content iterator register: registers nothing until a derived register says
// otherwise, and reads schema-described data through NewClosestSchemaReadIterator.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IContentIteratorRegister.h"

class VL_API CContentIteratorRegister : public CRvUnknown<IContentIteratorRegister> {
 public:
  explicit CContentIteratorRegister(IRvUnknown* boss) : CRvUnknown<IContentIteratorRegister>(boss) {}

  int32 GetClassIDCount() override { return 0; }
  void GetNthClassID(uint32, ClassID& out) override { out = kInvalidClass; }
  int32 GetImplementationIDCount() override { return 0; }
  void GetNthImplementationID(uint32, ImplementationID& out) override { out = kInvalidImpl; }
  CContentIterator* NewNthClassReadIterator(uint32 n, const VersionID& version, IRvStream* stream) override;
  CContentIterator* NewNthClassWriteIterator(uint32 n, const VersionID& version, IRvStream* stream) override;
  CContentIterator* NewNthImplementationReadIterator(uint32 n, const VersionID& version, IRvStream* stream) override;
  CContentIterator* NewNthImplementationWriteIterator(uint32 n, const VersionID& version,
                                                      IRvStream* stream) override;

  // A read iterator over data of id at version, from the schema of id closest to version
  // (the newest at or below it); nil when there is no such schema.
  CContentIterator* NewClosestSchemaReadIterator(bool16 isClass, uint32 id, const VersionID& version,
                                                 IRvStream* stream);
};
