// A document's RGB and CMYK working profiles, kept on its workspace (stored with the
// document). Changed only through kSetWorkingProfileCmdBoss, which undoes.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

class IRvStream;

constexpr RvIID kWorkingProfilesIID{0xfd704};
constexpr ClassID kSetWorkingProfileCmdBoss{0xfab00};
// The command's data: the kind and the profile's name.
constexpr RvIID kWorkingProfileCmdDataIID{0xfd705};

class VL_API IWorkingProfiles : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkingProfilesIID;
  // The profile name of the kind (0 RGB, 1 CMYK); a null string follows the session's
  // default.
  virtual RvString GetProfileName(int32 kind) const = 0;
  virtual void SetProfileName(int32 kind, const RvString& name) = 0;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};

class VL_API IWorkingProfileCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkingProfileCmdDataIID;
  virtual void Set(int32 kind, const RvString& name) = 0;
  virtual int32 GetKind() const = 0;
  virtual const RvString& GetName() const = 0;
};
