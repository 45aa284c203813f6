// The data of the new-story command: the text of the story.
#pragma once
#include "vellora/RvString.h"

constexpr RvIID kNewStoryCmdDataIID{0xfd623};

class INewStoryCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNewStoryCmdDataIID;
  virtual void SetText(const RvString& text) = 0;
  virtual const RvString& GetText() const = 0;
};
