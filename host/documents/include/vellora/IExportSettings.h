// Export settings that a provider and the session workspace both carry; a script asks a
// provider to take the workspace's.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kExportSettingsIID{0xa12};

class VL_API IExportSettings : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportSettingsIID;
  virtual void CopySettings(const IExportSettings* from) = 0;
  // The settings as one text (a preset's name and its options).
  virtual RvString GetSettings() const = 0;
  virtual void SetSettings(const RvString& settings) = 0;
};
