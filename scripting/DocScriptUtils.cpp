// The document script utilities on the utilities boss: print parameters read from a
// request, the print command of the product with the preset the parameters name, and the
// opening and printing of document files, and script objects found through host commands.
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/IDocScriptUtils.h"
#include "PrintParameters.h"
#include "scripting/ScriptFrame.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/IPrintPresetList.h"
#include "vellora/IScriptCommandUtils.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/IScriptUtils.h"
#include "vellora/IStringData.h"
#include "vellora/ISession.h"
#include "vellora/MLocaleSetting.h"

namespace {

using scriptprint::DefaultPresetName;
using scriptprint::Invalid;
using scriptprint::IsEnumeration;

// Serves script requests that open, print or look up documents. GetPrintParameters turns a request
// into a dialog choice, a preset name and an option flag; PrintDocument fills and processes a
// print command from them, and PrintFile finds or opens the document of a file and hands it to
// PrintDocument. Whether the script engine is interactive decides both the user interface allowed
// in OpenDocument and whether a print dialog may appear.
constexpr ImplementationID kDocScriptUtilsImpl{0x16308};

constexpr ScriptID kShowDialog = MakeScriptID("prno");
constexpr ScriptID kJpwg = MakeScriptID("Jpwg");
constexpr ScriptID kYes = MakeScriptID("yes ");
constexpr ScriptID kNo = MakeScriptID("no  ");
constexpr ScriptID kDirect = MakeScriptID("----");
constexpr int32 kCancelled = 2;

// A request without a script engine counts as not interactive. The request itself must not be
// null, which the callers test first.
bool Interactive(const IScriptRequestData* request) {
  InterfacePtr<IScriptEngine> engine(request->GetRequestContext().QueryScriptEngine());
  return engine && engine->IsInteractive();
}

InterfacePtr<IDocFileHandler> FileHandlerOf(IDocument* document) {
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(::GetUIDRef(document)) : nullptr);
}

ErrorCode CloseAfterPrint(IDocument* document) {
  InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document);
  if (!handler) return kFailure;
  handler->Close(::GetUIDRef(document), Q7::kSuppressUI, 1, IDocFileHandler::kProcessClose);
  // The outcome of the close is taken from the global error code, not from the call itself.
  return ErrorUtils::RvGetGlobalErrorCode();
}

class DocScriptUtils : public CRvUnknown<IDocScriptUtils> {
 public:
  explicit DocScriptUtils(IRvUnknown* boss) : CRvUnknown(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return ScriptProviderQueryInterface(fBoss, iid); }
  void AddRef() const override { ScriptProviderAddRef(fBoss); }
  void Release() const override { ScriptProviderRelease(fBoss); }

  ErrorCode OpenDocument(IScriptRequestData* request, const VlFile& file, InterfacePtr<IScript>& scriptObject,
                         bool16 openFlag, int32 openOption) override {
    Utils<IDocOpenUtils> opener;
    if (!opener) return kFailure;
    UIDRef document;
    // A null request is allowed here and opens the file without user interface, as for an engine
    // that is not interactive.
    const Q7::UIFlags uiFlags = request && Interactive(request) ? Q7::kFullUI : Q7::kSuppressUI;
    if (ErrorCode error = opener->OpenDocFile(document, file, uiFlags, static_cast<bool16>(openOption), 0,
                                              static_cast<bool16>(openFlag), 0))
      return error;
    if (IDataBase* db = document.GetDataBase())
      if (auto* script = static_cast<IScript*>(db->Instantiate(document.GetUID(), kScriptIID)))
        scriptObject.reset(script);
    return 0;
  }

  ErrorCode GetPrintParameters(IScriptRequestData* request, bool16& showDialog, RvString& presetName,
                               bool16& jpwgOption) override {
    if (!request) return kFailure;
    // The outputs get their defaults before any value is read, so a request that names no
    // parameter still gives a complete result.
    showDialog = Interactive(request) ? kTrue : kFalse;
    presetName.clear();
    jpwgOption = kFalse;
    ScriptData value;
    if (request->GetRequestValue(kShowDialog, &value) == 0) {
      if (IsEnumeration(value)) {
        ScriptID choice;
        if (ErrorCode error = value.GetEnumeration(&choice)) return error;
        // "yes " never shows the dialog to an engine with nobody to answer it.
        if (choice == kNo) showDialog = kFalse;
        else if (choice != kYes) return Invalid(request, kShowDialog);
      } else if (value.GetType() == ScriptData::kBoolean) {
        int16 flag = 0;
        if (ErrorCode error = value.GetBoolean(&flag)) return error;
        // The flag can only switch the dialog off. On an interactive engine a flag of 0 gives
        // kFalse and 1 keeps kTrue; on any other engine showDialog is already kFalse and a flag of
        // 1 does not raise it.
        if (showDialog) showDialog = flag ? kTrue : kFalse;
      } else {
        return Invalid(request, kShowDialog);
      }
    }
    if (ErrorCode error = scriptprint::ReadPresetName(request, presetName)) return error;
    int16 jpwg = 0;
    // A missing value or one that is not a boolean leaves the option at kFalse without an error,
    // unlike the dialog value, where a wrong type is reported.
    if (request->GetRequestValue(kJpwg, &value) == 0 && value.GetBoolean(&jpwg) == 0) jpwgOption = jpwg ? kTrue : kFalse;
    return 0;
  }

  ErrorCode PrintDocument(IScriptRequestData* request, IDocument* document, bool16 closeAfter) override {
    if (!document) return kFailure;
    bool16 showDialog = kFalse, jpwg = kFalse;
    RvString presetName;
    if (ErrorCode error = GetPrintParameters(request, showDialog, presetName, jpwg)) return error;
    // Only the high byte of the feature set picks the command: 0x0203 is masked to 0x0200 and
    // gives kEditorialPrintCmdBoss, 0x0301 becomes 0x0300 and gives kPrintCmdBoss.
    const uint16 high = MLocaleSetting::GetLocale().GetFeatureSet() & 0xFF00;
    InterfacePtr<ICommand> print(
        CmdUtils::CreateCommand(high == 0x0200 || high == 0xFF00 ? kEditorialPrintCmdBoss : kPrintCmdBoss));
    InterfacePtr<IPrintCmdData> data(print, UseDefaultIID());
    // A print command the host cannot make prints nothing.
    if (!print || !data) return kFailure;
    data->SetDocument(document);
    data->SetDialogOption(showDialog ? 0 : kPrintWithoutDialog);
    // A preset that was named but cannot be resolved ends the call before the command is
    // processed, so nothing is printed with settings the script did not ask for. Without a name
    // the command gets no preset reference.
    if (!presetName.IsEmpty()) {
      ISession* session = GetExecutionContextSession();
      InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
      InterfacePtr<IPrintPresetList> presets(workspace, UseDefaultIID());
      if (!presets) return kFailure;
      const int32 index = presets->FindPresetByName(presetName);
      if (index < 0) return kFailure;
      const UIDRef preset = presets->GetNthPresetRef(index);
      if (!preset.GetDataBase() || preset.GetUID() == kInvalidUID) return kFailure;
      data->SetPresetRef(preset);
    }
    const ErrorCode result = CmdUtils::ProcessCommand(print.get());
    if (result == kCancelled) {
      // The global code is cleared before the new one is set, so that the script error takes the
      // place of the one left by the cancelled command.
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
      ErrorUtils::RvSetGlobalErrorCode(kDocScriptError);
      return kDocScriptError;
    }
    if (result != 0) return result;
    // Cancelled and failed prints have returned above, so closeAfter takes effect only after a
    // successful print.
    return closeAfter ? CloseAfterPrint(document) : 0;
  }

  ErrorCode PrintFile(IScriptRequestData* request, const VlFile& file) override {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    IDocument* open = list ? list->FindDocByFile(file) : nullptr;
    // A document that was open before the call stays open; only one opened below is closed.
    if (open) return PrintDocument(request, open, kFalse);
    Utils<IDocOpenUtils> opener;
    if (!opener) return kFailure;
    UIDRef opened;
    if (ErrorCode error = opener->OpenDocFile(opened, file, Q7::kSuppressUI, kTrue, 0, kFalse, 0)) return error;
    IDataBase* db = opened.GetDataBase();
    if (!db) return 0;
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(opened.GetUID(), kDocumentIID)));
    if (!document) return 0;
    // closeAfter is kFalse because PrintDocument would close only on success, while the close
    // below has to run after a failed print too.
    const ErrorCode printed = PrintDocument(request, document.get(), kFalse);
    // The document this call opened is closed again, printed or not.
    const ErrorCode closed = CloseAfterPrint(document.get());
    // The print error comes first: if printing gives kDocScriptError and closing gives kFailure,
    // the script sees kDocScriptError. A close error shows only after a successful print.
    return printed ? printed : closed;
  }

  ErrorCode ScriptObjectFromCommand(IScriptRequestData* request, uint32 value,
                                    InterfacePtr<IScript>& scriptObject) override {
    if (!request) return kFailure;
    ScriptData direct;
    // The direct value is only required to be present; the command is chosen by the value
    // argument.
    if (ErrorCode error = request->GetRequestValue(kDirect, &direct)) return error;
    Utils<IScriptCommandUtils> commands;
    InterfacePtr<ICommand> command(commands ? commands->CreateCommandFor(value) : nullptr);
    if (!command || CmdUtils::ProcessCommand(command.get()) != 0) return kFailure;
    InterfacePtr<IScriptCommandResult> result(command, UseDefaultIID());
    const uint32 found = result ? result->GetResultValue() : 0;
    // Zero covers both a command without a result interface and one that reports 0, and either is
    // a failure.
    if (found == 0) return kFailure;
    Utils<IScriptObjectUtils> objects;
    InterfacePtr<IScript> script(objects ? objects->QueryScriptObject(found, request->GetRequestContext()) : nullptr);
    if (!script) return kFailure;
    // This is the only assignment to scriptObject, so the error returns leave the caller's pointer
    // as it was.
    scriptObject = std::move(script);
    return 0;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(DocScriptUtils, kDocScriptUtilsImpl);
