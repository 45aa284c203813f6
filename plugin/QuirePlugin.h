// The library's plug-in object and its exported entry.
#pragma once
#include "plugin/PlugIn.h"

#define QUIRE_EXPORT __attribute__((visibility("default")))

// Starts the run-time library client when loaded and stops it when unloaded.
class QuirePlugin : public PlugIn {
 public:
  QuirePlugin() = default;
  ~QuirePlugin() override;
  bool16 Load(void* hostArgument) override;
  bool16 Unload() override;
};

// The one plug-in object, the same address on every call.
extern "C" QUIRE_EXPORT IPlugIn* GetPlugIn();
