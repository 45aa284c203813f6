// A plug-in's resource record and the host's access to the resources it names.
#pragma once
#include <cstddef>

#include "vellora/VlFile.h"

// One static record per plug-in. The plug-in fills it when the host hands over its
// resource handle; the host reads it to find the plug-in's resources.
struct PluginResourceRecord {
  uint16 noHandle = 1;        // 1 until a non-zero handle is recorded
  uint16 reservedA = 0;
  uint16 reservedB = 0xffff;
  uint16 handleSet = 0;       // 1 once a non-zero handle is recorded
  VlFile* pluginFile = nullptr;  // owned by the plug-in
  uint32 resourceHandle = 0;
};

// The host reads the record by position.
static_assert(offsetof(PluginResourceRecord, noHandle) == 0);
static_assert(offsetof(PluginResourceRecord, reservedA) == 2);
static_assert(offsetof(PluginResourceRecord, reservedB) == 4);
static_assert(offsetof(PluginResourceRecord, handleSet) == 6);
static_assert(offsetof(PluginResourceRecord, pluginFile) == 8);
static_assert(offsetof(PluginResourceRecord, resourceHandle) == 8 + sizeof(VlFile*));

class VL_API MBaseResourceAccess {
 public:
  explicit MBaseResourceAccess(PluginResourceRecord* record) : fRecord(record) {}
  virtual ~MBaseResourceAccess();
  MBaseResourceAccess(const MBaseResourceAccess&) = delete;
  MBaseResourceAccess& operator=(const MBaseResourceAccess&) = delete;

  // The resource folder of the plug-in whose handle the record holds, kept in the record's
  // plug-in file. Empty when no handle is recorded, the record has no plug-in file, or no
  // running host knows the handle.
  const VlFile& GetResourceFile();

 protected:
  PluginResourceRecord* GetRecord() const { return fRecord; }

 private:
  PluginResourceRecord* fRecord;
  VlFile fNone;
};
