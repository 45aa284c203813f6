// The data of the swatch conversion command: a swatch as it was in its source document,
// its copy in the target document, the owner of the target swatch list and the flag the
// conversion question is asked with.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

constexpr ClassID kConvertSwatchCmdBoss{0x16301};
constexpr RvIID kConvertSwatchCmdDataIID{0x16301};

class IConvertSwatchCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConvertSwatchCmdDataIID;

  virtual UIDRef GetSourceSwatch() const = 0;
  virtual void SetSourceSwatch(const UIDRef& swatch) = 0;
  virtual UIDRef GetTargetSwatch() const = 0;
  virtual void SetTargetSwatch(const UIDRef& swatch) = 0;
  // Without a reference for the caller.
  virtual IRvUnknown* GetOwner() const = 0;
  // The data holds one reference to the owner it was given last.
  virtual void SetOwner(IRvUnknown* owner) = 0;
  virtual bool16 GetFlag() const = 0;
  virtual void SetFlag(bool16 flag) = 0;
  virtual ~IConvertSwatchCmdData() = default;
};
