// The conversion manager's persistent tables: every provider's conversion steps, the
// renumberings they announce, and the chains found so far.
#pragma once
#include <map>

#include "conversion/ConversionRecord.h"
#include "conversion/IAliasConversionData.h"

class IRvStream;

// The boss of the provider that turns the alias data into conversion steps.
constexpr ClassID kAliasConversionProviderBoss{0x1a9};

using ChainCache = std::map<VersionStep, Q7Vector<int32>, VersionStepLess>;

class ConversionTables {
 public:
  ConversionTables() = default;
  ConversionTables(const ConversionTables&) = delete;
  ConversionTables& operator=(const ConversionTables&) = delete;

  // True when the tables must be collected from the providers: nothing is held, or a
  // record names a provider class that the session no longer offers.
  bool NeedsBuild() const;
  // Collects, prunes and sorts; the caller marks the data changed first. A rebuild
  // drops the chain cache, whose indices name records of the old table.
  void Build();
  void EnsureAliasData();
  // Empties and lets go of the alias data.
  void ReleaseAliasData();
  void ReleaseProviders();

  // A counted reference, null when there is none.
  IConversionProvider* QueryProviderOfClass(ClassID cls);

  // Reading checks every stored count and chain; damaged data leaves all three empty
  // (to be built again) and the error in the stream.
  void ReadWrite(IRvStream* stream);

  Q7Vector<ConversionRecord>& Records() { return fRecords; }
  const Q7Vector<ConversionRecord>& Records() const { return fRecords; }
  Q7Vector<AliasRecord>& Aliases() { return fAliases; }
  const Q7Vector<AliasRecord>& Aliases() const { return fAliases; }
  ChainCache& Chains() { return fChains; }
  const ChainCache& Chains() const { return fChains; }
  IAliasConversionData* GetAliasData() const { return fAliasData.get(); }

  // A chain the table can run: in range, linked step to step, from key.from to key.to.
  bool IsValidChain(const VersionStep& key, const Q7Vector<int32>& chain) const;

 private:
  void Clear();
  void CollectFrom(IConversionProvider* provider);
  void AddAlias(const AliasRecord& alias);
  void AppendConversions(IConversionProvider* provider);
  void PruneOverlappedSchemaSteps();
  void PruneStepsOverRenumbering();
  void SortRecords();
  void ReadTables(IRvStream* stream);

  Q7Vector<ConversionRecord> fRecords;
  Q7Vector<AliasRecord> fAliases;
  ChainCache fChains;
  InterfacePtr<IAliasConversionData> fAliasData;
};
