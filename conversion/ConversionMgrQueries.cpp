// What the conversion manager knows about one class or implementation: its owner in the
// document, the planned conversions that apply to it, and its plug-in after conversion.
#include <algorithm>
#include <set>

#include "DefiningPlugin.h"
#include "conversion/ConversionMgr.h"
#include "conversion/IContentMgr.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

InterfacePtr<IImplementationRegistry> Registry() {
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return InterfacePtr<IImplementationRegistry>(session, UseDefaultIID());
}

PluginID RegistryPluginOf(bool isClass, uint32 id) {
  InterfacePtr<IImplementationRegistry> registry = Registry();
  if (!registry) return kInvalidPlugin;
  if (isClass) return quire::DefiningPlugin(*registry, ClassID(id));
  return registry->GetPluginOfImplementation(ImplementationID(id));
}

uint32 ParentClass(uint32 cls) {
  InterfacePtr<IImplementationRegistry> registry = Registry();
  return registry ? registry->GetParentClass(ClassID(cls)).Get() : 0;
}

// The base implementation the registry's record names.
uint32 ParentImplementation(uint32 impl) {
  InterfacePtr<IImplementationRegistry> registry = Registry();
  return registry ? registry->GetBaseImplementation(ImplementationID(impl)).Get() : 0;
}

bool SameKind(bool isClass, bool16 recordIsClass) { return isClass == (recordIsClass != 0); }

}  // namespace

IDConversionInfo& ConversionMgr::IDConversionInfoFor(bool isClass, uint32 id) {
  auto& map = isClass ? fClassInfo : fImplementationInfo;
  auto found = map.find(id);
  if (found != map.end()) return found->second;
  PluginID owner = OwnerAlongAliasChain(isClass, id);
  if (owner == kInvalidPlugin && fContent) {
    PluginID recorded;
    const ErrorCode error = isClass ? fContent->GetClassPlugin(ClassID(id), recorded)
                                    : fContent->GetImplementationPlugin(ImplementationID(id), recorded);
    if (error == 0) owner = recorded;
  }
  if (owner == kInvalidPlugin) owner = RegistryPluginOf(isClass, id);
  IDConversionInfo info;
  if (owner != kInvalidPlugin) {
    VersionPair version;
    if (!GetDocumentPluginVersion(owner, version)) version = {};
    info.owner = VersionID(version.major, version.minor, owner);
  }
  return map.emplace(id, std::move(info)).first->second;
}

PluginID ConversionMgr::OwnerAlongAliasChain(bool isClass, uint32 id) {
  const Q7Vector<AliasRecord>& aliases = fTables.Aliases();
  Q7Vector<size_t> chain;
  uint32 current = id;
  // Each alias joins the chain once, so a renumbering that leads back ends here.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < aliases.size() && aliases[i].oldID <= current; ++i) {
      const AliasRecord& a = aliases[i];
      if (!SameKind(isClass, a.isClass) || a.oldID != current) continue;
      if (std::find(chain.begin(), chain.end(), i) != chain.end()) continue;
      auto before = std::find_if(chain.begin(), chain.end(), [&](size_t e) {
        return aliases[e].from.plugin == a.to.plugin && !aliases[e].from.IsBelow(a.to);
      });
      chain.insert(before, i);
      current = a.newID;
      grew = true;
      break;
    }
  }
  PluginID result = kInvalidPlugin;
  for (size_t i : chain) {
    const AliasRecord& r = aliases[i];
    VersionPair version;
    if (GetDocumentPluginVersion(r.from.plugin, version) &&
        VersionID(version.major, version.minor).IsBelow(VersionID(r.from.major, r.from.minor))) {
      return r.from.plugin;
    }
    result = r.to.plugin;
  }
  return result;
}

ContextConversions ConversionMgr::ContextConversionsFor(bool isClass, uint32 id, uint32 context) {
  IDConversionInfo& info = IDConversionInfoFor(isClass, id);
  for (const ContextConversions& entry : info.contexts) {
    if (entry.context == context) return entry;
  }
  // Entered before it is filled: a provider that asks again for the same ID and context
  // while it is checked gets the empty entry instead of starting over. List entries and
  // map nodes stay put while such callbacks add others.
  info.contexts.push_front({context, id, {}});
  const auto entry = info.contexts.begin();
  ContextConversions found;
  if (FindConversionsForID(isClass, id, context, found)) {
    entry->appliesToID = found.appliesToID;
    entry->chain = found.chain;
  }
  return *entry;
}

bool ConversionMgr::FindConversionsForID(bool isClass, uint32 id, uint32 context, ContextConversions& found) {
  std::set<uint32> visited;
  // Up the ancestors until one has conversions; a parent link that leads back ends it.
  for (uint32 current = id; current != 0 && visited.insert(current).second;
       current = isClass ? ParentClass(current) : ParentImplementation(current)) {
    bool specificFound = false;
    bool genericFound = false;
    bool finalFound = false;
    Q7Vector<int32> kept;
    for (const ConversionPlan& plan : fPlans) {
      Q7Vector<int32> chain;
      const int32 r = CheckPlan(plan, isClass, current, context, chain);
      if (r == kConvertedFinal) {
        kept = chain;
        finalFound = true;
        break;
      }
      if (r != kConverted) continue;
      const bool generic = plan.specificID == 0;
      const bool seenSameKind = generic ? genericFound : specificFound;
      if (seenSameKind) {
        if (IsChainSuffix(kept, chain)) kept = chain;
      } else if (!generic || !specificFound) {
        kept = chain;
      }
      (generic ? genericFound : specificFound) = true;
    }
    if (specificFound || genericFound || finalFound) {
      found = {context, current, kept};
      return true;
    }
  }
  return false;
}

int32 ConversionMgr::CheckPlan(const ConversionPlan& plan, bool isClass, uint32 id, uint32 context,
                               Q7Vector<int32>& chain) {
  const bool specificHere = SameKind(isClass, plan.isClass) && plan.specificID == id;
  if (!specificHere && plan.specificID != 0) return kNotConverted;
  int32 result = kNotConverted;
  Q7Vector<ConversionRecord>& records = fTables.Records();
  for (int32 index : plan.chain) {
    if (index < 0 || static_cast<size_t>(index) >= records.size()) continue;
    ConversionRecord& record = records[static_cast<size_t>(index)];
    IConversionProvider* provider = record.QueryProvider();
    if (!provider) continue;
    const int32 answer = isClass ? provider->CheckClassConversion(ClassID(id), ImplementationID(context),
                                                                  record.conversionIndex)
                                 : provider->CheckImplementationConversion(ImplementationID(id), ClassID(context),
                                                                           record.conversionIndex);
    if (answer == kNotConverted) continue;
    chain.push_back(index);
    result = answer;
  }
  return result;
}

PluginID ConversionMgr::GetDocumentClassPlugin(const ClassID& cls) {
  return IDConversionInfoFor(true, cls.Get()).owner.plugin;
}

PluginID ConversionMgr::GetDocumentImplementationPlugin(const ImplementationID& impl) {
  return IDConversionInfoFor(false, impl.Get()).owner.plugin;
}

bool16 ConversionMgr::GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) {
  for (const ConversionPlan& plan : fPlans) {
    if (plan.from.plugin != plugin) continue;
    out = {plan.from.major, plan.from.minor};
    return kTrue;
  }
  if (!fContent) return kFalse;
  PluginContentInfo info;
  if (!fContent->GetPluginInfo(plugin, &info)) return kFalse;
  out = {info.major, info.minor};
  return kTrue;
}

PluginID ConversionMgr::TargetPluginOf(bool isClass, uint32 id) const {
  for (const ConversionPlan& plan : fPlans) {
    if (SameKind(isClass, plan.isClass) && plan.specificID == id) return plan.to.plugin;
  }
  return RegistryPluginOf(isClass, id);
}

PluginID ConversionMgr::GetTargetClassPlugin(const ClassID& cls) { return TargetPluginOf(true, cls.Get()); }

PluginID ConversionMgr::GetTargetImplementationPlugin(const ImplementationID& impl) {
  return TargetPluginOf(false, impl.Get());
}

bool16 ConversionMgr::GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) {
  InterfacePtr<IPlugInList> list = fPlugInList;
  if (!list) {
    ISession* session = GetExecutionContextSession();
    if (session) list = InterfacePtr<IPlugInList>(session, UseDefaultIID());
  }
  if (!list) return kFalse;
  int32 major = 0;
  int32 minor = 0;
  if (!list->GetPluginVersion(plugin, major, minor)) return kFalse;
  out = {major, minor};
  return kTrue;
}
