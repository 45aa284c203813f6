// The file a document was opened from.
#include "documents/IOpenedFileInfo.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

// Keeps one file value per object in memory behind a plain setter and getter; GetFile returns a
// copy, so a caller can't change the stored file through it.
constexpr ImplementationID kOpenedFileInfoImpl{0x1633b};

class OpenedFileInfo : public CRvUnknown<IOpenedFileInfo> {
 public:
  explicit OpenedFileInfo(IRvUnknown* boss) : CRvUnknown(boss) {}

  void SetFile(const VlFile& file) override { fFile = file; }
  VlFile GetFile() const override { return fFile; }

 private:
  VlFile fFile;
};

}  // namespace

QUIRE_IMPLEMENTATION(OpenedFileInfo, kOpenedFileInfoImpl);
