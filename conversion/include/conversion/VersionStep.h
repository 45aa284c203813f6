// Versions of plug-in content: the wildcard order every conversion search uses, and the
// step between two versions that keys the chain cache.
#pragma once
#include <tuple>

#include "vellora/VersionID.h"

// A version without its plug-in.
struct VersionPair {
  int32 major = 0;
  int32 minor = 0;
  constexpr bool operator==(const VersionPair&) const = default;
};

// Plug-in fields match when they are equal or either is the wildcard kInvalidPlugin.
constexpr bool PluginsMatch(PluginID a, PluginID b) {
  return a == b || a == kInvalidPlugin || b == kInvalidPlugin;
}

// Matching plug-ins compare by major and minor, others by plug-in number. Because of the
// wildcard this is not a strict weak order: never hand it to a sort or an ordered map.
constexpr bool VersionLess(const VersionID& a, const VersionID& b) {
  if (!PluginsMatch(a.plugin, b.plugin)) return a.plugin < b.plugin;
  return a.IsBelow(b);
}

constexpr bool VersionEqual(const VersionID& a, const VersionID& b) {
  return PluginsMatch(a.plugin, b.plugin) && a.SameNumber(b);
}

// A total order on exact versions (plug-in, major, minor) that agrees with VersionLess
// whenever neither side is the wildcard; what sorts and ordered maps use.
constexpr bool VersionOrderLess(const VersionID& a, const VersionID& b) {
  return std::make_tuple(a.plugin.Get(), a.major, a.minor) < std::make_tuple(b.plugin.Get(), b.major, b.minor);
}

struct VersionStep {
  VersionID from;
  VersionID to;
  constexpr bool operator==(const VersionStep&) const = default;
};

// Order of the chain cache: by from, then by to, in the total order above, so that keys
// with a wildcard neither merge with nor break the order of other keys.
struct VersionStepLess {
  constexpr bool operator()(const VersionStep& x, const VersionStep& y) const {
    if (VersionOrderLess(x.from, y.from)) return true;
    if (VersionOrderLess(y.from, x.from)) return false;
    return VersionOrderLess(x.to, y.to);
  }
};
