// Cut, copy and the paste variants of the application's script object, through the
// current selection's clipboard suite in the front window.
#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemScrapData.h"
#include "scripting/ScriptFrame.h"
#include "vellora/DataExchange.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IContextObjects.h"
#include "vellora/IScrapController.h"
#include "vellora/IScrapSuite.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/RvGeometry.h"

namespace {

constexpr ImplementationID kScrapScriptProviderImpl{0x16312};
// The front window: what the clipboard's operations work in.
constexpr RvIID kScrapTargetIID{0x601};

constexpr ErrorCode kScrapSelectionRefusedError = 0x1630b;
constexpr ErrorCode kNoScrapContextError = 0x1630f;
constexpr ErrorCode kScrapPasteRefusedError = 0x16337;

constexpr ScriptID kCut = MakeScriptID("cut ");
constexpr ScriptID kCopy = MakeScriptID("copy");
constexpr ScriptID kPaste = MakeScriptID("past");
constexpr ScriptID kPasteInPlace = MakeScriptID("PsPl");
constexpr ScriptID kPasteMode1 = MakeScriptID("pauf");
constexpr ScriptID kPasteAt = MakeScriptID("pasu");

// Compares interface pointers, so target must be the application's own script object. Without the
// script utility the answer is false, and the methods below end in kScriptNoTargetObjectError.
bool IsApplication(IScript* target) {
  Utils<IScriptUtils> utils;
  InterfacePtr<IScript> application(utils ? utils->QueryApplicationScript() : nullptr);
  return application && target && application.get() == target;
}

// The object the clipboard works in, not counted.
IRvUnknown* ScrapTarget() {
  // The context is let go on return while the pointer handed back holds no reference; the callers
  // here only test it for null and must not keep it.
  InterfacePtr<IContextObjects> context = QueryCurrentContext();
  return context ? context->GetContextObject(kScrapTargetIID) : nullptr;
}

InterfacePtr<IScrapSuite> QueryScrapSuite() {
  Utils<ISelectionUtils> selection;
  return InterfacePtr<IScrapSuite>(selection ? static_cast<IScrapSuite*>(selection->QuerySuite(kScrapSuiteIID)) : nullptr);
}

InterfacePtr<IScrapHandler> QueryScrapHandler() {
  // The handler is optional to its callers: without a scrap controller it is empty, and cut and
  // paste go on without the flag or the preparation.
  InterfacePtr<IScrapController> controller(GetExecutionContextSession(), UseDefaultIID());
  return InterfacePtr<IScrapHandler>(controller ? controller->QueryScrapHandler() : nullptr);
}

class ScrapScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit ScrapScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    if (method == kCut || method == kCopy) return CutOrCopy(method == kCut, target);
    if (method == kPaste || method == kPasteInPlace || method == kPasteMode1) return Paste(method, target);
    if (method == kPasteAt) return PasteAt(target);
    return CScriptProvider::HandleMethod(method, request, target);
  }

 private:
  static ErrorCode CutOrCopy(bool cut, IScript* target) {
    if (!IsApplication(target)) return kScriptNoTargetObjectError;
    // Up to version 9 the application said whether its scrap could be used; this host
    // has no such question, so every version goes on to the selection.
    if (!ScrapTarget()) return kNoScrapContextError;
    InterfacePtr<IScrapSuite> suite = QueryScrapSuite();
    if (!suite) return kScrapSelectionRefusedError;
    // Copy needs no handler and ends here; the rest of the function is for cut alone.
    if (!cut) return suite->CanCopy() ? suite->Copy() : kScrapSelectionRefusedError;
    if (!suite->CanCut()) return kScrapSelectionRefusedError;
    InterfacePtr<IScrapHandler> handler = QueryScrapHandler();
    // The flag is raised only after CanCut has agreed and is lowered before the result is
    // returned, so a Cut that returns an error does not leave it set. A new return between the two
    // calls would.
    if (handler) handler->SetCutInProgress(kTrue);
    const ErrorCode result = suite->Cut();
    if (handler) handler->SetCutInProgress(kFalse);
    return result;
  }

  // The scrap made ready; a global error it left ends the paste with that error.
  static bool Prepared(IScrapHandler* handler, ErrorCode& result) {
    // The error code is read even without a handler, so an error already pending then stops the
    // paste too. When this returns false, result holds the code the caller must return.
    if (handler) handler->PrepareScrapForPaste();
    result = ErrorUtils::RvGetGlobalErrorCode();
    return result == kSuccess;
  }

  // Serves three variants: kPaste repositions page items, kPasteInPlace does not, and kPasteMode1
  // leaves that setting alone and passes 1 to the suite instead of 0.
  static ErrorCode Paste(const ScriptID& method, IScript* target) {
    if (!IsApplication(target)) return kScriptNoTargetObjectError;
    if (!ScrapTarget()) return kNoScrapContextError;
    InterfacePtr<IScrapSuite> suite = QueryScrapSuite();
    // Nothing selected to paste beside is the selection's refusal, as for a copy.
    if (!suite) return kScrapSelectionRefusedError;
    // Asked before the scrap is touched, so a refused paste changes neither the reposition setting
    // nor the scrap's state.
    if (!suite->CanPaste()) return kScrapPasteRefusedError;
    InterfacePtr<IScrapHandler> handler = QueryScrapHandler();
    // Both values are written explicitly, so a kPaste that follows a kPasteInPlace of the same
    // scrap does not depend on the kFalse set before it.
    if (handler && method != kPasteMode1 && handler->GetFlavor() == kPageItemFlavor) {
      InterfacePtr<IPageItemScrapData> data(handler, UseDefaultIID());
      if (data) data->SetRepositionOnPaste(method == kPaste ? kTrue : kFalse);
    }
    ErrorCode result = kSuccess;
    if (!Prepared(handler.get(), result)) return result;
    return suite->Paste(method == kPasteMode1 ? 1 : 0);
  }

  // Runs the checks in the same order as Paste, but asks CanPasteAt and leaves the reposition
  // setting alone.
  static ErrorCode PasteAt(IScript* target) {
    if (!IsApplication(target)) return kScriptNoTargetObjectError;
    if (!ScrapTarget()) return kNoScrapContextError;
    InterfacePtr<IScrapSuite> suite = QueryScrapSuite();
    if (!suite) return kScrapSelectionRefusedError;
    if (!suite->CanPasteAt()) return kScrapPasteRefusedError;
    InterfacePtr<IScrapHandler> handler = QueryScrapHandler();
    ErrorCode result = kSuccess;
    if (!Prepared(handler.get(), result)) return result;
    // No position is read from the request; the suite is handed kInvalidPoint in place of one.
    return suite->PasteAt(kInvalidPoint);
  }
};
QUIRE_IMPLEMENTATION(ScrapScriptProvider, kScrapScriptProviderImpl);

}  // namespace
