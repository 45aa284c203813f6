// How preferences find a document's workspace: the document model fills these in; until
// it does, every document counts as having no workspace.
#pragma once
#include <functional>

#include "vellora/InterfacePtr.h"

class IActiveContext;
class IDataBase;
class IDocument;

namespace vlhost {

// The document's workspace boss with a reference; nil when it has none.
using DocumentWorkspaceFinder = std::function<IRvUnknown*(IDocument*)>;
// The context's document without a reference; nil when it has none.
using ContextDocumentFinder = std::function<IDocument*(IActiveContext*)>;

// An empty function restores the default.
VL_API void SetDocumentWorkspaceFinder(DocumentWorkspaceFinder finder);
VL_API void SetContextDocumentFinder(ContextDocumentFinder finder);

// The document workspace stored in a database, with a reference; nil when it has none.
VL_API IRvUnknown* QueryDataBaseWorkspace(IDataBase* db);

}  // namespace vlhost
