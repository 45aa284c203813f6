// Host-side making of a document's layers, as the application's layer panel would. For
// tests and the CLI.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/RvString.h"

namespace vlhost {

// A new top layer of the document with a spread layer on every spread; kInvalidUID when
// the document has no layer list.
VL_API UID AddDocumentLayer(IDataBase* db, const RvString& name);

}  // namespace vlhost
