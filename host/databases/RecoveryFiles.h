// Where databases keep their recovery data, and who wrote a recovery file.
#pragma once
#include <filesystem>

#include "vellora/Types.h"

namespace vlhost {

// The recovery folder (set through DBUtils::SetRecoveryPath, else <profile>/Recovery),
// created when missing; empty when no host runs and none was set.
std::filesystem::path RecoveryFolder();
// The recovery file of a database whose file is docFile: the same name for the same file.
std::filesystem::path RecoveryFileFor(const std::filesystem::path& docFile);
// A fresh name for a database that has no file.
std::filesystem::path NewRecoveryFile();

// Recovery data that cannot be read: moved aside under a name that says so, logged, and
// kept for DBUtils::TakeRefusedRecovery. document is empty for a database never saved.
void RefuseRecovery(const std::filesystem::path& data, const std::filesystem::path& document, ErrorCode reason);
// A plain file (not a link) of recovery data directly inside the recovery folder: the only
// files a database takes for its own recovery data, to rewrite and delete.
bool IsInRecoveryFolder(const std::filesystem::path& path);

// This process as a recovery file names its writer.
int64 CurrentWriterPid();
int64 CurrentWriterStart();
// Whether the process that wrote a recovery file still runs.
bool IsWriterAlive(int64 pid, int64 start);

}  // namespace vlhost
