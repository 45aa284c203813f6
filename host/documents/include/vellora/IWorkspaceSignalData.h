// The data of the signal raised when a workspace's lists are to be set up: the workspace.
// The session raises it once for each session database, the first time it opens.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

constexpr RvIID kWorkspaceSignalDataIID{0x220c};
constexpr ServiceID kWorkspaceSetUpSignal{0xfc201};
// The manager's class, carrying the data.
constexpr ClassID kWorkspaceSignalMgrBoss{0xf8502};
// The host's provider announcing kWorkspaceSetUpSignal, for a plug-in's boss definitions.
constexpr ImplementationID kWorkspaceSetUpProviderImpl{0xf0704};

class VL_API IWorkspaceSignalData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspaceSignalDataIID;
  virtual void SetWorkspace(const UIDRef& workspace) = 0;
  virtual const UIDRef& GetWorkspace() const = 0;
};
