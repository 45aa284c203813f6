// The swatch a text run's paint names. A text color attribute is a swatch attribute
// answering a second ID, so that lists store it as a reference like any swatch value.
#pragma once
#include "vellora/IUIDAttrData.h"

constexpr RvIID kTextUIDAttrIID{0xfd616};

using ITextUIDAttr = IUIDAttrData;
