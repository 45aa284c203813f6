// The file a document was opened from.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VlFile.h"

constexpr RvIID kOpenedFileInfoIID{0x16321};

class IOpenedFileInfo : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOpenedFileInfoIID;

  virtual void SetFile(const VlFile& file) = 0;
  virtual VlFile GetFile() const = 0;
};
