// The story a text frame shows.
#pragma once
#include "vellora/IRvUnknown.h"

// Holds the link as a UID, not a pointer, so GetStory adds no reference and leaves the caller
// nothing to release.
class IRvStream;

constexpr RvIID kTextFrameIID{0xfd620};

class VL_API ITextFrame : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextFrameIID;

  virtual UID GetStory() const = 0;
  virtual void SetStory(UID story) = 0;
  virtual ~ITextFrame() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
