// The version of one plug-in's stored content.
#pragma once
#include "vellora/IDType.h"

struct VersionID {
  int32 major = 0;
  int32 minor = 0;
  // kInvalidPlugin matches every plug-in.
  PluginID plugin = kInvalidPlugin;

  constexpr VersionID() = default;
  constexpr VersionID(int32 majorVersion, int32 minorVersion, PluginID pluginID = kInvalidPlugin)
      : major(majorVersion), minor(minorVersion), plugin(pluginID) {}
  constexpr bool operator==(const VersionID&) const = default;
  // Major and minor only, for the plug-in wildcard.
  constexpr bool SameNumber(const VersionID& other) const { return major == other.major && minor == other.minor; }
  constexpr bool IsBelow(const VersionID& other) const {
    return major != other.major ? major < other.major : minor < other.minor;
  }
};
