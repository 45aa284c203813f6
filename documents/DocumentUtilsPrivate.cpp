// Three document operations that each process one command of the host's: the shared
// data of a document, a document made from shared data, and a quiet command.
#include "documents/IPrivateDocumentUtils.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/UIDList.h"

namespace {

constexpr ImplementationID kPrivateDocumentUtilsImpl{0x1634b};
constexpr ClassID kCreateDocFromSharedDataCmdBoss{0xe66};
constexpr ClassID kQuietDocumentCmdBoss{0xe67};
constexpr ClassID kGetDocSharedDataCmdBoss{0xe68};

// A command the host cannot make answers an error of its own.
ErrorCode NoCommand() {
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return kFailure;
}

class PrivateDocumentUtils : public CRvUnknown<IPrivateDocumentUtils> {
 public:
  explicit PrivateDocumentUtils(IRvUnknown* boss) : CRvUnknown(boss) {}

  ErrorCode GetDocumentSharedData(const UIDRef& document, boost::shared_ptr<DocumentSharedData>& out) override {
    out.reset();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGetDocSharedDataCmdBoss));
    if (!command) return NoCommand();
    command->SetItemList(UIDList(document));
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    if (result != kSuccess) return result;
    InterfacePtr<IDocumentSharedData> data(command, UseDefaultIID());
    if (data) out = data->GetSharedData();
    return result;
  }

  ErrorCode CreateDocumentFromSharedData(const boost::shared_ptr<DocumentSharedData>& shared, UIDRef& out) override {
    out = UIDRef::gNull;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCreateDocFromSharedDataCmdBoss));
    if (!command) return NoCommand();
    InterfacePtr<IDocumentSharedData> data(command, UseDefaultIID());
    if (data) data->SetSharedData(shared);
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    if (result != kSuccess) return result;
    IDataBase* db = command->GetItemListReference().GetDataBase();
    if (db) out = UIDRef(db, db->GetRootUID());
    return result;
  }

  ErrorCode ProcessQuietDocumentCommand(const UIDRef& object) override {
    GlobalErrorStatePreserver preserver;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQuietDocumentCmdBoss));
    if (!command) return kFailure;
    command->SetItemList(UIDList(object));
    return CmdUtils::ProcessCommand(command.get());
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(PrivateDocumentUtils, kPrivateDocumentUtilsImpl);
