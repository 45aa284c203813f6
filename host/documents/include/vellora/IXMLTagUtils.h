// The host's XML utilities: a database's root XML element, and the removal of the tags
// that no element uses.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

class IDataBase;

constexpr RvIID kXMLElementUtilsIID{0xbf1d};
constexpr RvIID kXMLTagUtilsIID{0xbf3d};

class VL_API IXMLElementUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kXMLElementUtilsIID;
  // The object the tags of the database hang from; a null reference when there is none.
  virtual UIDRef GetRootElement(IDataBase* db) = 0;
};

class VL_API IXMLTagUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kXMLTagUtilsIID;
  // 0 when the unused tags were removed.
  virtual ErrorCode RemoveUnusedTags(const UIDRef& root) = 0;
};
