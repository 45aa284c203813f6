// The host a fuzz target runs in, with the plug-in linked into the target and loaded.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "vellora/IPlugIn.h"
#include "vlhost/Host.h"

extern "C" IPlugIn* GetPlugIn();

// Lives for the whole run: the implementations' code must stay loaded.
inline vlhost::Host* StartFuzzHost() {
  auto* host = new vlhost::Host();
  const std::filesystem::path resources = std::filesystem::path(__FILE__).parent_path().parent_path() / "resources";
  std::string error;
  if (!host->LoadLinkedPlugIn(GetPlugIn(), resources, error)) fprintf(stderr, "plug-in not loaded: %s\n", error.c_str());
  return host;
}
