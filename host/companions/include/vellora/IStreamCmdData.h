// A command's stream to write to (the scrap PDF export's clipboard stream); not owned.
#pragma once
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kStreamCmdDataIID{0x1018};
constexpr RvIID kPDFExportFlagIID{0x2511};
constexpr RvIID kPDFExportProfileIID{0x250c};
constexpr ClassID kScrapPDFExportCmdBoss{0x250f};

class VL_API IStreamCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStreamCmdDataIID;
  virtual void Set(IRvStream* stream) = 0;
  virtual IRvStream* Get() const = 0;
};
