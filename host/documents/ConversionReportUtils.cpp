// The interactive report of a document that cannot be converted: an error alert.
#include "vellora/CAlert.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IConversionReportUtils.h"
#include "vlhost/HostImplementation.h"

namespace {
constexpr ImplementationID kConversionReportUtilsImpl{0xf1909};

class ConversionReportUtils : public CRvUnknown<IConversionReportUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  void ReportCannotConvert(const RvString& message) override { CAlert::ErrorAlert(message); }
};
VL_HOST_IMPLEMENTATION(ConversionReportUtils, kConversionReportUtilsImpl);
}  // namespace

namespace vlhost {
const char* InteractiveReportDefinitions() {
  return "implementation 0xf1909 ConversionReportUtils\n"
         "extend 0xf8004 {\n"
         "  0x16426 -> 0xf1909    # IConversionReportUtils\n"
         "}\n";
}
}  // namespace vlhost
