// Base of error-string services: answers codes from one string resource of a plug-in.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IErrorStringService.h"

// The texts are entry <code> of string resource resID filed under the plug-in ID, taken
// as translatable keys and translated; descriptions are entry <code> of resource
// resID + 1. A provider boss carries the service under kErrorStringServiceIID beside an
// IServiceProvider that answers kErrorStringService.
class VL_API CErrorStringService : public CRvUnknown<IErrorStringService> {
 public:
  CErrorStringService(IRvUnknown* boss, PluginID plugin, int32 resID);

  bool16 HasUserErrorString(ErrorCode code, IRvUnknown* errorData) override;
  RvString GetUserErrorString(ErrorCode code, IRvUnknown* errorData) override;
  bool16 HasUserErrorDescription(ErrorCode code, IRvUnknown* errorData) override;
  RvString GetUserErrorDescription(ErrorCode code, IRvUnknown* errorData) override;

  PluginID GetPluginID() const { return fPlugin; }
  int32 GetResourceID() const { return fResID; }

 protected:
  PluginID fPlugin;
  int32 fResID;
};
