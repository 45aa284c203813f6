// The host file type of a document's file, found once when the document is made.
#include "documents/IDocFileType.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/IDataBase.h"

namespace {

constexpr ImplementationID kDocFileTypeImpl{0x1632b};
// The host's default file type, kept by a document whose database has no file.
constexpr FileTypeInfoID kDefaultDocFileType{319};

class DocFileType : public CRvUnknown<IDocFileType> {
 public:
  explicit DocFileType(IRvUnknown* boss) : CRvUnknown(boss), fFileType(kDefaultDocFileType) {
    IDataBase* db = ::GetDataBase(boss);
    const VlFile* file = db ? db->GetSysFile() : nullptr;
    if (file) fFileType = FileTypeRegistry::GetFileTypeInfoIDForFile(*file);
  }

  void SetFileTypeID(const FileTypeInfoID& id) override { fFileType = id; }
  FileTypeInfoID GetFileTypeID() const override { return fFileType; }

 private:
  FileTypeInfoID fFileType;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocFileType, kDocFileTypeImpl);
