// The session's list of plug-ins: what is installed, under which name and version, and
// the plug-in object of each one that runs in this process.
#pragma once
#include "vellora/IDType.h"
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

class IPlugIn;

constexpr RvIID kPlugInListIID{0x10e};

class VL_API IPlugInList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPlugInListIID;

  virtual int32 GetPluginCount() const = 0;
  // kInvalidPlugin when n is outside 0 to count - 1.
  virtual PluginID GetNthPlugin(int32 n) const = 0;
  // Empty for a plug-in the list does not know.
  virtual RvString GetPluginName(const PluginID& plugin) const = 0;
  // The plug-in's version text; a null string when the list has none.
  virtual RvString GetPluginVersionString(const PluginID& plugin) const = 0;
  // The installed version; false (and 0.0) for a plug-in the list does not know.
  virtual bool16 GetPluginVersion(const PluginID& plugin, int32& major, int32& minor) const = 0;
  // The two presence tests: the list knows the plug-in, and it is installed in this session.
  virtual bool16 IsPluginKnown(const PluginID& plugin) const = 0;
  virtual bool16 IsPluginInstalled(const PluginID& plugin) const = 0;
  // Test 1: a plug-in whose content is left alone (a missing mark stays, no notification).
  virtual bool16 IsPluginIgnored(const PluginID& plugin) const = 0;
  // Test 2: a plug-in whose absence does not count as missing.
  virtual bool16 IsPluginOptional(const PluginID& plugin) const = 0;
  // Three descriptive texts; false, and the texts untouched, when the list has none.
  virtual bool16 GetPluginInfoStrings(const PluginID& plugin, RvString& info1, RvString& info2,
                                      RvString& info3) const = 0;
  // The plug-in object, without a reference; nil when the plug-in does not run here.
  virtual IPlugIn* GetPlugIn(const PluginID& plugin) const = 0;
};
