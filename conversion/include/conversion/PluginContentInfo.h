// One plug-in's record in a database's content manager, and how serious its absence is.
#pragma once
#include "vellora/IDType.h"
#include "vellora/RvString.h"

enum PluginLevel : int32 {
  kPluginLevelIgnored = 0,  // not reported when missing
  kPluginLevelNormal = 1,
  kPluginLevelCritical = 2,
};

struct PluginContentInfo {
  RvString name;
  int32 major = 0;
  int32 minor = 0;
  bool16 missing = kFalse;
  // Content of the plug-in was recorded since the used marks were last cleared; not stored.
  bool16 used = kTrue;
  int32 level = kPluginLevelIgnored;
  RvString info1;
  RvString info2;
  RvString info3;
  // Filled in the copies handed to callers.
  PluginID plugin = kInvalidPlugin;
};
