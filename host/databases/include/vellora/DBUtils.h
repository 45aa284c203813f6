// Making databases, the recovery folder, and the database and UID of a boss.
#pragma once
#include <vector>

#include "vellora/IDataBase.h"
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
};

// The database of the object's boss; nil for an object in memory.
VL_API IDataBase* GetDataBase(const IRvUnknown* object);
// The object's UID; kInvalidUID for an object in memory.
VL_API UID GetUID(const IRvUnknown* object);
// Both together; UIDRef::gNull's values for an object in memory.
VL_API UIDRef GetUIDRef(const IRvUnknown* object);
