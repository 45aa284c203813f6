// Reporting a failed document operation: the global error code with error information
// filled from a database, a document, a file or a bare code.
#pragma once
#include "vellora/IDataBase.h"

class IDocument;

// True when the database's error record says the person cancelled.
bool IsCancelledRecord(const IDataBase* db);

// A cancelled record gives code 2 and nothing else; otherwise code with information
// filled from the database. Either way the record is cleared.
void ReportFromDataBase(ErrorCode code, IDataBase* db);
// As ReportFromDataBase, the information filled from the document.
void ReportFromDocument(ErrorCode code, IDocument* document);
// Code with information naming the file (none without a file).
void ReportFromFile(ErrorCode code, const VlFile* file);
// Code with information holding only an error code of its own.
void ReportWithInfoCode(ErrorCode code, int32 infoCode);
