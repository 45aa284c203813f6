// The listener of the file layer's events: none unless a test installs one.
#include "vlhost/FileEvents.h"

namespace vlhost {
namespace {
FileEventListener* gFileEvents = nullptr;
}

void SetFileEventListener(FileEventListener* listener) { gFileEvents = listener; }
FileEventListener* GetFileEventListener() { return gFileEvents; }

}  // namespace vlhost
