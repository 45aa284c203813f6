// The host's reports about files a job needed and could not use.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

constexpr RvIID kFileErrorUtilsIID{0x10016};

class VL_API IFileErrorUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFileErrorUtilsIID;

  // Tells the person that the file is missing or cannot be opened; ^1 in the message
  // (translated first when it is translatable) becomes the file's name.
  virtual void ReportMissingFile(VlFile file, RvString message) = 0;
};
