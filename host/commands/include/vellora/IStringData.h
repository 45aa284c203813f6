// Command data holding one string.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

constexpr RvIID kStringDataIID{0x1007};
constexpr RvIID kCommandStringDataIID{0x1007};
constexpr RvIID kObjectNameDataIID{0x1007};
constexpr RvIID kDuplicateSuffixIID{0x1007};
constexpr ImplementationID kStringDataImpl{0xf0613};

class VL_API IStringData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStringDataIID;
  // Copies the string, its translatable flag included.
  virtual void Set(const RvString& value) = 0;
  // A null string until set.
  virtual const RvString& Get() const = 0;

  void SetString(const RvString& value) { Set(value); }
  const RvString& GetString() const { return Get(); }
  void SetName(const RvString& value) { Set(value); }
  const RvString& GetName() const { return Get(); }

  // A color profile object answers its value here (0 for plain string data).
  virtual int32 GetProfileValue() const { return 0; }
};

using ICommandStringData = IStringData;
using IObjectNameData = IStringData;
