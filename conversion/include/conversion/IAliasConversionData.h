// The renumberings of classes and implementations that the alias conversion provider
// turns into conversion steps: every alias added, in order, and every distinct pair of
// versions among them (a step), in the order first met. Versions match as the conversion
// search matches them: equal major and minor, plug-ins equal or either the wildcard.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VersionID.h"

constexpr RvIID kAliasConversionDataIID{341};

class IAliasConversionData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAliasConversionDataIID;

  // Empties aliases and steps.
  virtual void Clear() = 0;
  // False, adding nothing, when the lookup below already answers a new ID for it.
  virtual bool16 AddClassAlias(const ClassID& oldClass, const VersionID& from, const ClassID& newClass,
                               const VersionID& to) = 0;
  virtual bool16 AddImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                        const ImplementationID& newImpl, const VersionID& to) = 0;
  // The new ID of the first matching alias of the kind, or 0.
  virtual ClassID GetClassAlias(const ClassID& oldClass, const VersionID& from, const VersionID& to) = 0;
  virtual ImplementationID GetImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                                  const VersionID& to) = 0;
  virtual int32 CountSteps() = 0;
  // Leaves from and to as they are for an n outside the steps.
  virtual void GetNthStep(int32 n, VersionID& from, VersionID& to) = 0;
  // Whether the first alias of the kind made by the step gives a new ID other than 0.
  virtual bool16 DoesStepRenumberClass(int32 n) = 0;
  virtual bool16 DoesStepRenumberImplementation(int32 n) = 0;
};
