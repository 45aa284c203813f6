// The host file type of a document's file.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocFileTypeIID{0x16319};

class IDocFileType : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocFileTypeIID;

  // Neither marks anything changed; the value is not stored.
  virtual void SetFileTypeID(const FileTypeInfoID& id) = 0;
  virtual FileTypeInfoID GetFileTypeID() const = 0;
};
