// The session database: the persistent objects of the session in <profile>/SessionData.vldb,
// opened when a session starts and saved when it ends, with undo of the commands aimed at
// the session and recovery data of its own.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vellora/IDataBase.h"

namespace vlhost {

// The file of the running host's profile.
VL_API std::filesystem::path SessionDataFile();

// Opens the profile's session database (or makes a new one) and puts its session
// workspace in place of the host's. Recovery data left by a session that ended abnormally
// is taken back. A file that cannot be read, or that a newer version wrote, is moved aside
// and a fresh one started: the answer then says so (empty when all went well).
VL_API std::string OpenSessionDataBase();
// Saves the session database; kSuccess when none is open.
VL_API ErrorCode SaveSessionDataBase();
// Saves and closes it; the host gets an empty workspace of its own again.
VL_API void CloseSessionDataBase();
// The open session database; nil when none is.
VL_API IDataBase* GetSessionDataBase();
// What a session database holds that nothing owns, as the session finds it: its root
// (the session workspace), the application's object and the session's state, each the
// first of its class. Empty when the database is no session database.
VL_API std::vector<UID> SessionDataBaseRoots(IDataBase* db);

// Called once the session database is open and its workspace is the session's (the
// database and the workspace, without references). An empty function removes it.
using SessionDataBaseOpened = std::function<void(IDataBase* db, IRvUnknown* workspace)>;
VL_API void SetSessionDataBaseOpened(SessionDataBaseOpened hook);

}  // namespace vlhost
