// The set-up of the session workspace's lists: when a session database opens whose
// workspace was never set up (a new one, or one a version without the signal made), the
// workspace set-up signal is raised for it, and a mark in the workspace keeps it from
// being raised again, since setting the lists up twice adds to them (the ink list counts
// one more reference on each process ink).
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IWorkspaceSignalData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/SessionData.h"

namespace {

constexpr ImplementationID kWorkspaceSignalDataImpl{0xf0702};
constexpr ImplementationID kWorkspaceSetUpMarkImpl{0xf0703};
constexpr RvIID kWorkspaceSetUpMarkIID{0xfd6f0};

class WorkspaceSignalData : public CRvUnknown<IWorkspaceSignalData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetWorkspace(const UIDRef& workspace) override { fWorkspace = workspace; }
  const UIDRef& GetWorkspace() const override { return fWorkspace; }

 private:
  UIDRef fWorkspace;
};
VL_HOST_IMPLEMENTATION(WorkspaceSignalData, kWorkspaceSignalDataImpl);

class WorkspaceSetUpProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kWorkspaceSetUpSignal; }
};
VL_HOST_IMPLEMENTATION(WorkspaceSetUpProvider, kWorkspaceSetUpProviderImpl);

// Whether the workspace's lists were set up; stored as one Int32 (any value but 0: yes).
class IWorkspaceSetUpMark : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspaceSetUpMarkIID;
  virtual bool16 IsSetUp() const = 0;
  virtual void MarkSetUp() = 0;
};

class WorkspaceSetUpMark : public CRvUnknown<IWorkspaceSetUpMark> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsSetUp() const override { return fSetUp != 0; }
  void MarkSetUp() override {
    if (fSetUp != 0) return;
    PreDirty(kWorkspaceSetUpMarkImpl);
    fSetUp = 1;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) { stream->XferInt32(fSetUp); }

 private:
  int32 fSetUp = 0;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(WorkspaceSetUpMark, kWorkspaceSetUpMarkImpl);

void SignalWorkspaceSetUp(IDataBase* db, IRvUnknown* workspace) {
  // A list that could not fill itself is no failure of the session's start.
  GlobalErrorStatePreserver preserved;
  InterfacePtr<IWorkspaceSetUpMark> mark(workspace, kWorkspaceSetUpMarkIID);
  if (!db || !mark || mark->IsSetUp()) return;
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kWorkspaceSignalMgrBoss));
  InterfacePtr<IWorkspaceSignalData> data(signal, UseDefaultIID());
  if (!signal || !data) return;
  data->SetWorkspace(::GetUIDRef(workspace));
  // What the lists start with is where the session's history starts, not a step of it.
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
  signal->Signal(kWorkspaceSetUpSignal, ISignalMgr::kCallAll);
  mark->MarkSetUp();
  CmdUtils::EndAutoUndoSequence(sequence);
}

struct Installer {
  Installer() { vlhost::SetSessionDataBaseOpened(&SignalWorkspaceSetUp); }
} gInstaller;

}  // namespace
