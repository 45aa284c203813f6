// The application's default UI colors, in their order: what the UI color utilities answer
// for the application and what a new document's UI colors start as.
#pragma once
#include "vellora/IUIColorUtils.h"

namespace vlhost {
int32 CountDefaultUIColors();
// Black outside 0 .. CountDefaultUIColors() - 1.
UIColorRGB DefaultUIColor(int32 index);
}  // namespace vlhost
