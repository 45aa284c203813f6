// A document's per-process serial number and the flag its users keep on it.
#include <atomic>

#include "documents/IDocumentPrivate.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

constexpr ImplementationID kDocumentPrivateImpl{0xe25};

// Unsigned so that wrapping after 2^32 documents stays defined.
std::atomic<uint32> gSerialCounter{0};

class DocumentPrivate : public CRvUnknown<IDocumentPrivate> {
 public:
  explicit DocumentPrivate(IRvUnknown* boss) : CRvUnknown(boss), fSerialNumber(static_cast<int32>(gSerialCounter.fetch_add(1) + 1u)) {}

  int32 GetSerialNumber() const override { return fSerialNumber; }
  bool8 GetFlag() const override { return fFlag; }
  void SetFlag(bool8 flag) override { fFlag = flag; }

 private:
  int32 fSerialNumber;
  bool8 fFlag = 0;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocumentPrivate, kDocumentPrivateImpl);
