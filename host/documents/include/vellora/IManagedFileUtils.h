// The host's utilities for documents and files that a workflow manages, on the
// utilities boss: such a document may refuse to be closed or reverted.
#pragma once
#include "vellora/IDocFileHandler.h"

constexpr RvIID kManagedFileUtilsIID{0x16149};

class VL_API IManagedFileUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kManagedFileUtilsIID;

  virtual bool16 IsManaged(const UIDRef& doc) = 0;
  virtual bool16 IsManagedFile(const VlFile& file) = 0;
  // The text that explains why the action cannot be done on the managed document.
  virtual RvString GetActionMessage(const UIDRef& doc, const DocActionID& action) = 0;
};
