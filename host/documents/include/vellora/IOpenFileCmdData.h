// The data of the host's open-file command: the file to open and four options.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/VlFile.h"

constexpr RvIID kOpenFileCmdDataIID{0x730b};

class VL_API IOpenFileCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOpenFileCmdDataIID;

  virtual void Set(const VlFile& file, int32 option1, int32 option2, int32 option3, int32 option4) = 0;
  virtual const VlFile& GetFile() const = 0;
  // Options 1 to 4 as given; 0 for another index.
  virtual int32 GetOption(int32 index) const = 0;
};
