// Commands that apply attributes to a range of a story, not yet processed.
#pragma once
#include <boost/shared_ptr.hpp>

#include "vellora/AttributeBossList.h"
#include "vellora/ITextAttrCmdData.h"
#include "vellora/InterfacePtr.h"

class ICommand;

constexpr RvIID kTextAttrCmdUtilsIID{0xfd61e};

class VL_API ITextAttrCmdUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextAttrCmdUtilsIID;

  // The text model is the story (any interface of it); dataIID is kTextAttrCmdDataIID.
  // One reference, nil for a range outside the text or a model that is none.
  virtual ICommand* CreateApplyTextAttrListCmd(const IRvUnknown* textModel, int32 start, int32 length, RvIID dataIID,
                                               const boost::shared_ptr<AttributeBossList>& attributes) const = 0;
  virtual ICommand* CreateApplyTextAttrCmd(const IRvUnknown* textModel, int32 start, int32 length,
                                           const IRvUnknown* attr, RvIID dataIID) const = 0;
};
