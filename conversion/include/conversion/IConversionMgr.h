// The session's conversion manager: whether a document's content needs converting, the
// chains of provider steps that convert it, and what the conversion knows about each ID.
#pragma once
#include "conversion/VersionStep.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"

class IContentMgr;
class IDataBase;
class IRvStream;

constexpr RvIID kConversionMgrIID{353};

enum ConversionStatus : int32 {
  kConversionEnded = 0,  // a conversion ran since the last check
  kNoConversionNeeded = 1,
  kConversionAvailable = 2,
  kConversionMissing = 3,
};

class IConversionMgr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConversionMgrIID;

  // The status of the content against the installed plug-ins; rebuilds the plans and
  // the removed, ignored and without-conversion lists.
  virtual int32 GetConversionStatus(IContentMgr* content) = 0;
  // Both append, without emptying out first.
  virtual void GetRemovedPlugins(Q7Vector<PluginID>& out) = 0;
  virtual void GetIgnoredPlugins(Q7Vector<PluginID>& out) = 0;

  // Converts the database in place, in one undo step: every object through the planned
  // chains, then the phase-2 signal, then the content record. Does nothing unless the
  // last status check answered kConversionAvailable; errors are left as the global code.
  virtual void ConvertDatabase(IDataBase* db) = 0;

  // Holds the content record and the session's content iterator registry until
  // EndConversion, which lets go of everything a conversion holds.
  virtual void BeginConversion(IContentMgr* content) = 0;
  virtual void EndConversion() = 0;

  // One item's data, length bytes of in, converted into out through the planned steps
  // that apply to it, or item by item when none applies. The answer is the item's ID
  // after conversion; 0 drops it.
  virtual ClassID ConvertClass(const ClassID& cls, const ImplementationID& enclosing, IRvStream* in, IRvStream* out,
                               int32 length) = 0;
  // Item by item; false when the data was copied as it stands (or was empty).
  virtual bool16 ConvertClassContent(const ClassID& cls, const VersionID& version, bool16 nested, int32 length,
                                     IRvStream* in, IRvStream* out) = 0;
  virtual ImplementationID ConvertImplementation(const ImplementationID& tag, const ClassID& forClass, IRvStream* in,
                                                 IRvStream* out, int32 length) = 0;
  virtual bool16 ConvertImplementationContent(const ImplementationID& tag, const VersionID& version, int32 length,
                                              IRvStream* in, IRvStream* out) = 0;

  virtual IDataBase* GetDataBase() = 0;
  // The object whose data is being converted, kInvalidUID outside a conversion.
  virtual UID GetCurrentUID() = 0;

  virtual int32 CountPluginsWithoutConversion() = 0;
  // kInvalidPlugin when n is outside 0 to count - 1.
  virtual PluginID GetNthPluginWithoutConversion(int32 n) = 0;

  // The plug-in that owned the ID in the document; kInvalidPlugin when none is known.
  virtual PluginID GetDocumentClassPlugin(const ClassID& cls) = 0;
  virtual PluginID GetDocumentImplementationPlugin(const ImplementationID& impl) = 0;
  // The plug-in's version in the document: the start of its plan, else its content record.
  virtual bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) = 0;
  // The object's stored data of one implementation, converted from the document's version
  // of its plug-in to target and written into out from its start. Leaves the global
  // error as it found it; false when the data or a chain to target is missing.
  virtual bool16 ConvertStoredImplementation(const UID& object, const ImplementationID& tag,
                                             const VersionPair& target, IRvStream* out) = 0;
  // The plug-in the ID belongs to after conversion.
  virtual PluginID GetTargetClassPlugin(const ClassID& cls) = 0;
  virtual PluginID GetTargetImplementationPlugin(const ImplementationID& impl) = 0;
  // The installed version, which the plug-in's content is converted to.
  virtual bool16 GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) = 0;
  virtual void ReservedOne(uint32& id) = 0;
  virtual void ReservedTwo(uint32& id) = 0;
};
