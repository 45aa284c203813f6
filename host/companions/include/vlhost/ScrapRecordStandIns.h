// Stand-ins for the scrap records the swatches and inks store (a base UID under
// implementation 0x119, a reference count under 0x118) while no loaded plug-in installs
// them: the colors need them before the scrap's own arrive.
#pragma once
#include "vellora/IDType.h"

namespace vlhost {

// Installs each stand-in whose implementation no plug-in has installed; answers how
// many it installed.
VL_API int InstallScrapRecordStandIns();

}  // namespace vlhost
