// The renumberings of classes and implementations that the alias conversion provider
// turns into conversion steps.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VersionID.h"

constexpr RvIID kAliasConversionDataIID{341};

class IAliasConversionData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAliasConversionDataIID;

  // Empties aliases and steps.
  virtual void Clear() = 0;
  // False when the alias is already there.
  virtual bool16 AddClassAlias(const ClassID& oldClass, const VersionID& from, const ClassID& newClass,
                               const VersionID& to) = 0;
  virtual bool16 AddImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                        const ImplementationID& newImpl, const VersionID& to) = 0;
  // The new ID, or 0.
  virtual ClassID GetClassAlias(const ClassID& oldClass, const VersionID& from, const VersionID& to) = 0;
  virtual ImplementationID GetImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                                  const VersionID& to) = 0;
  virtual int32 CountSteps() = 0;
  virtual void GetNthStep(int32 n, VersionID& from, VersionID& to) = 0;
  virtual bool16 DoesStepRenumberClass(int32 n) = 0;
  virtual bool16 DoesStepRenumberImplementation(int32 n) = 0;
};
