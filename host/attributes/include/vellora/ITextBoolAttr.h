// The value of an on/off text attribute, such as the flag of a text run's paint. It is a
// flag attribute answering a second ID, so that lists store and compare it as any flag.
#pragma once
#include "vellora/IBoolAttrData.h"

constexpr RvIID kTextBoolAttrIID{0xfd615};

using ITextBoolAttr = IBoolAttrData;
