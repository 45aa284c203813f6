// The three saves of a document: to its own file, as a new file, and as a copy.
#pragma once
#include "vellora/IDataBase.h"

class IDocument;

enum class DocumentSaveKind { kSave, kSaveAs, kSaveACopy };

// What a save needs of the document besides its interface.
struct DocumentSaveTarget {
  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  // The document workspace, kInvalidUID while it has none (a save never makes one).
  UID workspace = kInvalidUID;
};

// Runs the save; file is the new file of Save As and Save a Copy (nil for Save). Answers
// the global error code it leaves, kSuccess when the file was written. The caller
// clears the converted flag after a successful Save or Save As.
ErrorCode RunDocumentSave(const DocumentSaveTarget& target, DocumentSaveKind kind, const VlFile* file);
