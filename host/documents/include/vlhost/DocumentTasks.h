// Host-side control of the document-task object and the save preparation: how often
// the wait answers "not yet" before it answers done. Their calls go to the document
// services' record (DocumentServices.h). Used by tests and the CLI.
#pragma once
#include "vellora/Types.h"

namespace vlhost {

// The next waits of the running host answer false this many times, then true (0 at
// start: done at once). A negative count answers false for ever.
VL_API void SetDocumentTaskWaits(int32 notDoneAnswers);

}  // namespace vlhost
