// Making a new document the way the application does: through the host's new-document
// command, which has the list make it, gives it its first spread and raises the signals.
#pragma once
class IDocument;
class IDocumentList;

namespace vlapp {
// Registered in the list; nil with the global error set when it cannot be made. It starts
// with the application's swatches, or only with its reserved ones.
IDocument* MakeNewDocument(IDocumentList* list, bool reservedSwatchesOnly = false);
}  // namespace vlapp
