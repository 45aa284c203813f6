// The workspace of a document: what a document's settings hang on, told apart from the
// session's.
#include "vellora/CRvUnknown.h"
#include "vellora/IApplication.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDocumentWorkspaceImpl{0xf0701};

class DocumentWorkspace : public CRvUnknown<IWorkspace> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsSessionWorkspace() const override { return kFalse; }
};
VL_HOST_IMPLEMENTATION(DocumentWorkspace, kDocumentWorkspaceImpl);

}  // namespace
