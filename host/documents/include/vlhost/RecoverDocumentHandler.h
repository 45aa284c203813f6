// Who carries out the host's recover-document command. Without a handler the command
// records that it ran and answers the result given to SetRecoverDocumentResult; the
// command-line host installs one that reopens the document through the document list.
#pragma once
#include <functional>

#include "vellora/Types.h"

class ICommand;

namespace vlhost {

// Called from the command's Do with the command (its boss carries the recovery data the
// recovery list filled in). The answer becomes the command's result; a non-zero one is
// also left as the global error code when the handler left none.
using RecoverDocumentHandler = std::function<ErrorCode(ICommand* command)>;

// Replaces the handler; an empty one goes back to the recorded answer. The handler
// belongs to the process, not to one host: clear it before the code it calls goes away.
VL_API void SetRecoverDocumentHandler(RecoverDocumentHandler handler);
VL_API const RecoverDocumentHandler& GetRecoverDocumentHandler();

}  // namespace vlhost
