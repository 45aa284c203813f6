// The host's attribute classes that the plug-in and the host's own code name.
#pragma once
#include "vellora/IRvUnknown.h"

// The paint classes of page items, per paint target 0, 1 and 2: the swatch, its tint
// in percent (-1 for none) and the on/off flag.
constexpr ClassID kItemColorAttrBoss[3] = {ClassID(0x6e64), ClassID(0x6e68), ClassID(0x6e89)};
constexpr ClassID kItemTintAttrBoss[3] = {ClassID(0x6e66), ClassID(0x6e69), ClassID(0x6e8a)};
constexpr ClassID kItemFlagAttrBoss[3] = {ClassID(0x6e67), ClassID(0x6e6a), ClassID(0x6e8b)};
constexpr ClassID kItemColorAttr0Boss = kItemColorAttrBoss[0];
constexpr ClassID kItemColorAttr1Boss = kItemColorAttrBoss[1];
constexpr ClassID kItemColorAttr2Boss = kItemColorAttrBoss[2];
constexpr ClassID kItemTintAttr0Boss = kItemTintAttrBoss[0];
constexpr ClassID kItemTintAttr1Boss = kItemTintAttrBoss[1];
constexpr ClassID kItemTintAttr2Boss = kItemTintAttrBoss[2];
constexpr ClassID kItemFlagAttr0Boss = kItemFlagAttrBoss[0];
constexpr ClassID kItemFlagAttr1Boss = kItemFlagAttrBoss[1];
constexpr ClassID kItemFlagAttr2Boss = kItemFlagAttrBoss[2];
constexpr int32 kPaintTargetCount = 3;

// The real and int32 values of paint target 0, and the int32 value frames consult.
constexpr ClassID kItemRealAttr0Boss{0x6e65};
constexpr ClassID kItemInt32Attr0Boss{0x6e8c};
constexpr ClassID kFrameInt32AttrBoss{0x6e7d};

// The attribute classes that refer to a swatch through their swatch UID, in the order
// a repair of dangling references goes through them.
constexpr ClassID kSwatchReferringAttrClasses[17] = {
    ClassID(0xb635), ClassID(0xb638), ClassID(0xb654), ClassID(0xb657), ClassID(0xb65a), ClassID(0xb65d),
    ClassID(0xb684), ClassID(0xb685), ClassID(0xb68a), ClassID(0xb68b), ClassID(0xb67b), ClassID(0xb67f),
    ClassID(0xb649), ClassID(0xb64a), ClassID(0xb64b), ClassID(0xb64c), ClassID(0xb6da)};

// The gradient geometry of paint targets 0 (set A) and 1 (set B).
constexpr ClassID kGradientAngleAttrBoss[2] = {ClassID(0xf8d90), ClassID(0xf8d98)};
constexpr ClassID kGradientLengthAttrBoss[2] = {ClassID(0xf8d91), ClassID(0xf8d99)};
constexpr ClassID kGradientOriginAttrBoss[2] = {ClassID(0xf8d92), ClassID(0xf8d9a)};
constexpr ClassID kRadialOffsetRatioAttrBoss[2] = {ClassID(0xf8d93), ClassID(0xf8d9b)};
constexpr ClassID kRadialOffsetAngleAttrBoss[2] = {ClassID(0xf8d94), ClassID(0xf8d9c)};

// The paint classes of text, per paint target 0 and 1: the swatch (ITextUIDAttr), its
// tint (ITextRealAttr) and the flag (ITextBoolAttr).
constexpr ClassID kTextColorAttrBoss[2] = {ClassID(0x1b12), ClassID(0x1b01)};
constexpr ClassID kTextTintAttrBoss[2] = {ClassID(0x1b41), ClassID(0x1b42)};
constexpr ClassID kTextFlagAttrBoss[2] = {ClassID(0x1b43), ClassID(0x1b44)};
constexpr ClassID kTextColorAttr0Boss = kTextColorAttrBoss[0];
constexpr ClassID kTextColorAttr1Boss = kTextColorAttrBoss[1];
constexpr ClassID kTextTintAttr0Boss = kTextTintAttrBoss[0];
constexpr ClassID kTextTintAttr1Boss = kTextTintAttrBoss[1];
constexpr ClassID kTextFlagAttr0Boss = kTextFlagAttrBoss[0];
constexpr ClassID kTextFlagAttr1Boss = kTextFlagAttrBoss[1];
constexpr int32 kTextPaintTargetCount = 2;
