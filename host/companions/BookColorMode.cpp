// The color-book mode of a workspace: which representation of a book color a document's
// swatches take. Kept in memory only; a new workspace starts at 0.
#include "vellora/CRvUnknown.h"
#include "vellora/IBookColorModePref.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kBookColorModePrefImpl{0xf3100};

class BookColorModePref : public CRvUnknown<IBookColorModePref> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetBookColorMode() const override { return fMode; }
  void SetBookColorMode(int32 mode) override { fMode = mode; }

 private:
  int32 fMode = 0;
};

}  // namespace

VL_HOST_IMPLEMENTATION(BookColorModePref, kBookColorModePrefImpl);
