// The unit boss classes: each carries one unit of measure and its service provider.
#pragma once
#include "vellora/CUnitOfMeasure.h"

constexpr ClassID kPicasUnitBoss{0x1202};
constexpr ClassID kMillimetersUnitBoss{0x1205};
constexpr ClassID kCentimetersUnitBoss{0x1206};
constexpr ClassID kInchesUnitBoss{0xf9600};
constexpr ClassID kInchesDecimalUnitBoss{0xf9601};
constexpr ClassID kCicerosUnitBoss{0xf9602};
constexpr ClassID kAgatesUnitBoss{0xf9603};
constexpr ClassID kPixelsUnitBoss{0xf9604};
constexpr ClassID kCustomUnitBoss{0xf9605};

// The script codes of the plug-in's units.
constexpr ScriptID kCentimetersScriptID = MakeScriptID("zcms");
constexpr ScriptID kInchesScriptID = MakeScriptID("zinc");
constexpr ScriptID kInchesDecimalScriptID = MakeScriptID("zind");
constexpr ScriptID kMillimetersScriptID = MakeScriptID("zmms");
constexpr ScriptID kPicasScriptID = MakeScriptID("zpic");
constexpr ScriptID kCicerosScriptID = MakeScriptID("zcic");
constexpr ScriptID kAgatesScriptID = MakeScriptID("zAgt");
constexpr ScriptID kPixelsScriptID = MakeScriptID("zpix");
constexpr ScriptID kCustomScriptID = MakeScriptID("Cstm");
