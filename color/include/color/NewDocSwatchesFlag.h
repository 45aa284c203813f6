// A per-thread flag, set while the new-document responder fills a new document's swatch
// list: copies made on that thread meanwhile take the names their creation gives them.
// The one key of the flag; it reads 0 on every thread until the responder sets it.
#pragma once
#include "vellora/VlThreading.h"

namespace color {

VlThreading::TLSKey NewDocSwatchesFlagKey();
bool16 IsFillingNewDocSwatches();

}  // namespace color
