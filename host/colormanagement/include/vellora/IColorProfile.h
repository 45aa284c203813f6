// A color profile the session knows, as the profile provider answers it. The same object
// answers its value under 0x1007 (IStringData::GetProfileValue, second operation).
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kColorProfileIID{0x7d02};

// The engine's profile: counted; give each reference back with ReleaseEngineProfile.
struct ColorEngineProfile;
using ColorEngineProfileRef = ColorEngineProfile*;

// Profile kinds.
constexpr int32 kRGBProfileKind = 0;
constexpr int32 kCMYKProfileKind = 1;

class VL_API IColorProfile : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorProfileIID;
  virtual RvString GetProfileName() const = 0;
  // The engine's profile with one reference for the caller.
  virtual ColorEngineProfileRef GetEngineProfile() const = 0;
  virtual int32 GetProfileKind() const = 0;
};

// One reference of an engine profile back; nil does nothing.
VL_API void ReleaseEngineProfile(ColorEngineProfileRef profile);
