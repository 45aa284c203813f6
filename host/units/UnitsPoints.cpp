// The host's points unit.
#include <array>

#include "vellora/CUnitOfMeasure.h"
#include "vlhost/HostImplementation.h"

namespace {

// The template and the words are keys whose untranslated text is the English one, so the
// host needs no string table of its own for them.
constexpr const char* kTemplate = "^1 pt";
constexpr int32 kDecimals = 3;
constexpr int32 kRulerNumber = 1;
constexpr std::array<CUnitOfMeasure::UnitWord, 3> kWords{{
    {"pt", "pt"},
    {"Point", "Point"},
    {"Points", "Points"},
}};

}  // namespace

Points::Points(IRvUnknown* boss) : CUnitOfMeasure(boss) {}
Points::~Points() = default;

void Points::GetName(RvString& name) {
  name.Clear();
  name.SetCString("Points", RvString::kNoTranslate);
}

RvReal Points::UnitsToPoints(const RvReal& units) const { return units; }
RvReal Points::PointsToUnits(const RvReal& points) const { return points; }

void Points::Format(const RvReal& value, RvString& out, RvString* fraction) const {
  FormatSingleValue(value, out, fraction, kTemplate, kDecimals);
}

bool16 Points::Parse(const RvString& text, RvReal& points, int16 mode) {
  return ParseSingleValue(text, points, mode, kWords);
}

RulerResourceRef Points::GetRulerResource() { return MakeRulerResource(kRulerNumber); }

uint32 Points::GetUnitFlags() const {
  return CUnitOfMeasure::GetUnitFlags() | kUnitFlagText | kUnitFlagTextSize | kUnitFlagPrint | kUnitFlagLine;
}

ScriptID Points::GetScriptEnum(int32) { return kPointsScriptID; }

VL_HOST_IMPLEMENTATION(Points, kPointsImpl);
