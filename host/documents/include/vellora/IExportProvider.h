// An export provider: a boss announced under the export service that writes a target,
// or a part of it, to a file in one of its formats.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/ScriptInfo.h"
#include "vellora/ScriptID.h"
#include "vellora/TaskInfo.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

constexpr ServiceID kExportService{0x16303};

// The host's names of two interchange formats.
namespace Scribant {
constexpr const char* kScribantInterchangeFormatName = "ScribantInterchange";
constexpr const char* kScribantMarkupFormatName = "ScribantMarkup";
}  // namespace Scribant
constexpr RvIID kExportProviderIID{0x16317};

class VL_API IExportProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportProviderIID;
  // Exports now; the outcome is the global error code.
  virtual void Export(const VlFile& file, IRvUnknown* target, IRvUnknown* selection, const RvString& formatName,
                      Q7::UIFlags uiFlags) = 0;
  virtual bool16 Accepts(IRvUnknown* target, IRvUnknown* selection, const RvString& formatName) = 0;
  // Starts the export as a background task; an invalid task and the global error code
  // when it cannot start.
  virtual TaskInfo StartBackgroundExport(const VlFile& file, IRvUnknown* target, IRvUnknown* selection,
                                         const RvString& formatName, Q7::UIFlags uiFlags) = 0;
  virtual bool16 SupportsBackground() const = 0;
  virtual int32 CountFormats() const = 0;
  // Empty outside the formats.
  virtual RvString GetNthFormat(int32 index) const = 0;
  // The enumeration value scripts name the format by; 0 for a format it lacks.
  virtual ScriptID GetFormatEnum(const RvString& formatName, const ScriptInfo::RequestContext& context) const = 0;
};
