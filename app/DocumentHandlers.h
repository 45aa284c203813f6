// What the command-line host does for the host's document services: the
// recover-document command and the document-open utility both open documents through
// the application's document list.
#pragma once

namespace vlapp {

// The recover-document command opens the document its recovery data names: a saved
// document from its file (the database applies the recovery data waiting for it), an
// untitled one from its own recovery file. The open utility opens a file as asked.
void InstallDocumentHandlers();
void RemoveDocumentHandlers();

}  // namespace vlapp
