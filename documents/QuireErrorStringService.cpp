// The texts of the plug-in's own 0x163xx error codes: the host's base answers them from
// the plug-in's error-string resource.
#include "documents/DocErrorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "vellora/CErrorStringService.h"

namespace {

constexpr ImplementationID kQuireErrorStringServiceImpl{0x16327};

class QuireErrorStringService : public CErrorStringService {
 public:
  explicit QuireErrorStringService(IRvUnknown* boss)
      : CErrorStringService(boss, kQuirePluginID, kQuireErrorStringsRsrcID) {}
};

}  // namespace

QUIRE_IMPLEMENTATION(QuireErrorStringService, kQuireErrorStringServiceImpl);
