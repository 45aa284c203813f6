// Host-side access to databases for tests and the CLI: the record of PreDirty calls.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vellora/IDataBase.h"

class IDatabaseObserver;

namespace vlhost {

struct PreDirtyCall {
  const IRvUnknown* boss;
  UID uid;                // kInvalidUID for an object in memory
  ImplementationID impl;  // as resolved (the caller's implementation for kInvalidImpl)
  bool16 modified;
  bool inDataBase;
};

// While on, every PreDirty call is recorded (off by default).
VL_API void RecordPreDirtyCalls(bool on);
VL_API std::vector<PreDirtyCall> TakePreDirtyCalls();

// Saves into a file that counted every row of it, not trusting the count the file holds:
// since the process started (tests).
VL_API int64 CountFullRowCounts();

// The bytes of row blocks given back and kept for the next database; always 0 under
// AddressSanitizer, where every block goes back to the allocator.
VL_API std::size_t KeptSpareBytes();

// The mini-save timer of the open databases: the earliest time (host clock, monotonic
// microseconds) at which one's recovery data is due, nullopt when none waits. Writing
// what is due answers how many were written; the session's timer
// (vlhost::RunMiniSaveTimer) does it between commands only.
VL_API std::optional<int64> NextMiniSaveDeadline();
VL_API int32 RunDueMiniSaves();

// A copy the database opens next is read from its file as it is used, under one read
// transaction held until it closes (a reader of one command), instead of whole at open.
VL_API void ReadFileInPlace(IDataBase* db);

// What SQLite's own integrity check and the file's header say is wrong with a database
// file, one line each; empty for a sound file. Reads the whole file; changes nothing.
VL_API std::vector<std::string> CheckDataBaseFile(const std::filesystem::path& path);

// Every open database lets go of its file's shared lock until its next read: a session
// does it while it waits for its next line, so that a save by another process waits for
// one line at most.
VL_API void LetDataBaseFilesGo();

// The database's recovery data stays when it closes: its document is kept for recovery.
VL_API void KeepRecoveryDataOnClose(IDataBase* db);

// Observers the host adds beside the one on the database's root; none is held.
VL_API void AddDataBaseObserver(IDataBase* db, IDatabaseObserver* observer);
VL_API void RemoveDataBaseObserver(IDataBase* db, IDatabaseObserver* observer);
// Every attached observer, the root's first.
VL_API std::vector<IDatabaseObserver*> GetDataBaseObservers(IDataBase* db);
// Tells the database's observers that asked for save notifications that its file is
// about to be read again in place of what it holds (a revert).
VL_API void NotifyBeforeRevert(IDataBase* db);

// The rows changed, made or deleted (by commands, undo, redo, recovery) since the last
// call, for an index derived from the rows; the first call starts the record and answers
// none. `epoch` changes when the whole content was replaced (open, close, revert): every
// row may differ then. False for a database of no host kind.
VL_API bool TakeTouchedRows(IDataBase* db, uint64& epoch, std::vector<UID>& touched);

}  // namespace vlhost
