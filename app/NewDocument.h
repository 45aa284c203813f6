// Making a new document the way the application does: the document list makes it, the
// host gives it its first spread, and the after-new-document signal runs.
#pragma once
class IDocument;
class IDocumentList;

namespace vlapp {
// Registered in the list; nil with the global error set when it cannot be made.
IDocument* MakeNewDocument(IDocumentList* list);
}  // namespace vlapp
