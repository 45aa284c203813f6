// The color engine: transforms between the engine profiles of profile objects
// (IColorProfile::GetEngineProfile), reached through its procedure table "KolInterface2"
// in the interface container. Transforms and profiles are counted: every transform made
// and every engine profile handed out is given back through the table.
#pragma once
#include <atomic>

#include "vellora/IColorProfile.h"
#include "vellora/Types.h"
#include "vellora/Zeb.h"

struct KolTransform;
using KolTransformRef = KolTransform*;
using KolProfileRef = ColorEngineProfileRef;

using KolErr = int32;
constexpr KolErr kKolNoErr = 0;
constexpr KolErr kKolBadArgument = -1;     // a nil profile or buffer, a bad count, a bad option list
constexpr KolErr kKolBadIntent = -2;       // an intent outside 0 to 3
constexpr KolErr kKolBadFormat = -3;       // a format the engine does not know or the profile cannot take
constexpr KolErr kKolUnknownEngine = -4;   // 'CMS ' or 'CMM ' names another engine or module
constexpr KolErr kKolCannotTransform = -5;  // the engine cannot join the two profiles

constexpr int32 KolCode(const char (&c)[5]) {
  return static_cast<int32>((static_cast<uint32>(static_cast<uint8>(c[0])) << 24) |
                            (static_cast<uint32>(static_cast<uint8>(c[1])) << 16) |
                            (static_cast<uint32>(static_cast<uint8>(c[2])) << 8) | static_cast<uint8>(c[3]));
}

// Formats of ApplyTransform. The record formats carry one byte a channel: RGB and CMYK
// value x 255, L x 255 / 100, a and b + 128 (three bytes for RGB and L*a*b*, four for
// CMYK, packed color after color). The float formats carry floats: RGB and CMYK 0 to 1,
// L 0 to 100 with signed a and b.
constexpr int32 kKolRGBRecordFormat = KolCode("rgb ");
constexpr int32 kKolCMYKRecordFormat = KolCode("cmyw");
constexpr int32 kKolLabRecordFormat = KolCode("lab ");
constexpr int32 kKolRGBFloatFormat = KolCode("rgbf");
constexpr int32 kKolCMYKFloatFormat = KolCode("cmyf");
constexpr int32 kKolLabFloatFormat = KolCode("labf");

// Rendering intents of the engine.
constexpr int32 kKolPerceptual = 0;
constexpr int32 kKolRelativeColorimetric = 1;
constexpr int32 kKolSaturation = 2;
constexpr int32 kKolAbsoluteColorimetric = 3;

// The option list: 84 bytes, an int32 count of key/value pairs, then the pairs (int32
// key, int32 value), the rest zero. Keys: 'kptc' black-point compensation (non-zero on),
// 'CMS ' the engine, 'CMM ' the module (0 or the engine's own: 'lcms', 'lcm2'). A nil
// list is no options: no black-point compensation.
constexpr int32 kKolOptionListBytes = 84;
constexpr int32 kKolMaxOptions = (kKolOptionListBytes - 4) / 8;
constexpr int32 kKolBlackPointKey = KolCode("kptc");
constexpr int32 kKolEngineKey = KolCode("CMS ");
constexpr int32 kKolModuleKey = KolCode("CMM ");
constexpr int32 kKolEngineID = KolCode("lcms");
constexpr int32 kKolModuleID = KolCode("lcm2");

struct KolInterface2 {
  static constexpr const char* kName = "KolInterface2";
  static constexpr int32 kVersion = 2;
  // A transform from src to dst with one reference for the caller in *out (nil on an
  // error). The profiles stay the caller's.
  KolErr (*Kol_MakeColorTransformProc2)(KolTransformRef* out, KolProfileRef src, KolProfileRef dst, int32 intent,
                                        const void* options);
  // count colors from in (srcFormat, the source profile's space) to out (dstFormat, the
  // target's); in and out may be the same buffer. The options' engine is checked again.
  KolErr (*Kol_ApplyTransformProc2)(KolTransformRef transform, const void* in, void* out, int32 count,
                                    int32 srcFormat, int32 dstFormat, const void* options);
  // One reference back; nil does nothing.
  void (*Kol_UnReferenceTransformProc2)(KolTransformRef transform);
  void (*Kol_UnReferenceProfileProc2)(KolProfileRef profile);
};

// The table through the running interface-container client; nil when the client does not
// run or the engine is not loaded. Swatches load it one at a time, so its cell in the
// container is found once and kept; every load still reads what the client answers there.
inline const KolInterface2* LoadKolInterface2() {
  static std::atomic<const ZebTableCell*> cell{nullptr};
  const ZebTableCell* at = cell.load(std::memory_order_acquire);
  if (!at) {
    at = ZebFindTableCell(KolInterface2::kName, KolInterface2::kVersion);
    if (!at) return static_cast<const KolInterface2*>(ZebClientGetTable(KolInterface2::kName, KolInterface2::kVersion));
    cell.store(at, std::memory_order_release);
  }
  return static_cast<const KolInterface2*>(ZebClientGetTableIn(at, KolInterface2::kName, KolInterface2::kVersion));
}
