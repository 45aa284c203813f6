// The data of the phase-2 conversion signal: which database was converted, what kind of
// database it is, and the conversion manager's answers about plug-ins and versions.
#pragma once
#include "conversion/VersionStep.h"
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class IRvStream;

constexpr RvIID kPhase2ConversionIID{394};
// Raised on the phase-2 signal manager once every object of a database is converted.
constexpr ServiceID kPhase2ConversionSignal{277};

// The kind of a converted database, by the class of its root: 1 a document, 2 to 8 the
// databases of other root classes, 0 any other or none.
enum ConvertedDatabaseKind : int32 {
  kConvertedUnknown = 0,
  kConvertedDocument = 1,
};

class IPhase2Conversion : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPhase2ConversionIID;

  virtual UIDRef GetConvertedRoot() = 0;
  virtual int32 GetConvertedKind() = 0;

  // The conversion manager's answers for the conversion in progress, passed through.
  virtual PluginID GetDocumentClassPlugin(const ClassID& cls) = 0;
  virtual PluginID GetDocumentImplementationPlugin(const ImplementationID& impl) = 0;
  virtual bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) = 0;
  virtual bool16 ConvertStoredImplementation(const UID& object, const ImplementationID& tag,
                                             const VersionPair& target, IRvStream* out) = 0;
  virtual PluginID GetTargetClassPlugin(const ClassID& cls) = 0;
  virtual PluginID GetTargetImplementationPlugin(const ImplementationID& impl) = 0;
  virtual bool16 GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) = 0;
  virtual void ReservedOne(uint32& id) = 0;
  virtual void ReservedTwo(uint32& id) = 0;

  // Stores the root and works out the kind from its class.
  virtual void SetConvertedRoot(const UIDRef& root) = 0;
};
