// The host's document-opening utilities and its command that recovers a document.
//
// The recover-document command is a stand-in for now: it records that it ran and
// answers the result the host was given, without reading any recovery data.
#include "DocumentServices.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocOpenUtils.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDocOpenUtilsImpl{0xf0902};
constexpr ImplementationID kRecoverDocumentCmdImpl{0xf0903};

class DocOpenUtils : public CRvUnknown<IDocOpenUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  IRvUnknown* QueryDefaultRecoveryObject(int32) override { return CmdUtils::CreateCommand(kRecoverDocumentCmdBoss); }
};
VL_HOST_IMPLEMENTATION(DocOpenUtils, kDocOpenUtilsImpl);

class RecoverDocumentCmd : public Command {
 public:
  explicit RecoverDocumentCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  void Do() override {
    vlhost::DocumentServiceCall call;
    call.operation = "RecoverDocument";
    vlhost::RecordDocumentServiceCall(std::move(call));
    const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
    const ErrorCode result = state ? state->recoverResult : kFailure;
    if (result != kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
  }
};
VL_HOST_IMPLEMENTATION(RecoverDocumentCmd, kRecoverDocumentCmdImpl);

}  // namespace
