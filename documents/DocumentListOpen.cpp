// Opening a document file into the document list.
#include "documents/DocumentList.h"
#include "vellora/ErrorUtils.h"

IDocument* DocumentList::OpenDoc(const VlFile&, Q7::UIFlags, bool16, int32, bool16, int32) {
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return nullptr;
}
