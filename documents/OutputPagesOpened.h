// What output-page lists share: keys that name a database without holding a pointer
// that could outlive it, and each thread's nesting count and documents opened for output.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/UIDRef.h"
#include "vellora/VlFile.h"

// Names an open database; a key is never given again, so one kept past the database's
// close resolves to nil instead of to whatever reuses its address.
using OutputDataBaseKey = uint64;
constexpr OutputDataBaseKey kNoOutputDataBase = 0;

// The database's key, made on first sight; kNoOutputDataBase for nil.
OutputDataBaseKey OutputKeyOf(IDataBase* db);
// The database's key when it has one, else kNoOutputDataBase; never makes one.
OutputDataBaseKey FindOutputKey(const IDataBase* db);
// The database while it is open; nil once it closed.
IDataBase* OutputDataBaseOf(OutputDataBaseKey key);

// The nesting depth of BeginUse/EndUse on this thread.
void BeginOutputUse();
// True when this ended the outermost use on the thread (the count never goes below 0).
bool16 EndOutputUse();

// Closes the documents output lists opened on this thread, newest first: each is saved
// first when it has unsaved changes, then its file handler closes it. The caller's
// error state is kept.
void CloseAllOpenedForOutput();
// While the host is short of databases, closes the oldest document opened for output
// other than the master's, at most five times.
void MakeRoomForOutput(OutputDataBaseKey master);
// Opens the file as a document without user interaction and keeps it open for the
// rest of the job; the result is its database with the UID, or (nil, kInvalidUID).
// A file that gives no document is reported as missing.
UIDRef OpenForOutput(const VlFile& file, UID uid);
