// New documents, documents from a file's content and adopted databases.
#include "documents/DocumentList.h"
#include "vellora/ErrorUtils.h"

IDocument* DocumentList::NewDoc(const ClassID&, uint32, const DBFileTypeInfo*, int32) {
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return nullptr;
}

IDocument* DocumentList::AdoptOpenDataBase(IDataBase*, const RvString&) {
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return nullptr;
}

IDocument* DocumentList::NewDocFromFile(const VlFile*, uint32, Q7::UIFlags, const DBFileTypeInfo*, bool16, int32) {
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return nullptr;
}
