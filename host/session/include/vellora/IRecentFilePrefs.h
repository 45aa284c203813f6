// The session preference that says how many recent files the application keeps.
#pragma once
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kRecentFilePrefsIID{0x16412};

class VL_API IRecentFilePrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRecentFilePrefsIID;
  // Kept as stored; readers take a negative count as 0.
  virtual int32 GetRecentFileCount() const = 0;
  virtual void SetRecentFileCount(int32 count) = 0;
};
