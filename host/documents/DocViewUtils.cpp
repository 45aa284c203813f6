// Document views: the command line has none, so a request to draw again is counted.
#include <atomic>

#include "vellora/CRvUnknown.h"
#include "vellora/IDocViewUtils.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
std::atomic<int32> gInvalidatedViews{0};
VL_API int32 CountInvalidatedViews() { return gInvalidatedViews.load(); }
}  // namespace vlhost

namespace {
constexpr ImplementationID kDocViewUtilsImpl{0xf1905};

class DocViewUtils : public CRvUnknown<IDocViewUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  void InvalidateViews(IDocument* document) override {
    if (document) ++vlhost::gInvalidatedViews;
  }
};
VL_HOST_IMPLEMENTATION(DocViewUtils, kDocViewUtilsImpl);
}  // namespace
