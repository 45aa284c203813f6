// The conversion manager's value records: a provider's conversion step, a renumbering,
// a per-plug-in conversion plan and a cached chain, with their stream forms.
#pragma once
#include "conversion/VersionStep.h"
#include "vellora/IConversionProvider.h"
#include "vellora/Q7Vector.h"

class IRvStream;

// The deltas of a record whose step changes plug-in; sorts below every same-plug-in delta.
constexpr int32 kCrossPluginDelta = static_cast<int32>(0x80000000u);

// The implementation under which a schema-based provider's boss holds its provider.
constexpr ImplementationID kSchemaConversionProviderImpl{0x188};

// One conversion step offered by a provider. The provider is fetched on first use and
// may be missing (a stored table can outlive the provider it names): callers check.
class ConversionRecord {
 public:
  ConversionRecord() = default;
  ConversionRecord(IConversionProvider* provider, int32 conversionIndex, const VersionID& from, const VersionID& to);

  // Null when the session, its service registry or a provider of the class is missing;
  // asked again on the next use.
  IConversionProvider* QueryProvider();
  void ReleaseProvider() { fProvider.reset(); }
  bool HasProvider() const { return static_cast<bool>(fProvider); }

  void Analyse();
  bool IsSchemaProvider();
  VersionPair GetDelta();
  bool IsAnalysed() const { return fAnalysed; }
  // The deltas as last analysed (0 and 0 before).
  VersionPair AnalysedDelta() const { return {fMajorDelta, fMinorDelta}; }

  VersionID from;
  VersionID to;
  ClassID providerClass;
  int32 conversionIndex = 0;

 private:
  bool fAnalysed = false;
  bool fIsSchemaProvider = false;
  int32 fMajorDelta = 0;
  int32 fMinorDelta = 0;
  InterfacePtr<IConversionProvider> fProvider;
};

// The ID oldID of content at version from is newID at version to.
struct AliasRecord {
  VersionID from;
  VersionID to;
  bool16 isClass = kTrue;
  uint32 oldID = 0;
  uint32 newID = 0;
};

// How one plug-in's content, or one class or implementation, is brought up to date.
struct ConversionPlan {
  VersionID from;
  VersionID to;
  Q7Vector<int32> chain;  // conversion-table indices in running order
  PluginID plugin;
  bool16 isClass = kTrue;
  uint32 specificID = 0;  // 0: generic, all content of the plug-in
};

struct ChainCacheEntry {
  VersionStep key;
  Q7Vector<int32> chain;
};

// Records sorted by to.plugin (unsigned, ascending) for the two pruning tests.
using RecordsByTargetPlugin = Q7Vector<ConversionRecord*>;

// r's step jumps over the target version of a renumbering step of the same plug-in.
bool SkipsOtherTarget(const ConversionRecord& r, const RecordsByTargetPlugin& renumbering);
// r is a schema step whose open version range meets that of a plain step of its plug-in.
bool OverlapsOtherStep(ConversionRecord& r, const RecordsByTargetPlugin& plain);

// a's elements equal the last elements of b; an empty a is a suffix of everything.
bool IsChainSuffix(const Q7Vector<int32>& a, const Q7Vector<int32>& b);

void ReadWriteConversionRecord(IRvStream* stream, ConversionRecord& record);
void ReadWriteAliasRecord(IRvStream* stream, AliasRecord& record);
// Reading empties the chain first; a count the stream cannot hold sets kStreamBadData.
void ReadWriteChainCacheEntry(IRvStream* stream, ChainCacheEntry& entry);

// Smallest stored sizes, the bounds of the stored counts.
constexpr int32 kStoredConversionRecordSize = 8 * 4;
constexpr int32 kStoredAliasRecordSize = 6 * 4 + 2 + 2 * 4;
constexpr int32 kStoredChainCacheEntrySize = 7 * 4;
