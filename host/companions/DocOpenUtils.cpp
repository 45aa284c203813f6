// The host's document-opening utilities and its command that recovers a document.
//
// The recover-document command records that it ran; a handler installed by the
// command-line host does the reopening, otherwise it answers the result the host was
// given, without reading any recovery data.
#include "DocumentServices.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocOpenUtils.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/OutputServices.h"
#include "vlhost/RecoverDocumentHandler.h"

namespace {

constexpr ImplementationID kDocOpenUtilsImpl{0xf0902};
constexpr ImplementationID kRecoverDocumentCmdImpl{0xf0903};

class DocOpenUtils : public CRvUnknown<IDocOpenUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  IRvUnknown* QueryDefaultRecoveryObject(int32) override { return CmdUtils::CreateCommand(kRecoverDocumentCmdBoss); }

  ErrorCode OpenDocFile(UIDRef& out, const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                        int32 conversionMode, bool16 useLockFile, int32 undoSupport) override {
    out = UIDRef::gNull;
    const vlhost::DocOpenHandler& handler = vlhost::GetDocOpenHandler();
    const ErrorCode result =
        handler ? handler(file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport, out) : kFailure;
    if (result == kSuccess) return kSuccess;
    out = UIDRef::gNull;
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
    return result;
  }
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
    if (const vlhost::RecoverDocumentHandler& handler = vlhost::GetRecoverDocumentHandler()) {
      const ErrorCode result = handler(this);
      if (result != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess)
        ErrorUtils::RvSetGlobalErrorCode(result);
      return;
    }
    const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
    const ErrorCode result = state ? state->recoverResult : kFailure;
    if (result != kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
  }
};
VL_HOST_IMPLEMENTATION(RecoverDocumentCmd, kRecoverDocumentCmdImpl);

}  // namespace
