// The recovery of one document for the host's recover-document command: what the
// command's handler runs with the command.
#pragma once
#include "vellora/Types.h"

class ICommand;

// Opens the document that the command's recovery data names through the application's
// document list, which applies the recovery data waiting for its file (or recreates an
// untitled document from its own recovery file). The recovered document is marked
// modified, becomes the command's item list, and the data's result asks for it to be
// shown. Answers 0, 260 when the file is gone, or the error the open left.
ErrorCode RecoverDocumentFromCommand(ICommand* command);
