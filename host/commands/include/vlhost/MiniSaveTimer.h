// The session's mini-save timer: runs the databases' due recovery saves between commands.
#pragma once
#include "vlhost/DataBaseHost.h"

namespace vlhost {

// Writes the recovery data that is due, never in the middle of a command (the timer then
// waits for the next turn of the session's loop); answers how many were written.
VL_API int32 RunMiniSaveTimer();

}  // namespace vlhost
