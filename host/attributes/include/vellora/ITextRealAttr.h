// The value of a real-valued text attribute, such as the tint of a text run's paint in
// percent (-1 for none). A text attribute is a real attribute answering a second ID, so
// that lists store and compare it as any real value.
#pragma once
#include "vellora/IRealAttrData.h"

constexpr RvIID kTextRealAttrIID{0x1b06};

using ITextRealAttr = IRealAttrData;
