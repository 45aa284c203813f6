// The session's export preference that guards one kind of export provider, and the
// command that changes it.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kExportPrefsIID{0x19002};
constexpr RvIID kExportPrefsCmdDataIID{0x19003};
constexpr ClassID kSetExportPrefsCmdBoss{0x19004};
// The provider class whose exports run under the guard, and the interface of a
// selection that asks for it.
constexpr ClassID kGuardedExportProviderBoss{0x19001};
constexpr RvIID kGuardedSelectionIID{0x19004};

struct ExportPrefValues {
  int32 values[5] = {0, 0, 0, 0, 0};
  int16 option = 0;
  bool16 guarded = 0;  // the field the guard sets for the length of an export
  friend bool operator==(const ExportPrefValues&, const ExportPrefValues&) = default;
};

class VL_API IExportPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportPrefsIID;
  virtual ExportPrefValues GetValues() const = 0;
  virtual void SetValues(const ExportPrefValues& values) = 0;
};

class VL_API IExportPrefsCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportPrefsCmdDataIID;
  virtual ExportPrefValues GetValues() const = 0;
  virtual void SetValues(const ExportPrefValues& values) = 0;
};
