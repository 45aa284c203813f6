// The data of the convert-swatch-color command (0x7d1a): the color data of each item is
// converted from the source profile to the target profile, both named by the value their
// profile objects answer under 0x1007 (IStringData::GetProfileValue).
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kConvertSwatchColorCmdDataIID{0x7d13};
constexpr ClassID kConvertSwatchColorCmdBoss{0x7d1a};

class VL_API IConvertSwatchColorCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConvertSwatchColorCmdDataIID;
  // intent in the color settings' numbering; kptc non-zero for black-point compensation;
  // engine and module as the settings answer them. The data holds a reference to owner
  // (the object whose swatch list holds the items) until it goes or another is set.
  virtual void SetConversion(IDataBase* sourceDataBase, int32 sourceProfileValue, IDataBase* targetDataBase,
                             int32 targetProfileValue, int32 intent, int32 kptc, int32 engine, int32 module,
                             IRvUnknown* owner) = 0;
  virtual IDataBase* GetSourceDataBase() const = 0;
  virtual int32 GetSourceProfileValue() const = 0;
  virtual IDataBase* GetTargetDataBase() const = 0;
  virtual int32 GetTargetProfileValue() const = 0;
  virtual int32 GetIntent() const = 0;
  virtual int32 GetKptc() const = 0;
  virtual int32 GetEngine() const = 0;
  virtual int32 GetModule() const = 0;
  // Without a reference for the caller.
  virtual IRvUnknown* GetOwner() const = 0;
};
