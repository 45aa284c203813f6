// The document protection level of the application defaults: 0, 1 or 2.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kDocProtectionPrefsIID{0xe08};
// The change a set-protection command announces on the session workspace.
constexpr ClassID kDocProtectionPrefsChange{0xe0c};

class IDocProtectionPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocProtectionPrefsIID;

  // A level outside 0 to 2 is ignored.
  virtual void SetLevel(int32 level) = 0;
  virtual int32 GetLevel() const = 0;

  virtual ~IDocProtectionPrefs() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
