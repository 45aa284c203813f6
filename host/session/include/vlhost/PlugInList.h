// Host side of the session's plug-in list (tests and the command line): the versions of
// the application's components and plug-ins registered without a library. Settings last
// as long as the session does; a new host starts from the defaults.
#pragma once
#include <optional>
#include <string>

#include "vellora/IDType.h"

class IPlugIn;

namespace vlhost {

// A plug-in that the list reports although no library was loaded for it.
struct FakePlugIn {
  PluginID id;
  std::string name;
  std::optional<std::string> version;  // no value: the list has no version text
  int32 major = 0;
  int32 minor = 0;
  bool hasVersion = true;  // the installed-version query succeeds
  bool known = true;
  bool installed = true;
  bool ignored = false;
  bool optional = false;
  std::optional<std::string> info[3];  // all three empty optionals: the list has no texts
  IPlugIn* plugIn = nullptr;
};

// The application's components 0x101 to 0x103 report the application's version until
// one is set. False for another ID or without a session.
VL_API bool SetComponentVersion(PluginID component, int32 major, int32 minor, std::optional<std::string> text);
// Adds or replaces (same ID) a fake plug-in at the end of the list. False without a session.
VL_API bool RegisterFakePlugIn(const FakePlugIn& plugIn);
VL_API void RemoveFakePlugIn(PluginID id);
// Back to the components' default versions and no fake plug-ins.
VL_API void ResetPlugInList();

}  // namespace vlhost
