// A list of plug-in IDs: on the session, the plug-ins never reported missing; on the
// missing-plug-ins alert command, the plug-ins to show.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"

constexpr RvIID kPluginIDListIID{0x1613e};

class VL_API IPluginIDList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPluginIDListIID;

  virtual void Set(const Q7Vector<PluginID>& plugins) = 0;
  virtual bool16 Contains(const PluginID& plugin) const = 0;
};
