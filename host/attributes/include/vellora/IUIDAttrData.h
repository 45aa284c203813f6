// The swatch an attribute refers to, under 0xb61c. The type is the stored UID
// interface's: the paint color classes answer the same object under the base UID data
// ID (0x133), where the plug-in reads a swatch's references.
#pragma once
#include "vellora/IPersistUIDData.h"

constexpr RvIID kUIDAttrDataIID{0xb61c};

using IUIDAttrData = IPersistUIDData;
