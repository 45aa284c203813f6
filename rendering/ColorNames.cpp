// The tool tips of color swatches: a color's components, or the inks of a mixed ink.
#include "rendering/ColorNames.h"

#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/ISession.h"

namespace colorrendering {
namespace {

// Builds the text in layers. The one-argument TipText picks a color space and values from the
// swatch itself or the color it is based on, applies the tint, scales with InDisplayRange and
// passes the result to the three-argument form. That form writes mixed inks through InkDescription
// and leaves other spaces to the color utilities. It scales nothing itself, so its callers must
// pass values already in display range.
constexpr RvReal kNoTint = -1.0;
constexpr const char* kProcessInkNames[4] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// The letter of a process ink among the translated CMYK letters; -1 for another name.
int32 ProcessLetter(const RvString& name) {
  // The index found here is also the index into "CMYK", so the order of the name table must match
  // those letters: "Process Yellow" gives 2, the letter Y.
  for (int32 i = 0; i < 4; ++i)
    if (name == RvString(kProcessInkNames[i], RvString::kNoTranslate)) return i;
  return -1;
}

// Values pair with inks by position. Process cyan, process black and a spot ink Gold with values
// 20, 10 and 50 give "C=20, K=10, Gold=50". A group lists its inks without values.
RvString InkDescription(const OwnSwatch& own, const Q7Vector<RvReal>& values) {
  IDataBase* db = own.ref.GetDataBase();
  UIDList inks(db);
  bool group = false;
  if (own.base != kInvalidUID) {
    // A swatch with a base takes the ink list from that base, and group stays false, so its values
    // are written. If the base cannot be read, the list stays empty and so does the text.
    InterfacePtr<IInkData> baseInks(db ? static_cast<IInkData*>(db->Instantiate(own.base, kInkDataIID)) : nullptr);
    if (baseInks) inks = baseInks->GetInkUIDs();
  } else if (own.inks) {
    inks = own.inks->GetInkUIDs();
    group = own.overrides && own.overrides->GetColorType() == kMixedInkGroupColorType;
  }
  IDataBase* inkDb = inks.GetDataBase() ? inks.GetDataBase() : db;
  RvString letters("CMYK", RvString::kDontTranslateDuringCall);
  if (letters.IsTranslatable()) letters.Translate();
  const RvString separator(", ", RvString::kNoTranslate);
  Utils<IInkUtils> inkUtils;
  RvString text;
  for (int32 i = 0; inkDb && i < inks.Length(); ++i) {
    InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(inkDb->Instantiate(inks[i], kInkBossDataIID)));
    // The index still advances past an ink that cannot be opened, so the inks after it keep their
    // own values.
    if (!ink) continue;
    if (!ink->IsProcessInk()) {
      text.Append(ink->GetInkName());
    } else if (group) {
      // Letters are for mixes only; in a group even process inks are written by name.
      text.Append(inkUtils ? inkUtils->GetInkDisplayName(ink.get()) : ink->GetInkName());
    } else if (const int32 letter = ProcessLetter(ink->GetInkName()); letter >= 0 && letter < letters.CharCount()) {
      text.AppendW(letters.GetWChar(letter));
    } else {
      // A process ink of another name is written by its name rather than not at all.
      text.Append(ink->GetInkName());
    }
    // A value the color lacks is left out rather than read past the end.
    if (!group && static_cast<size_t>(i) < values.size()) {
      text.Append("=");
      text.AppendNumber(values[i], 0, kTrue, kFalse);
    }
    text.Append(separator);
  }
  // Each entry ends with the separator, so the last one is cut off again.
  if (!text.IsEmpty()) text.Truncate(separator.CharCount());
  text.SetTranslatable(kFalse);
  return text;
}

}  // namespace

// Works on a copy: an RGB value of 0.5 becomes 127.5, a CMYK value of 0.2 becomes 20, and values
// of other spaces stay as they are.
Q7Vector<RvReal> InDisplayRange(int32 colorSpace, const Q7Vector<RvReal>& values) {
  RvReal factor = 1;
  if (colorSpace == kRGBColorSpace) factor = 255.0;
  if (colorSpace == kCMYKColorSpace || colorSpace == kMixedInkColorSpace) factor = 100.0;
  Q7Vector<RvReal> scaled(values);
  for (RvReal& v : scaled) v *= factor;
  return scaled;
}

RvString TipText(const OwnSwatch& own, int32 colorSpace, const Q7Vector<RvReal>& values) {
  if (colorSpace == kMixedInkColorSpace) return InkDescription(own, values);
  Utils<IColorSystemUtils> colors;
  return colors ? colors->MakeValueColorName(colorSpace, values, kTrue) : RvString();
}

RvString TipText(const OwnSwatch& own) {
  Utils<IColorSystemUtils> colors;
  if (!colors) return RvString();
  int32 space = kNoColorSpace;
  Q7Vector<RvReal> values;
  // This full strength holds for a swatch without a base; its overrides are not asked for a tint.
  RvReal tint = 100;
  IDataBase* db = own.ref.GetDataBase();
  if (own.base != kInvalidUID) {
    tint = own.overrides ? own.overrides->GetTint() : kNoTint;
    InterfacePtr<IColorOverrides> baseOverrides(
        db ? static_cast<IColorOverrides*>(db->Instantiate(own.base, kColorOverridesIID)) : nullptr);
    if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) {
      // A member of a mixed-ink group mixes its own values of the group's inks.
      if (own.color) {
        space = own.color->GetColorSpace();
        values = own.color->GetComponents();
      }
    } else {
      // Any other based swatch shows its root color's components, since the tint is applied to
      // them below.
      InterfacePtr<IColorData> root(
          static_cast<IColorData*>(colors->QueryRootColorInterfaceOf(own.object, kColorDataIID)));
      if (root) {
        space = root->GetColorSpace();
        values = root->GetComponents();
      }
    }
  } else if (own.color) {
    space = own.color->GetColorSpace();
    values = own.color->GetComponents();
  }
  // The tint goes onto the unscaled components, so this must come before InDisplayRange.
  values = colors->ApplyTint(space, values, tint);
  RvString tip = TipText(own, space, InDisplayRange(space, values));
  tip.SetTranslatable(kFalse);
  return tip;
}

}  // namespace colorrendering
