// What a document command hands over between documents: a shared object of the host's
// that carries the document's file, on the command's boss.
#pragma once
#include <boost/shared_ptr.hpp>

#include "vellora/InterfacePtr.h"
#include "vellora/VlFile.h"

constexpr RvIID kDocumentSharedDataIID{0xe14};

// The shared object; its holders keep it alive.
class VL_API DocumentSharedData {
 public:
  explicit DocumentSharedData(const VlFile& file) : fFile(file) {}
  const VlFile& GetFile() const { return fFile; }

 private:
  VlFile fFile;
};

class VL_API IDocumentSharedData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentSharedDataIID;

  virtual void SetSharedData(const boost::shared_ptr<DocumentSharedData>& data) = 0;
  // Empty until set.
  virtual boost::shared_ptr<DocumentSharedData> GetSharedData() const = 0;
};
