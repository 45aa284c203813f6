// Chain search over the sorted conversion table, and the plans of the status check.
#include "conversion/ChainSearch.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "vellora/IDType.h"

namespace {

using VersionKey = std::tuple<uint32, int32, int32>;

VersionKey KeyOf(const VersionID& v) { return {v.plugin.Get(), v.major, v.minor}; }

// Indices of the records whose from equals v (wildcard included): the records from
// exactly v first, then those from the wildcard at v's number. The table is sorted by
// from in the total version order, so each group is one range.
Q7Vector<int32> StepsFrom(const Q7Vector<ConversionRecord>& records, const VersionID& v) {
  Q7Vector<int32> found;
  auto addRange = [&](const VersionID& exact) {
    auto less = [](const ConversionRecord& r, const VersionID& x) { return VersionOrderLess(r.from, x); };
    auto greater = [](const VersionID& x, const ConversionRecord& r) { return VersionOrderLess(x, r.from); };
    auto first = std::lower_bound(records.begin(), records.end(), exact, less);
    auto last = std::upper_bound(first, records.end(), exact, greater);
    for (auto it = first; it != last; ++it) found.push_back(static_cast<int32>(it - records.begin()));
  };
  if (v.plugin == kInvalidPlugin) {
    // A wildcard source matches every plug-in at its number.
    for (size_t i = 0; i < records.size(); ++i) {
      if (VersionEqual(records[i].from, v)) found.push_back(static_cast<int32>(i));
    }
    return found;
  }
  addRange(v);
  addRange(VersionID(v.major, v.minor, kInvalidPlugin));
  return found;
}

struct Frame {
  VersionID version;  // the version this depth expands
  Q7Vector<int32> steps;
  size_t next = 0;
};

// Answers whether a chain that reaches the target will do; an empty one takes any.
using ChainAccepted = std::function<bool(const Q7Vector<int32>& chain)>;

bool SearchChain(const Q7Vector<ConversionRecord>& records, bool restrict, const VersionID& current,
                 const VersionID& target, Q7Vector<int32>& chain, const ChainAccepted& accept) {
  const size_t base = chain.size();
  std::set<VersionKey> expanded{KeyOf(current)};
  // An explicit stack: a stored table can hold chains longer than the call stack.
  Q7Vector<Frame> stack;
  stack.push_back({current, StepsFrom(records, current), 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= frame.steps.size()) {
      stack.pop_back();
      if (chain.size() > base) chain.pop_back();
      continue;
    }
    const int32 index = frame.steps[frame.next++];
    const ConversionRecord& r = records[static_cast<size_t>(index)];
    chain.push_back(index);
    if (VersionEqual(r.to, target)) {
      if (!accept || accept(chain)) return true;
      chain.pop_back();
      continue;
    }
    // Within plug-ins: the step stays in the plug-in of the version it leaves, or goes to
    // the target's.
    const bool mayLeave = !restrict || r.to.plugin == frame.version.plugin || r.to.plugin == target.plugin;
    if (!VersionEqual(r.to, r.from) && mayLeave && expanded.insert(KeyOf(r.to)).second) {
      const VersionID next = r.to;
      stack.push_back({next, StepsFrom(records, next), 0});
      continue;
    }
    chain.pop_back();
  }
  chain.resize(base);
  return false;
}

// Within plug-ins first, then across any.
bool SearchEitherWay(const Q7Vector<ConversionRecord>& records, const ConversionPlan& plan,
                     const ChainAccepted& accept, Q7Vector<int32>& chain) {
  chain.clear();
  if (SearchChain(records, true, plan.from, plan.to, chain, accept)) return true;
  chain.clear();
  return SearchChain(records, false, plan.from, plan.to, chain, accept);
}

bool RenumbersWith(IConversionProvider* provider, bool isClass, int32 n) {
  if (!provider) return false;
  return (isClass ? provider->DoesConversionRenumberClass(n) : provider->DoesConversionRenumberImplementation(n)) !=
         kFalse;
}

// A plan for a renumbered ID must run the step that renumbers it: a renumbering step of
// the same versions as one of the ID's aliases. A chain found by versions alone can
// reach the new plug-in past that step (through another ID's renumbering) and leave the
// ID under its old number. Empty for generic plans and IDs that are never renumbered.
ChainAccepted RenumberingRunBy(Q7Vector<ConversionRecord>& records, const Q7Vector<AliasRecord>& aliases,
                               const ConversionPlan& plan) {
  if (plan.specificID == 0) return {};
  const bool isClass = plan.isClass != kFalse;
  Q7Vector<VersionStep> renumberings;
  for (const AliasRecord& a : aliases) {
    if ((a.isClass != kFalse) == isClass && a.oldID == plan.specificID && a.newID != 0) {
      renumberings.push_back({a.from, a.to});
    }
  }
  if (renumberings.empty()) return {};
  return [&records, renumberings, isClass](const Q7Vector<int32>& chain) {
    for (int32 index : chain) {
      ConversionRecord& r = records[static_cast<size_t>(index)];
      const bool sameVersions = std::any_of(renumberings.begin(), renumberings.end(), [&r](const VersionStep& s) {
        return VersionEqual(s.from, r.from) && VersionEqual(s.to, r.to);
      });
      if (sameVersions && RenumbersWith(r.QueryProvider(), isClass, r.conversionIndex)) return true;
    }
    return false;
  };
}

}  // namespace

bool FindConversionChain(const Q7Vector<ConversionRecord>& records, bool restrict, const VersionID& current,
                         const VersionID& target, Q7Vector<int32>& chain) {
  return SearchChain(records, restrict, current, target, chain, {});
}

size_t FollowAlias(const Q7Vector<AliasRecord>& aliases, size_t start) {
  size_t current = start;
  std::set<size_t> taken{start};
  for (;;) {
    const AliasRecord& a = aliases[current];
    size_t found = aliases.size();
    for (size_t i = 0; i < aliases.size() && aliases[i].oldID <= a.oldID; ++i) {
      const AliasRecord& t = aliases[i];
      if ((t.isClass != 0) != (a.isClass != 0) || t.oldID != a.oldID) continue;
      if (t.from.plugin != a.to.plugin || t.from.IsBelow(a.to)) continue;
      found = i;
      break;
    }
    if (found == aliases.size() || !taken.insert(found).second) return current;
    current = found;
  }
}

ChainSearch::ChainSearch(ConversionTables& tables, Q7Vector<ConversionPlan>& plans,
                         Q7Vector<PluginID>& withoutConversion, InstalledVersionFn installed,
                         std::function<void()> markChanged)
    : fTables(tables),
      fPlans(plans),
      fWithoutConversion(withoutConversion),
      fInstalled(std::move(installed)),
      fMarkChanged(std::move(markChanged)) {}

int32 ChainSearch::ComputeConversionStatus(const Q7Vector<VersionID>& recorded) {
  Q7Vector<PendingVersion> pending;
  pending.reserve(50);
  for (const VersionID& v : recorded) pending.push_back({v, kTrue});
  int32 status = 1;
  for (size_t i = 0; i < pending.size(); ++i) {
    const Q7Vector<PlanRequest> requests = BuildVersionSteps(pending[i]);
    for (const PlanRequest& request : requests) {
      if (!request.target.available) continue;
      if (!PlanStep(request, pending)) {
        status = 3;
        continue;
      }
      if (status == 1) status = 2;
    }
  }
  return status;
}

Q7Vector<ChainSearch::PlanRequest> ChainSearch::BuildVersionSteps(const PendingVersion& pending) const {
  Q7Vector<PlanRequest> requests;
  const VersionID& v = pending.version;
  const PluginID p = v.plugin;
  const std::optional<VersionID> installed = fInstalled(p);
  if (installed && !VersionEqual(*installed, v)) {
    requests.push_back({{v, kTrue, p, kTrue, 0}, {*installed, kTrue, p, kTrue, 0}});
  }
  const Q7Vector<AliasRecord>& aliases = fTables.Aliases();
  for (size_t i = 0; i < aliases.size(); ++i) {
    const AliasRecord& a = aliases[i];
    if (a.from.plugin != p || a.from.IsBelow(v)) continue;
    const AliasRecord& f = aliases[FollowAlias(aliases, i)];
    const std::optional<VersionID> target = fInstalled(f.to.plugin);
    Endpoint source{v, kTrue, p, a.isClass, a.oldID};
    Endpoint end{target.value_or(VersionID(0, 0, kInvalidPlugin)), target ? kTrue : kFalse,
                 target ? f.to.plugin : kInvalidPlugin, f.isClass, f.newID};
    requests.push_back({source, end});
  }
  return requests;
}

bool ChainSearch::PlanStep(const PlanRequest& request, Q7Vector<PendingVersion>& pending) {
  ConversionPlan plan{request.source.version, request.target.version, {}, request.source.plugin,
                      request.source.isClass, request.source.id};
  if (!FindOrAddPlan(plan)) {
    const PluginID p = request.source.plugin;
    if (std::find(fWithoutConversion.begin(), fWithoutConversion.end(), p) == fWithoutConversion.end()) {
      fWithoutConversion.push_back(p);
    }
    return false;
  }
  for (int32 index : plan.chain) {
    AddPendingVersion({fTables.Records()[static_cast<size_t>(index)].from, kFalse}, pending);
  }
  return true;
}

bool ChainSearch::FindOrAddPlan(ConversionPlan& plan) {
  for (const ConversionPlan& held : fPlans) {
    if (held.plugin == plan.plugin && held.isClass == plan.isClass && held.specificID == plan.specificID) {
      plan = held;
      return true;
    }
  }
  if (!FindChain(plan)) return false;
  fPlans.push_back(plan);
  return true;
}

bool ChainSearch::FindChain(ConversionPlan& plan) {
  const VersionStep step{plan.from, plan.to};
  const ChainAccepted accept = RenumberingRunBy(fTables.Records(), fTables.Aliases(), plan);
  auto cached = fTables.Chains().find(step);
  const bool isCached = cached != fTables.Chains().end();
  if (isCached && (!accept || accept(cached->second))) {
    plan.chain = cached->second;
    return true;
  }
  Q7Vector<int32> chain;
  bool found = accept && SearchEitherWay(fTables.Records(), plan, accept, chain);
  if (!found && isCached) {
    // No chain runs the renumbering: the step's chain is the best there is.
    plan.chain = cached->second;
    return true;
  }
  if (!found) found = SearchEitherWay(fTables.Records(), plan, {}, chain);
  if (!found) return false;
  plan.chain = chain;
  // The cache holds one chain per step; another ID's chain for the same step stays.
  if (isCached) return true;
  if (fMarkChanged) fMarkChanged();
  fTables.Chains().emplace(step, std::move(chain));
  return true;
}

void ChainSearch::AddPendingVersion(const PendingVersion& version, Q7Vector<PendingVersion>& pending) {
  auto same = [&version](const PendingVersion& held) { return held.version.plugin == version.version.plugin; };
  auto it = std::find_if(pending.begin(), pending.end(), same);
  if (it == pending.end()) {
    pending.push_back(version);
    return;
  }
  if (!it->fromDocument && VersionLess(version.version, it->version)) *it = version;
}
