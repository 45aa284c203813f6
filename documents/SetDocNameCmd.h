// Naming a document through the set-name command, which tells the document's observers.
#pragma once
#include "vellora/RvString.h"

class IDocument;

// Creates, fills and processes the command; answers its result (kFailure when the
// command cannot be made or the document is not in a database).
ErrorCode ProcessSetDocNameCmd(IDocument* document, const RvString& name);
