// The application boss's own interface, and the workspace interface that the session
// workspace and every document workspace carry.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class RvString;

class VL_API IApplication : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplicationIID;
  virtual int32 GetMajorVersion() const = 0;
  virtual int32 GetMinorVersion() const = 0;
  virtual void SetVersion(int32 major, int32 minor) = 0;
  // The application's name as documents record it, translated.
  virtual void GetApplicationName(RvString& name) const = 0;
};

class VL_API IWorkspace : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspaceIID;
  // True for the session workspace, false for a document's.
  virtual bool16 IsSessionWorkspace() const = 0;
};
