// The conversion of a color rendering object's stored data from content version 4.1 of
// the legacy plug-in to 4.2: unnamed custom colors gain their default rendering flag.
#pragma once
#include "vellora/IRvStream.h"

// Reads one record {name; flags; a; b; c} from in and writes its 4.2 form to out.
void ConvertOldColorRecord(IRvStream* in, IRvStream* out);
