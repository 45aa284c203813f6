// Whether black overprints: a preference of the application and of each document.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"

class IRvStream;

class IOverprintBlackPreference : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOverprintBlackPreferenceIID;

  virtual void SetOverprintBlack(bool value) = 0;
  virtual bool GetOverprintBlack() const = 0;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
  virtual ~IOverprintBlackPreference() = default;
};
