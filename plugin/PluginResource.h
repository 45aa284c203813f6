// The plug-in's resource record and the resource access built over it.
#pragma once
#include "vellora/MBaseResourceAccess.h"

// The one record of this library; the plug-in object fills it.
PluginResourceRecord& GetPluginResourceRecord();

class MResourceAccess : public MBaseResourceAccess {
 public:
  MResourceAccess();
  ~MResourceAccess() override;
};
