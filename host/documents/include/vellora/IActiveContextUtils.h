// Utility (on the utilities boss): the session's windows, searched from the front one
// back.
#pragma once
#include <vector>

#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class IActiveContext;
class IDataBase;

constexpr RvIID kActiveContextUtilsIID{0x16422};

// A yes/no question about a window.
using WindowTest = bool16 (*)(IRvUnknown* window);

class VL_API IActiveContextUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kActiveContextUtilsIID;

  // The document windows, from the front one back, for which both tests answer true (a
  // nil test answers true): into found when given (no references added), their number
  // into count when given. Answers the document of the first, UIDRef::gNull for none.
  // The value is the host's (0).
  virtual UIDRef FindDocumentWindows(int32 value, std::vector<IRvUnknown*>* found, int32* count, WindowTest first,
                                     WindowTest second) = 0;
  // The session's active context (never nil).
  virtual IActiveContext* GetActiveContext() = 0;
  // The front window of the database's document (of any document for nil), no
  // reference added; nil when it has none.
  virtual IRvUnknown* GetActiveView(IDataBase* db) = 0;
};
