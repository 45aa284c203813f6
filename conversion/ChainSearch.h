// The status check's search: chains of conversion steps from a document's versions to
// the installed ones, and the per-plug-in plans made of them.
#pragma once
#include <functional>
#include <optional>

#include "conversion/ConversionTables.h"

// The first chain, in table order, from current to target. Every version is expanded at
// most once, so cycles of steps end the search. restrict: a step may leave current's
// plug-in only for target's.
bool FindConversionChain(const Q7Vector<ConversionRecord>& records, bool restrict, const VersionID& current,
                         const VersionID& target, Q7Vector<int32>& chain);

// The alias at which a renumbering that starts with aliases[start] ends; an alias met
// twice ends the walk.
size_t FollowAlias(const Q7Vector<AliasRecord>& aliases, size_t start);

class ChainSearch {
 public:
  using InstalledVersionFn = std::function<std::optional<VersionID>(PluginID)>;

  ChainSearch(ConversionTables& tables, Q7Vector<ConversionPlan>& plans, Q7Vector<PluginID>& withoutConversion,
              InstalledVersionFn installed, std::function<void()> markChanged);

  // The status of content recorded at these versions, in content-manager order.
  int32 ComputeConversionStatus(const Q7Vector<VersionID>& recorded);
  // From the chain cache, else searched (within plug-ins first) and then cached.
  bool FindChain(ConversionPlan& plan);

 private:
  struct PendingVersion {
    VersionID version;
    bool16 fromDocument;
  };
  struct Endpoint {
    VersionID version;
    bool16 available;
    PluginID plugin;
    bool16 isClass;
    uint32 id;
  };
  struct PlanRequest {
    Endpoint source;
    Endpoint target;
  };

  Q7Vector<PlanRequest> BuildVersionSteps(const PendingVersion& pending) const;
  bool PlanStep(const PlanRequest& request, Q7Vector<PendingVersion>& pending);
  bool FindOrAddPlan(ConversionPlan& plan);
  static void AddPendingVersion(const PendingVersion& version, Q7Vector<PendingVersion>& pending);

  ConversionTables& fTables;
  Q7Vector<ConversionPlan>& fPlans;
  Q7Vector<PluginID>& fWithoutConversion;
  InstalledVersionFn fInstalled;
  std::function<void()> fMarkChanged;
};
