// Collecting, pruning, sorting and storing the conversion and alias tables.
#include "conversion/ConversionTables.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

InterfacePtr<IServiceRegistry> QueryServiceRegistry() {
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return InterfacePtr<IServiceRegistry>(session, UseDefaultIID());
}

IConversionProvider* QueryRegisteredProviderOfClass(IServiceRegistry* registry, ClassID cls) {
  if (!registry) return nullptr;
  InterfacePtr<IServiceProvider> service(registry->QueryServiceProviderByClassID(kConversionProviderService, cls));
  if (!service) return nullptr;
  return static_cast<IConversionProvider*>(service->QueryInterface(kConversionProviderIID));
}

bool SameAlias(const AliasRecord& a, const AliasRecord& b) {
  return (a.isClass != 0) == (b.isClass != 0) && a.oldID == b.oldID && a.newID == b.newID &&
         VersionEqual(a.from, b.from) && VersionEqual(a.to, b.to);
}

RecordsByTargetPlugin SortedByTargetPlugin(RecordsByTargetPlugin records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const ConversionRecord* a, const ConversionRecord* b) { return a->to.plugin < b->to.plugin; });
  return records;
}

bool RenumbersContent(ConversionRecord& record) {
  IConversionProvider* provider = record.QueryProvider();
  if (!provider) return false;
  return provider->DoesConversionRenumberClass(record.conversionIndex) ||
         provider->DoesConversionRenumberImplementation(record.conversionIndex);
}

// Removes the records marked in drop; the rest keep their order.
void RemoveMarked(Q7Vector<ConversionRecord>& records, const Q7Vector<bool>& drop) {
  Q7Vector<ConversionRecord> kept;
  kept.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!drop[i]) kept.push_back(std::move(records[i]));
  }
  records = std::move(kept);
}

}  // namespace

bool ConversionTables::NeedsBuild() const {
  if (fRecords.empty()) return true;
  InterfacePtr<IServiceRegistry> registry = QueryServiceRegistry();
  std::set<ClassID> checked;
  for (const ConversionRecord& record : fRecords) {
    if (record.HasProvider() || !checked.insert(record.providerClass).second) continue;
    InterfacePtr<IConversionProvider> provider(QueryRegisteredProviderOfClass(registry.get(), record.providerClass));
    if (!provider) return true;
  }
  return false;
}

void ConversionTables::Clear() {
  fRecords.clear();
  fAliases.clear();
  fChains.clear();
}

void ConversionTables::Build() {
  Clear();
  ReleaseAliasData();
  InterfacePtr<IServiceRegistry> registry = QueryServiceRegistry();
  if (!registry) return;
  const int32 count = registry->GetServiceProviderCount(kConversionProviderService);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IServiceProvider> service(registry->QueryNthServiceProvider(kConversionProviderService, i));
    if (!service) continue;
    InterfacePtr<IConversionProvider> provider(service.get(), kConversionProviderIID);
    // The alias provider's steps are this table's aliases, appended below; what its data
    // holds now is what another table put there, and would be taken twice.
    if (provider && GetClass(provider.get()) != kAliasConversionProviderBoss) CollectFrom(provider.get());
  }
  std::stable_sort(fAliases.begin(), fAliases.end(),
                   [](const AliasRecord& a, const AliasRecord& b) { return a.oldID < b.oldID; });
  EnsureAliasData();
  InterfacePtr<IConversionProvider> aliasProvider(QueryProviderOfClass(kAliasConversionProviderBoss));
  if (aliasProvider) AppendConversions(aliasProvider.get());
  PruneOverlappedSchemaSteps();
  PruneStepsOverRenumbering();
  SortRecords();
}

void ConversionTables::AppendConversions(IConversionProvider* provider) {
  const int32 count = provider->CountConversions();
  for (int32 n = 0; n < count; ++n) {
    VersionID from;
    VersionID to;
    provider->GetNthConversion(n, from, to);
    fRecords.emplace_back(provider, n, from, to);
  }
}

void ConversionTables::CollectFrom(IConversionProvider* provider) {
  AppendConversions(provider);
  for (int32 n = provider->CountClassAliases() - 1; n >= 0; --n) {
    ClassID oldClass;
    ClassID newClass;
    AliasRecord alias;
    provider->GetNthClassAlias(n, oldClass, alias.from, newClass, alias.to);
    alias.isClass = kTrue;
    alias.oldID = oldClass.Get();
    alias.newID = newClass.Get();
    AddAlias(alias);
  }
  for (int32 n = provider->CountImplementationAliases() - 1; n >= 0; --n) {
    ImplementationID oldImpl;
    ImplementationID newImpl;
    AliasRecord alias;
    provider->GetNthImplementationAlias(n, oldImpl, alias.from, newImpl, alias.to);
    alias.isClass = kFalse;
    alias.oldID = oldImpl.Get();
    alias.newID = newImpl.Get();
    AddAlias(alias);
  }
}

void ConversionTables::AddAlias(const AliasRecord& alias) {
  auto same = [&alias](const AliasRecord& held) { return SameAlias(held, alias); };
  if (std::none_of(fAliases.begin(), fAliases.end(), same)) fAliases.push_back(alias);
}

void ConversionTables::PruneOverlappedSchemaSteps() {
  RecordsByTargetPlugin plain;
  for (ConversionRecord& record : fRecords) {
    if (!record.IsSchemaProvider() && record.from.plugin == record.to.plugin) plain.push_back(&record);
  }
  plain = SortedByTargetPlugin(std::move(plain));
  Q7Vector<bool> drop(fRecords.size(), false);
  for (size_t i = 0; i < fRecords.size(); ++i) drop[i] = OverlapsOtherStep(fRecords[i], plain);
  RemoveMarked(fRecords, drop);
}

void ConversionTables::PruneStepsOverRenumbering() {
  RecordsByTargetPlugin renumbering;
  for (ConversionRecord& record : fRecords) {
    if (RenumbersContent(record)) renumbering.push_back(&record);
  }
  renumbering = SortedByTargetPlugin(std::move(renumbering));
  Q7Vector<bool> drop(fRecords.size(), false);
  for (size_t i = 0; i < fRecords.size(); ++i) drop[i] = SkipsOtherTarget(fRecords[i], renumbering);
  RemoveMarked(fRecords, drop);
}

void ConversionTables::SortRecords() {
  for (ConversionRecord& record : fRecords) record.Analyse();
  // A total order (see VersionOrderLess), the largest step first among equal sources.
  std::stable_sort(fRecords.begin(), fRecords.end(), [](const ConversionRecord& a, const ConversionRecord& b) {
    if (VersionOrderLess(a.from, b.from)) return true;
    if (VersionOrderLess(b.from, a.from)) return false;
    const VersionPair da = a.AnalysedDelta();
    const VersionPair db = b.AnalysedDelta();
    return std::tie(da.major, da.minor) > std::tie(db.major, db.minor);
  });
}

IConversionProvider* ConversionTables::QueryProviderOfClass(ClassID cls) {
  for (ConversionRecord& record : fRecords) {
    if (record.providerClass != cls) continue;
    IConversionProvider* provider = record.QueryProvider();
    if (!provider) continue;
    provider->AddRef();
    return provider;
  }
  InterfacePtr<IServiceRegistry> registry = QueryServiceRegistry();
  return QueryRegisteredProviderOfClass(registry.get(), cls);
}

void ConversionTables::EnsureAliasData() {
  if (fAliasData) return;
  InterfacePtr<IConversionProvider> provider(QueryProviderOfClass(kAliasConversionProviderBoss));
  if (!provider) return;
  fAliasData = InterfacePtr<IAliasConversionData>(provider.get(), kAliasConversionDataIID);
  if (!fAliasData) return;
  for (const AliasRecord& alias : fAliases) {
    if (alias.isClass) {
      fAliasData->AddClassAlias(ClassID(alias.oldID), alias.from, ClassID(alias.newID), alias.to);
    } else {
      fAliasData->AddImplementationAlias(ImplementationID(alias.oldID), alias.from, ImplementationID(alias.newID),
                                         alias.to);
    }
  }
}

void ConversionTables::ReleaseAliasData() {
  if (fAliasData) fAliasData->Clear();
  fAliasData.reset();
}

void ConversionTables::ReleaseProviders() {
  for (ConversionRecord& record : fRecords) record.ReleaseProvider();
}

bool ConversionTables::IsValidChain(const VersionStep& key, const Q7Vector<int32>& chain) const {
  if (chain.empty()) return false;
  const int32 size = static_cast<int32>(fRecords.size());
  for (int32 index : chain) {
    if (index < 0 || index >= size) return false;
  }
  if (!VersionEqual(fRecords[chain.front()].from, key.from)) return false;
  if (!VersionEqual(fRecords[chain.back()].to, key.to)) return false;
  for (size_t i = 1; i < chain.size(); ++i) {
    if (!VersionEqual(fRecords[chain[i - 1]].to, fRecords[chain[i]].from)) return false;
  }
  return true;
}

void ConversionTables::ReadWrite(IRvStream* stream) {
  if (stream->IsReading()) {
    ReadTables(stream);
    return;
  }
  int32 count = static_cast<int32>(fRecords.size());
  stream->XferCount(count, kStoredConversionRecordSize);
  for (ConversionRecord& record : fRecords) ReadWriteConversionRecord(stream, record);
  count = static_cast<int32>(fAliases.size());
  stream->XferCount(count, kStoredAliasRecordSize);
  for (AliasRecord& alias : fAliases) ReadWriteAliasRecord(stream, alias);
  count = static_cast<int32>(fChains.size());
  stream->XferCount(count, kStoredChainCacheEntrySize);
  for (const auto& [key, chain] : fChains) {
    ChainCacheEntry entry{key, chain};
    ReadWriteChainCacheEntry(stream, entry);
  }
}

void ConversionTables::ReadTables(IRvStream* stream) {
  Clear();
  ReleaseAliasData();
  int32 count = 0;
  stream->XferCount(count, kStoredConversionRecordSize);
  for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
    ConversionRecord record;
    ReadWriteConversionRecord(stream, record);
    fRecords.push_back(std::move(record));
  }
  // The chain search relies on the stored order.
  if (!std::is_sorted(fRecords.begin(), fRecords.end(), [](const ConversionRecord& a, const ConversionRecord& b) {
        return VersionOrderLess(a.from, b.from);
      })) {
    stream->SetError(kStreamBadData);
  }
  stream->XferCount(count, kStoredAliasRecordSize);
  for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
    AliasRecord alias;
    ReadWriteAliasRecord(stream, alias);
    fAliases.push_back(alias);
  }
  if (!std::is_sorted(fAliases.begin(), fAliases.end(),
                      [](const AliasRecord& a, const AliasRecord& b) { return a.oldID < b.oldID; })) {
    stream->SetError(kStreamBadData);
  }
  stream->XferCount(count, kStoredChainCacheEntrySize);
  for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
    ChainCacheEntry entry;
    ReadWriteChainCacheEntry(stream, entry);
    if (stream->GetError() != kStreamOK) break;
    if (!IsValidChain(entry.key, entry.chain)) {
      stream->SetError(kStreamBadData);
      break;
    }
    fChains.emplace(entry.key, std::move(entry.chain));
  }
  if (stream->GetError() != kStreamOK) Clear();
}
