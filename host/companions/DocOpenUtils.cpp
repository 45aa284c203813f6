// The host's document-opening utilities, its new-document command, its command that
// recovers a document, and the document signal data of the scrap-document signal.
//
// The recover-document command records that it ran; a handler installed by the
// command-line host does the reopening, otherwise it answers the result the host was
// given, without reading any recovery data.
#include "documents/DocumentServices.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentSignalData.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/CloseDocumentCmd.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/UIDList.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/OutputServices.h"
#include "vlhost/RecoverDocumentHandler.h"
#include "vlhost/ScrapSignal.h"
#include "vlhost/Render.h"

namespace {

constexpr ImplementationID kDocOpenUtilsImpl{0xf0902};
constexpr ImplementationID kRecoverDocumentCmdImpl{0xf0903};
constexpr ImplementationID kNewDocCmdImpl{0xf2a00};
constexpr ServiceID kBeforeNewDocSignal{0xe0a};
constexpr ServiceID kDuringNewDocSignal{0xe0b};
constexpr ServiceID kAfterNewDocSignal{0xe0c};
constexpr ServiceID kBeforeOpenDocSignal{0xe0d};
constexpr ServiceID kAfterOpenDocSignal{0xe0f};

// The document signals' responders hear of the file and, after, of the document.
void SignalDocument(ServiceID signal, IRvUnknown* initiator, const VlFile& file, const UIDRef& document,
                    Q7::UIFlags uiFlags) {
  InterfacePtr<ISignalMgr> manager(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(manager, UseDefaultIID());
  if (!manager || !data) return;
  data->Set(initiator, file, document, uiFlags);
  manager->Signal(signal, ISignalMgr::kCallAll);
}

constexpr ClassID kDocBoss{0xe01};
constexpr int32 kUndoSupported = 1;

// A new scrap document's signal names its root as a document signal does.
struct ScrapSignalInstaller {
  ScrapSignalInstaller() {
    vlhost::SetScrapSignalFiller([](ISignalMgr* signal, const UIDRef& root) {
      InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
      if (data) data->Set(nullptr, VlFile(), root, Q7::kSuppressUI);
    });
  }
} gScrapSignalInstaller;

class NewDocCmd : public Command {
 public:
  explicit NewDocCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

  void SetUIFlags(Q7::UIFlags uiFlags) { fUIFlags = uiFlags; }

 protected:
  void Do() override {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SignalDocument(kBeforeNewDocSignal, fBoss, VlFile(), UIDRef::gNull, fUIFlags);
    IDocument* document = list->NewDoc(kDocBoss, 0, nullptr, kUndoSupported);
    if (!document) {
      if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    IDataBase* db = ::GetDataBase(document);
    const UIDRef ref = ::GetUIDRef(document);
    SignalDocument(kDuringNewDocSignal, fBoss, VlFile(), ref, fUIFlags);
    vlhost::AddFirstSpread(db);
    SignalDocument(kAfterNewDocSignal, fBoss, VlFile(), ref, fUIFlags);
    // What the application did to set the document up is no change of the user's.
    if (db) db->SetModified(kFalse);
    SetItemList(UIDList(ref));
  }

 private:
  Q7::UIFlags fUIFlags = Q7::kFullUI;
};
VL_HOST_IMPLEMENTATION(NewDocCmd, kNewDocCmdImpl);

class DocOpenUtils : public CRvUnknown<IDocOpenUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  IRvUnknown* QueryDefaultRecoveryObject(int32) override { return CmdUtils::CreateCommand(kRecoverDocumentCmdBoss); }

  ErrorCode OpenDocFile(UIDRef& out, const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                        int32 conversionMode, bool16 useLockFile, int32 undoSupport) override {
    out = UIDRef::gNull;
    const vlhost::DocOpenHandler& handler = vlhost::GetDocOpenHandler();
    SignalDocument(kBeforeOpenDocSignal, nullptr, file, UIDRef::gNull, uiFlags);
    const ErrorCode result =
        handler ? handler(file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport, out) : kFailure;
    if (result == kSuccess) {
      if (out.GetDataBase()) SignalDocument(kAfterOpenDocSignal, nullptr, file, out, uiFlags);
      return kSuccess;
    }
    out = UIDRef::gNull;
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
    return result;
  }

  ICommand* CreateNewDocCmd(Q7::UIFlags uiFlags, IRvUnknown*, int32) override {
    ICommand* command = CmdUtils::CreateCommand(kNewDocCmdBoss);
    // The command's interface is the host's own implementation.
    if (command) static_cast<NewDocCmd*>(command)->SetUIFlags(uiFlags);
    return command;
  }

  // The host's close notice is the one close command.
  bool16 IsDocumentCloseCommand(const ClassID& change, const ClassID& commandClass) override {
    return change == kCloseDocumentCmdBoss && commandClass == kCloseDocumentCmdBoss ? kTrue : kFalse;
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
