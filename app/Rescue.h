// The last resort of a session's end: a modified document that can be neither saved nor
// kept for recovery is written to a rescue copy, a document of its own that opens as any
// other, so that the end of a session never loses a change without saying so.
#pragma once
#include "vellora/Types.h"

class IDocument;

namespace vlapp {

// Writes a copy of the document as "NAME (rescued).vldb" (" (rescued 2)" and on when the
// name is taken; never over a file) beside its file, else in the profile folder, else in
// the temporary folder. Says on stderr "doc INDEX: rescued to PATH", or, when no place
// took it, that the changes are lost and why each place refused. True when a copy was
// written.
bool WriteRescueCopy(IDocument* document, int32 index);

}  // namespace vlapp
