// Making databases, the recovery folder, and the database and UID of a boss.
#pragma once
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
};

// The database of the object's boss; nil for an object in memory.
VL_API IDataBase* GetDataBase(const IRvUnknown* object);
// The object's UID; kInvalidUID for an object in memory.
VL_API UID GetUID(const IRvUnknown* object);
// Both together; UIDRef::gNull's values for an object in memory.
VL_API UIDRef GetUIDRef(const IRvUnknown* object);
