// The session's conversion manager: its stored tables, the status check, the per-ID answers,
// the running of planned chains on stored data and the conversion of whole databases.
#pragma once
#include <list>
#include <optional>
#include <unordered_map>

#include "conversion/ChainSearch.h"
#include "conversion/IConversionMgr.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IContentIteratorRegistry.h"
#include "vellora/IXferBytesAttachment.h"

class IContentIteratorRegistry;
class IContentReadIterator;
class IContentWriteIterator;
class IPlugInList;
class MemXferBytes;

// The conversions that apply to one ID met in one context (the enclosing item's ID).
struct ContextConversions {
  uint32 context = 0;
  uint32 appliesToID = 0;  // the ID itself or the ancestor whose plans gave the chain
  Q7Vector<int32> chain;
};

struct IDConversionInfo {
  VersionID owner;  // plug-in kInvalidPlugin when no owner is known
  // Newest first; a list, so that entries stay put while callbacks add others.
  std::list<ContextConversions> contexts;
};

class ConversionMgr : public CRvUnknown<IConversionMgr> {
 public:
  explicit ConversionMgr(IRvUnknown* boss);
  ~ConversionMgr();

  int32 GetConversionStatus(IContentMgr* content) override;
  void GetRemovedPlugins(Q7Vector<PluginID>& out) override;
  void GetIgnoredPlugins(Q7Vector<PluginID>& out) override;
  void ConvertDatabase(IDataBase* db) override;

  IDataBase* GetDataBase() override { return fDataBase; }
  int32 CountPluginsWithoutConversion() override { return static_cast<int32>(fWithoutConversion.size()); }
  PluginID GetNthPluginWithoutConversion(int32 n) override;

  void BeginConversion(IContentMgr* content) override;
  void EndConversion() override;
  ClassID ConvertClass(const ClassID& cls, const ImplementationID& enclosing, IRvStream* in, IRvStream* out,
                       int32 length) override;
  bool16 ConvertClassContent(const ClassID& cls, const VersionID& version, bool16 nested, int32 length,
                             IRvStream* in, IRvStream* out) override;
  ImplementationID ConvertImplementation(const ImplementationID& tag, const ClassID& forClass, IRvStream* in,
                                         IRvStream* out, int32 length) override;
  bool16 ConvertImplementationContent(const ImplementationID& tag, const VersionID& version, int32 length,
                                      IRvStream* in, IRvStream* out) override;

  UID GetCurrentUID() override { return fCurrentUID; }
  PluginID GetDocumentClassPlugin(const ClassID& cls) override;
  PluginID GetDocumentImplementationPlugin(const ImplementationID& impl) override;
  bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) override;
  bool16 ConvertStoredImplementation(const UID& object, const ImplementationID& tag, const VersionPair& target,
                                     IRvStream* out) override;
  PluginID GetTargetClassPlugin(const ClassID& cls) override;
  PluginID GetTargetImplementationPlugin(const ImplementationID& impl) override;
  bool16 GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) override;
  void ReservedOne(uint32&) override {}
  void ReservedTwo(uint32&) override {}

  // The conversions of the plans that apply to the ID in the context; computed once per
  // ID and context until the next status check.
  ContextConversions ContextConversionsFor(bool isClass, uint32 id, uint32 context);

  // The stored tables: conversion steps, renumberings and the chain cache.
  void ReadWrite(IRvStream* stream, const ImplementationID& impl);

  // The tables as the status check left them (for tests and diagnostics).
  const ConversionTables& GetTables() const { return fTables; }
  ConversionTables& GetTables() { return fTables; }
  const Q7Vector<ConversionPlan>& GetPlans() const { return fPlans; }

 private:
  void BuildConversionTables();
  bool AnyPluginVersionChanged(const Q7Vector<VersionID>& recorded) const;
  Q7Vector<VersionID> RecordedVersions() const;
  std::optional<VersionID> InstalledPluginVersion(PluginID plugin) const;
  void CollectRemovedAndIgnored();

  IDConversionInfo& IDConversionInfoFor(bool isClass, uint32 id);
  PluginID OwnerAlongAliasChain(bool isClass, uint32 id);
  bool FindConversionsForID(bool isClass, uint32 id, uint32 context, ContextConversions& found);
  int32 CheckPlan(const ConversionPlan& plan, bool isClass, uint32 id, uint32 context, Q7Vector<int32>& chain);
  PluginID TargetPluginOf(bool isClass, uint32 id) const;

  // Phase 1: every object's stored data through the conversion stream; phase 2: the
  // signal; then the content record.
  void ConvertAllObjects();
  bool OpenConversionStream(MemXferBytes* buffer);
  void CloseConversionStream();
  void ConvertObject(UID uid);
  void ConvertObjectData(UID uid);
  bool StoreConvertedData(UID uid, ClassID cls);
  void TellBracketObject(UID uid);
  void SignalPhase2Conversion();
  void UpdateContentAfterConversion();
  void UpdateContentFor(bool isClass, uint32 id);

  uint32 ConvertItem(bool isClass, uint32 id, uint32 context, int32 length, IRvStream* in, IRvStream* out);
  // objectItem: the items are an object's whole data, whose class item of the enclosing
  // class holds the object's own items.
  // row: the items are an object's stored row, one class item holding the object's items.
  bool ConvertItems(IContentReadIterator& reader, IContentWriteIterator& writer, uint32 enclosing, bool row);
  uint32 RunChain(bool isClass, uint32 id, uint32 context, const ContextConversions& e, int32 length, IRvStream* in,
                  IRvStream* out, int32 depth);
  bool TailConversionsFrom(bool isClass, uint32 id, uint32 context, const VersionID& start,
                           ContextConversions& tail);
  InterfacePtr<IContentIteratorRegistry> GetIteratorRegistry();

  int32 fStatus = kConversionEnded;
  InterfacePtr<IContentMgr> fContent;
  IDataBase* fDataBase = nullptr;
  ConversionTables fTables;
  Q7Vector<ConversionPlan> fPlans;
  Q7Vector<PluginID> fRemoved;
  Q7Vector<PluginID> fIgnored;
  Q7Vector<PluginID> fWithoutConversion;
  InterfacePtr<IPlugInList> fPlugInList;
  UID fCurrentUID = kInvalidUID;
  InterfacePtr<IContentIteratorRegistry> fIteratorRegistry;
  bool16 fByteSwap = kFalse;
  // Phase 1 writes each object's converted data through this stream into one buffer.
  InterfacePtr<IRvStream> fConvertStream;
  InterfacePtr<IXferBytesAttachment> fBufferAttachment;
  bool fConversionApplied = false;
  Q7Vector<ClassID> fClassesWritten;
  Q7Vector<ImplementationID> fImplementationsWritten;
  std::unordered_map<uint32, IDConversionInfo> fClassInfo;
  std::unordered_map<uint32, IDConversionInfo> fImplementationInfo;
};
