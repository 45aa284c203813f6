// The plug-in's content iterator register: the unit-of-measure settings are read and
// written item by item through their schemas.
#include <array>

#include "plugin/ImplementationFactory.h"
#include "vellora/CContentIteratorRegister.h"
#include "vellora/SchemaBasedWriteIterator.h"

namespace {

constexpr ImplementationID kQuireIteratorRegisterImpl{0x16306};
constexpr std::array<ImplementationID, 1> kImplementations{ImplementationID{0x1202}};  // UnitOfMeasureSettings

class QuireIteratorRegister : public CContentIteratorRegister {
 public:
  using CContentIteratorRegister::CContentIteratorRegister;

  int32 GetImplementationIDCount() override { return static_cast<int32>(kImplementations.size()); }
  void GetNthImplementationID(uint32 n, ImplementationID& out) override {
    out = n < kImplementations.size() ? kImplementations[n] : kInvalidImpl;
  }
  CContentIterator* NewNthImplementationReadIterator(uint32 n, const VersionID& version, IRvStream* stream) override {
    if (n >= kImplementations.size()) return nullptr;
    return NewClosestSchemaReadIterator(kFalse, kImplementations[n].Get(), version, stream);
  }
  CContentIterator* NewNthImplementationWriteIterator(uint32, const VersionID&, IRvStream* stream) override {
    return stream ? new SchemaBasedWriteIterator(stream) : nullptr;
  }
};
QUIRE_IMPLEMENTATION(QuireIteratorRegister, kQuireIteratorRegisterImpl);

}  // namespace
