// Making databases, the recovery folder, and the database and UID of a boss.
#pragma once
#include <vector>

#include "vellora/IDataBase.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

class VL_API DBUtils {
 public:
  // A new database with no content yet (CreateNew, Open or OpenFrom gives it one).
  // undoSupport 1 keeps no undo history, 2 keeps one; withRecovery lets it write
  // recovery data. The caller deletes it (DeleteDataBase or delete).
  static IDataBase* CreateDataBase(int32 undoSupport = 2, bool16 withRecovery = kTrue);
  static void DeleteDataBase(IDataBase* db);
  // The folder of recovery files; nil goes back to the host's (<profile>/Recovery).
  static void SetRecoveryPath(const VlFile* folder);
  static VlFile GetRecoveryPath();
  // Throws away the recovery data waiting for the document file, unless the process that
  // writes it still runs; true when there was some.
  static bool16 DiscardRecoveryData(const VlFile& docFile);

  // What the head of a recovery file says: its kind (1 changes over the document file
  // base, 2 a whole snapshot of a database never saved, 0 a plain document and no
  // recovery data) and its writer. False when the file is a link or cannot be read.
  struct RecoveryFileHeader {
    int32 kind = 0;
    VlFile base;
    bool16 writerAlive = kFalse;
  };
  static bool16 ReadRecoveryFileHeader(const VlFile& file, RecoveryFileHeader& header);

  // Recovery data that a database could not read when it opened a document, moved aside
  // under a name that says so. message names the document, why, and where the data is
  // kept. Answered oldest first, each once; false when there is none.
  struct RefusedRecovery {
    VlFile document;  // the document file; empty for a database never saved
    VlFile keptAs;    // empty when the data could not even be moved
    ErrorCode reason = kSuccess;
    RvString message;
  };
  static bool16 TakeRefusedRecovery(RefusedRecovery& refused);
  static void ClearRefusedRecoveries();

  // How many more databases may be open at once before the host runs short.
  static int32 GetAvailableNewDatabases();
  // Called on the closing thread just before a database's content closes; afterwards
  // the pointer is only a key. Answers a token for RemoveCloseCallback.
  using CloseCallback = void (*)(IDataBase* db, void* user);
  static int32 AddCloseCallback(CloseCallback callback, void* user);
  static void RemoveCloseCallback(int32 token);

  // The implementations whose data the object's stored row holds, in stored order (its
  // owned objects' rows are rows of their own); false when the row does not hold to the
  // stored-item format or the object has none.
  static bool16 GetUIDPersistedInterfaces(IDataBase* db, UID uid, std::vector<ImplementationID>& impls);

  // The original db opens next is held by no lock that keeps other writers out: it reads
  // every row when it opens, as a copy does, and never reads later from a file another
  // process may have written since.
  static void ReadWholeAtOpen(IDataBase* db);
};

// The database of the object's boss; nil for an object in memory.
VL_API IDataBase* GetDataBase(const IRvUnknown* object);
// The object's UID; kInvalidUID for an object in memory.
VL_API UID GetUID(const IRvUnknown* object);
// Both together; UIDRef::gNull's values for an object in memory.
VL_API UIDRef GetUIDRef(const IRvUnknown* object);
