// The cairo face behind one of the host's font faces.
#pragma once
#include <cairo.h>

#include "vellora/IFontMgr.h"

namespace vlhost {
// Nil for a face of another kind.
cairo_font_face_t* CairoFaceOf(IFontFace* font);
}  // namespace vlhost
