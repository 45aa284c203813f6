// The data of the export signals and of the import and export script event objects: the
// object the events go to, the file (and the same place as a URI), the format and the
// interaction the operation may have.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/ScriptID.h"
#include "vellora/URI.h"
#include "vellora/VlFile.h"

constexpr RvIID kExportProviderSignalDataIID{0x16313};

// The export signals and the script events they become.
constexpr ServiceID kExportSignalA{0x16305};
constexpr ServiceID kExportSignalB{0x16306};
constexpr ServiceID kExportSignalC{0x16307};
constexpr ScriptID kExportScriptEventA{0x1630e};
constexpr ScriptID kExportScriptEventB{0x1630f};
constexpr ScriptID kExportScriptEventC{0x16312};
// A signal manager that carries the data, for whoever raises the export signals.
constexpr ClassID kExportSignalMgrBoss{0xfa706};

class IExportProviderSignalData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportProviderSignalDataIID;
  // Not counted: the raiser keeps the target alive while the signal runs.
  virtual void SetTarget(IRvUnknown* target) = 0;
  virtual IRvUnknown* GetTarget() const = 0;
  // Also sets the URI when the file has a path.
  virtual void SetFile(const VlFile& file) = 0;
  virtual VlFile GetFile() const = 0;
  virtual void SetFormatName(const RvString& name) = 0;
  virtual RvString GetFormatName() const = 0;
  virtual void SetUIFlags(int32 uiFlags) = 0;
  virtual int32 GetUIFlags() const = 0;
  // Also sets the file when the URI is well formed.
  virtual void SetURI(const URI& uri) = 0;
  virtual const URI& GetURI() const = 0;
  virtual void SetFlag(uint8 flag) = 0;
  virtual uint8 GetFlag() const = 0;
  virtual void SetValue(int32 value) = 0;
  virtual int32 GetValue() const = 0;
};
