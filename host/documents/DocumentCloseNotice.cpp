// The notice of a document's close on the application's document list, which script
// observers hear while the document's database is still open.
#include <mutex>

#include "vellora/CloseDocumentCmd.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/IStartupShutdownService.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kCloseDocumentCmdImpl{0xf2a39};
constexpr ImplementationID kCloseNoticeStartupImpl{0xf2a3a};
constexpr ClassID kDocBoss{0xe01};

// Serves as the argument of the notice: AnnounceClose fills in its item list and hands it to
// observers without processing it.
class CloseDocumentCmd : public Command {
 public:
  explicit CloseDocumentCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  RvString* CreateName() override { return new RvString("Close", RvString::kNoTranslate); }
};
VL_HOST_IMPLEMENTATION(CloseDocumentCmd, kCloseDocumentCmdImpl);

// Runs as a close listener, so it is called for databases of every kind; those whose root object
// is not of class kDocBoss are passed over.
void AnnounceClose(IDataBase* db) {
  if (!db || db->GetClass(db->GetRootUID()) != kDocBoss) return;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
  InterfacePtr<ISubject> subject(application, UseDefaultIID());
  if (!subject) return;
  InterfacePtr<ICommand> command(static_cast<ICommand*>(CreateObject(kCloseDocumentCmdBoss, kCommandIID)));
  if (!command) return;
  // The root UID stands for the document, so an observer of the application learns from the item
  // list which document is closing.
  command->SetItemList(UIDList(db, db->GetRootUID()));
  subject->Change(kCloseDocumentCmdBoss, kDocumentListProtocol, command.get());
}

// The session's start begins the notices; the close listeners are the process's.
class CloseNoticeStartup : public CRvUnknown<IStartupShutdownService> {
 public:
  using CRvUnknown::CRvUnknown;
  void Startup() override {
    // Startup may run once per session in the same process; a second registration would announce
    // each close twice.
    static std::once_flag once;
    std::call_once(once, [] { vlhost::AddDataBaseCloseListener(&AnnounceClose); });
  }
  // The listener outlives the session, which is why AnnounceClose allows for a nil session.
  void Shutdown() override {}
};
VL_HOST_IMPLEMENTATION(CloseNoticeStartup, kCloseNoticeStartupImpl);

}  // namespace
