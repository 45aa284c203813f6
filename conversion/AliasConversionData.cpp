// The renumberings every conversion provider announces, and the distinct version steps
// they make, for the alias conversion provider of the same boss.
#include "conversion/ConversionRecord.h"
#include "conversion/IAliasConversionData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Q7Vector.h"

namespace {

// Keeps a flat list of aliases and, beside it, a list of the distinct version pairs those aliases
// use; a pair's position in the second list is its step index. Class and implementation calls
// share one private add and one private lookup, told apart by a flag. Both lists are filled by the
// same add and emptied together, so a step index keeps its meaning until the next Clear.
constexpr ImplementationID kAliasConversionDataImpl{0x11d};

bool SameStep(const VersionStep& step, const VersionID& from, const VersionID& to) {
  return VersionEqual(step.from, from) && VersionEqual(step.to, to);
}

class AliasConversionData : public CRvUnknown<IAliasConversionData> {
 public:
  using CRvUnknown::CRvUnknown;

  void Clear() override {
    fAliases.clear();
    fSteps.clear();
  }
  bool16 AddClassAlias(const ClassID& oldClass, const VersionID& from, const ClassID& newClass,
                       const VersionID& to) override {
    return Add(true, oldClass.Get(), from, newClass.Get(), to);
  }
  bool16 AddImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                const ImplementationID& newImpl, const VersionID& to) override {
    return Add(false, oldImpl.Get(), from, newImpl.Get(), to);
  }
  // Answers for a single step: an ID renumbered again at a later version takes another call with
  // that step's versions.
  ClassID GetClassAlias(const ClassID& oldClass, const VersionID& from, const VersionID& to) override {
    return ClassID(Find(true, oldClass.Get(), from, to));
  }
  ImplementationID GetImplementationAlias(const ImplementationID& oldImpl, const VersionID& from,
                                          const VersionID& to) override {
    return ImplementationID(Find(false, oldImpl.Get(), from, to));
  }
  int32 CountSteps() override { return static_cast<int32>(fSteps.size()); }
  // An index outside the steps leaves from and to as they are.
  void GetNthStep(int32 n, VersionID& from, VersionID& to) override {
    if (!IsStep(n)) return;
    from = fSteps[n].from;
    to = fSteps[n].to;
  }
  bool16 DoesStepRenumberClass(int32 n) override { return StepRenumbers(true, n); }
  bool16 DoesStepRenumberImplementation(int32 n) override { return StepRenumbers(false, n); }

 private:
  bool IsStep(int32 n) const { return n >= 0 && static_cast<size_t>(n) < fSteps.size(); }

  bool16 Add(bool isClass, uint32 oldID, const VersionID& from, uint32 newID, const VersionID& to) {
    // Once an ID has a nonzero new ID for a version pair, a second alias for the same pair is
    // refused and changes neither list.
    if (Find(isClass, oldID, from, to) != 0) return kFalse;
    fAliases.push_back({from, to, isClass ? kTrue : kFalse, oldID, newID});
    bool known = false;
    // Classes 7 and 9 both renumbered from 1.0 to 1.1 of one plug-in leave two aliases but one
    // step.
    for (const VersionStep& step : fSteps) known = known || SameStep(step, from, to);
    if (!known) fSteps.push_back({from, to});
    return kTrue;
  }

  // The new ID of the first matching alias; 0 when none matches.
  uint32 Find(bool isClass, uint32 oldID, const VersionID& from, const VersionID& to) const {
    for (const AliasRecord& alias : fAliases) {
      if ((alias.isClass != kFalse) != isClass || alias.oldID != oldID) continue;
      // A dropped ID, stored with new ID 0, reads the same as one without an alias.
      if (VersionEqual(alias.from, from) && VersionEqual(alias.to, to)) return alias.newID;
    }
    return 0;
  }

  // The first alias of the kind made by the step decides: it renumbers unless it drops.
  bool16 StepRenumbers(bool isClass, int32 n) const {
    if (!IsStep(n)) return kFalse;
    const VersionStep& step = fSteps[n];
    for (const AliasRecord& alias : fAliases) {
      if ((alias.isClass != kFalse) != isClass) continue;
      if (SameStep(step, alias.from, alias.to)) return alias.newID != 0 ? kTrue : kFalse;
    }
    // A step made only by implementation aliases ends here when asked about classes.
    return kFalse;
  }

  Q7Vector<AliasRecord> fAliases;
  // In order of first use. Callers address steps by position, so sorting or removing single
  // entries would shift their indices.
  Q7Vector<VersionStep> fSteps;
};

}  // namespace

QUIRE_IMPLEMENTATION(AliasConversionData, kAliasConversionDataImpl);
