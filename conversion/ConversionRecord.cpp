// Conversion records: lazy provider lookup, analysis, the pruning tests and stream forms.
#include "conversion/ConversionRecord.h"

#include <algorithm>

#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr RvIID kBossIID{0x132};

IConversionProvider* QueryRegisteredProvider(ClassID providerClass) {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IServiceRegistry> registry(session, UseDefaultIID());
  if (!registry) return nullptr;
  InterfacePtr<IServiceProvider> service(
      registry->QueryServiceProviderByClassID(kConversionProviderService, providerClass));
  if (!service) return nullptr;
  return static_cast<IConversionProvider*>(service->QueryInterface(kConversionProviderIID));
}

void XferVersion(IRvStream* stream, VersionID& version) {
  stream->XferInt32(version.major);
  stream->XferInt32(version.minor);
  uint32 plugin = version.plugin.Get();
  stream->XferInt32(plugin);
  version.plugin = PluginID(plugin);
}

}  // namespace

ConversionRecord::ConversionRecord(IConversionProvider* provider, int32 index, const VersionID& fromVersion,
                                   const VersionID& toVersion)
    : from(fromVersion), to(toVersion), providerClass(GetClass(provider)), conversionIndex(index) {
  if (provider) provider->AddRef();
  fProvider.reset(provider);
}

IConversionProvider* ConversionRecord::QueryProvider() {
  if (!fProvider) fProvider.reset(QueryRegisteredProvider(providerClass));
  return fProvider.get();
}

void ConversionRecord::Analyse() {
  if (fAnalysed) return;
  IConversionProvider* provider = QueryProvider();
  fIsSchemaProvider = false;
  if (provider) {
    InterfacePtr<IRvUnknown> boss(provider, kBossIID);
    fIsSchemaProvider = GetImplementationID(boss.get(), kConversionProviderIID) == kSchemaConversionProviderImpl;
  }
  const bool samePlugin = from.plugin == to.plugin;
  // Differences of stored numbers can overflow; computed unsigned, kept as two's complement.
  fMajorDelta = samePlugin ? static_cast<int32>(static_cast<uint32>(to.major) - static_cast<uint32>(from.major))
                           : kCrossPluginDelta;
  fMinorDelta = samePlugin ? static_cast<int32>(static_cast<uint32>(to.minor) - static_cast<uint32>(from.minor))
                           : kCrossPluginDelta;
  fAnalysed = true;
}

bool ConversionRecord::IsSchemaProvider() {
  Analyse();
  return fIsSchemaProvider;
}

VersionPair ConversionRecord::GetDelta() {
  Analyse();
  return {fMajorDelta, fMinorDelta};
}

bool SkipsOtherTarget(const ConversionRecord& r, const RecordsByTargetPlugin& renumbering) {
  if (r.from.plugin != r.to.plugin) return false;
  for (const ConversionRecord* e : renumbering) {
    if (e->to.plugin > r.to.plugin) break;
    if (e->to.plugin != r.to.plugin) continue;
    if (VersionLess(r.from, e->to) && VersionLess(e->to, r.to)) return true;
  }
  return false;
}

bool OverlapsOtherStep(ConversionRecord& r, const RecordsByTargetPlugin& plain) {
  if (!r.IsSchemaProvider() || r.from.plugin != r.to.plugin) return false;
  for (const ConversionRecord* e : plain) {
    if (e->from.plugin > r.from.plugin) break;
    if (e->from.plugin != r.from.plugin) continue;
    if (VersionLess(r.from, e->to) && VersionLess(e->from, r.to)) return true;
  }
  return false;
}

bool IsChainSuffix(const Q7Vector<int32>& a, const Q7Vector<int32>& b) {
  if (a.size() > b.size()) return false;
  return std::equal(a.rbegin(), a.rend(), b.rbegin());
}

void ReadWriteConversionRecord(IRvStream* stream, ConversionRecord& record) {
  stream->XferID(record.providerClass);
  XferVersion(stream, record.from);
  XferVersion(stream, record.to);
  stream->XferInt32(record.conversionIndex);
}

void ReadWriteAliasRecord(IRvStream* stream, AliasRecord& record) {
  XferVersion(stream, record.from);
  XferVersion(stream, record.to);
  stream->XferBool(record.isClass);
  stream->XferInt32(record.oldID);
  stream->XferInt32(record.newID);
}

void ReadWriteChainCacheEntry(IRvStream* stream, ChainCacheEntry& entry) {
  XferVersion(stream, entry.key.from);
  XferVersion(stream, entry.key.to);
  int32 count = static_cast<int32>(entry.chain.size());
  stream->XferCount(count, 4);
  if (stream->IsReading()) {
    entry.chain.clear();
    entry.chain.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
      int32 index = 0;
      stream->XferInt32(index);
      entry.chain.push_back(index);
    }
    return;
  }
  for (int32 index : entry.chain) stream->XferInt32(index);
}
