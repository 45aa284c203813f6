// What every script request carries: the version of the scripting model it was written
// for, the engine that runs it and the feature set it runs under.
#pragma once
#include "vellora/IRvUnknown.h"

class IScriptEngine;

namespace ScriptInfo {

struct ScriptVersion {
  int32 major = 0;
  int32 minor = 0;
  friend constexpr bool operator==(const ScriptVersion&, const ScriptVersion&) = default;
};

constexpr ScriptVersion kLY2ScriptVersion{2, 0};
constexpr ScriptVersion kLY3ScriptVersion{3, 0};
constexpr ScriptVersion kLY4ScriptVersion{4, 0};
constexpr ScriptVersion kLY5ScriptVersion{5, 0};

// Older when the major number is lower, or equal with a lower minor number.
constexpr bool IsOlder(const ScriptVersion& version, const ScriptVersion& than) {
  return version.major < than.major || (version.major == than.major && version.minor < than.minor);
}

class VL_API RequestContext {
 public:
  RequestContext() = default;
  explicit RequestContext(ScriptVersion version, IScriptEngine* engine = nullptr)
      : fVersion(version), fEngine(engine) {}

  const ScriptVersion& GetVersion() const { return fVersion; }
  void SetVersion(ScriptVersion version) { fVersion = version; }
  // The engine with a reference added; nil for a request no engine runs.
  IScriptEngine* QueryScriptEngine() const;
  void SetScriptEngine(IScriptEngine* engine) { fEngine = engine; }

  bool IsOlderThan(const ScriptVersion& version) const { return IsOlder(fVersion, version); }

 private:
  ScriptVersion fVersion = kLY5ScriptVersion;  // requests default to the newest model
  IScriptEngine* fEngine = nullptr;            // the engine outlives its requests
};

}  // namespace ScriptInfo
