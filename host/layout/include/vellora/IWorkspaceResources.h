// On a document's workspace: the image resources it keeps and the state of each.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kWorkspaceResourcesIID{0x172e};

class VL_API IWorkspaceResources : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspaceResourcesIID;
  // -1 for a resource the workspace does not keep.
  virtual int32 IndexOfResource(UID resource) const = 0;
  // 1 for a resource in use; 0 outside the indexes.
  virtual int32 GetStateOfIndex(int32 index) const = 0;
  virtual void AddResource(UID resource, int32 state) = 0;
};
