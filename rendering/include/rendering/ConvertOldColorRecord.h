// The conversion of a color rendering object's stored record from the older content
// format: colors other than the reserved ones that carry neither bit 0x1 nor 0x4 gain
// bit 0x4 and, without special edit info, the locked one.
#pragma once
#include "vellora/IRvStream.h"

// Reads one record {name; flags; special edit info; alias; creator} from in and writes
// its current form to out.
void ConvertOldColorRecord(IRvStream* in, IRvStream* out);
