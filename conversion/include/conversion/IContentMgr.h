// A database's record of the plug-ins behind its content: which plug-in supplied each
// class and implementation written into it, at which version, and which are missing.
#pragma once
#include "conversion/PluginContentInfo.h"
#include "conversion/VersionStep.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/VlFile.h"

class IDocument;

constexpr RvIID kContentMgrIID{0x150};
constexpr ClassID kContentMgrBoss{0x156};

// Answers of GetClassPlugin and GetImplementationPlugin.
constexpr ErrorCode kContentMapEmptyError = 0x16302;
constexpr ErrorCode kContentIDNotFoundError = 0x16303;

// The stored format this version writes; newer data is refused.
constexpr int32 kContentMgrFormatMajor = 6;
constexpr int32 kContentMgrFormatMinor = 3;

class IContentMgr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentMgrIID;

  // 0, or kCannotConvertDocumentError when the stored content is newer than this format.
  virtual ErrorCode GetReadStatus() const = 0;
  // False only when the user cancelled the alert.
  virtual bool16 ShowMissingPluginsAlert(const VlFile* file, const Q7Vector<PluginID>& plugins) = 0;
  // Appends; the vector is not cleared first.
  virtual void GetMissingPluginsToReport(Q7Vector<PluginID>& out) = 0;
  virtual void UpdateMissingPlugins(const Q7Vector<PluginID>* removed, const Q7Vector<PluginID>* ignored) = 0;
  virtual void NotifyContentPlugins(IDocument* document, const Q7Vector<PluginID>& plugins) = 0;
  virtual bool16 GetMissingAccepted() const = 0;
  virtual void AcceptMissingPlugins() = 0;
  virtual void ClearUsedFlags() = 0;
  virtual void RemoveUnusedPlugins() = 0;
  // enclosing: the class the implementation was written in, kInvalidClass for none.
  virtual void RegisterImplementation(const ImplementationID& impl, const ClassID& enclosing) = 0;
  virtual void RegisterClass(const ClassID& cls) = 0;
  virtual int32 CountMissingPlugins() const = 0;
  // Records are copied out (every field but used) when a pointer is given.
  virtual PluginID GetNthMissingPlugin(int32 n, PluginContentInfo* info) const = 0;
  virtual void GetMissingPlugins(Q7Vector<PluginID>& out) const = 0;
  virtual int32 CountPlugins() const = 0;
  virtual PluginID GetFirstPlugin(PluginContentInfo* info) const = 0;
  virtual PluginID GetNextPlugin(const PluginID& previous, PluginContentInfo* info) const = 0;
  virtual bool16 GetPluginInfo(const PluginID& plugin, PluginContentInfo* info) const = 0;
  virtual bool16 HasCriticalMissingPlugin() const = 0;
  virtual bool16 HasMissingPlugin() const = 0;
  virtual ErrorCode GetClassPlugin(const ClassID& cls, PluginID& out) const = 0;
  virtual ErrorCode GetImplementationPlugin(const ImplementationID& impl, PluginID& out) const = 0;
  virtual void SetMissingPluginsFlag(bool16 flag) = 0;
  virtual bool16 GetMissingPluginsFlag() const = 0;
  virtual void SetPluginVersion(const PluginID& plugin, const VersionPair& version) = 0;
  virtual void RemovePlugin(const PluginID& plugin) = 0;
  virtual void ClearPluginLevel(const PluginID& plugin) = 0;
  virtual void Dirty() = 0;
  virtual void ClearAll() = 0;
  virtual const RvString& GetAppName() const = 0;
  virtual void SetAppName(const RvString& name) = 0;
};
