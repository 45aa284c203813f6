// The recovery of one document for the host's recover-document command: what the
// command's handler runs with the command.
#pragma once
#include "vellora/Types.h"

class ICommand;

// Opens the document that the command's recovery data names through the application's
// document list, which applies the recovery data waiting for its file (or recreates an
// untitled document from its own recovery file). A document that got its data back is
// marked modified and the data's result asks for it to be shown; one that got nothing
// opens as its file has it. Answers 0, 260 when the file is gone, 264 when another
// process holds it, 265 when its recovery data could not be read, or the error the open
// left.
ErrorCode RecoverDocumentFromCommand(ICommand* command);
