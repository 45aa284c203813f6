// The lines that ask the swatch and color-system utilities: what a swatch is and paints
// with, conversions in a document's working profiles, and a chip of a swatch's paint.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "SessionSwatchScriptLines.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IRenderingObject.h"
#include "vellora/RenderingObjectInstallData.h"
#include "vellora/ISession.h"
#include "vlhost/Drawing.h"

namespace vlapp {
namespace {

// Answers the show, convert and chip lines of a swatch and the conversion of typed color values.
// The swatch lines start in FindSwatch, which fills a SwatchAt that the later steps share. Show
// prints a report from it, ConvertSwatch converts the tinted color through PaintedValues, and Chip
// has the rendering object install its paint into an image port and reads the port's log back. The
// kSpaces table ties the words of a line to space codes, value counts and scales. Numbers are
// written with six significant digits, and a negative zero as 0.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value == 0 ? 0.0 : value);
  return buffer;
}

// How lines write a space's values: RGB 0 to 255, CMYK and mixed inks in percent.
struct SpaceName {
  const char* word;
  int32 code;
  // The convert lines refuse a space whose count is 0, so mix and none can be printed but not
  // asked for.
  size_t count;  // 0: any
  // Printed values are the utilities' values times the scale, and typed values are divided by it:
  // an RGB 0.5 prints as 127.5, and a typed CMYK 50 becomes 0.5.
  double scale;
};
// The "none" entry has to stay at index 4, because the lookup by code returns it by that index.
constexpr SpaceName kSpaces[] = {
    {"rgb", kRGBColorSpace, 3, 255}, {"cmyk", kCMYKColorSpace, 4, 100}, {"lab", kLABColorSpace, 3, 1},
    {"mix", kMixedInkColorSpace, 0, 100}, {"none", kNoColorSpace, 0, 1},
};

// Does not return null: a code missing from the table gives the "none" entry with scale 1, so
// callers use the result without a test.
const SpaceName* SpaceOf(int32 code) {
  for (const SpaceName& s : kSpaces)
    if (s.code == code) return &s;
  return &kSpaces[4];
}
// Unlike the lookup by code, this returns null for an unknown word, and the callers turn that into
// a usage message. The match is case-sensitive.
const SpaceName* SpaceOf(const std::string& word) {
  for (const SpaceName& s : kSpaces)
    if (word == s.word) return &s;
  return nullptr;
}

// For RGB values 1, 0.5 and 0 the text is "rgb 255 127.5 0".
std::string ValuesText(int32 code, const Q7Vector<RvReal>& values) {
  const SpaceName* space = SpaceOf(code);
  std::string text = space->word;
  for (RvReal v : values) text += " " + Number(v * space->scale);
  return text;
}

// Applies the scales of ValuesText but keeps numbers, since MakeValueColorName is given values in
// the units a line prints.
Q7Vector<RvReal> Scaled(int32 code, const Q7Vector<RvReal>& values) {
  Q7Vector<RvReal> scaled;
  for (RvReal v : values) scaled.push_back(v * SpaceOf(code)->scale);
  return scaled;
}

const char* KindName(SwatchKind kind) {
  switch (kind) {
    case kNoneSwatchKind: return "none";
    case kColorSwatchKind: return "color";
    case kTintSwatchKind: return "tint";
    case kMixedInkSwatchKind: return "mixed ink";
    case kGroupedMixedInkSwatchKind: return "grouped mixed ink";
    case kMixedInkGroupSwatchKind: return "mixed-ink group";
    case kGradientSwatchKind: return "gradient";
    // Show prints the kind's number beside this word, so a kind without its own case can still be
    // told.
    default: return "other";
  }
}

// The family code is the index, so the order of the names must follow the codes. Codes outside 0
// to 6, such as the -1 of a fresh Installed, give "none".
const char* FamilyName(int32 family) {
  static const char* const names[] = {"gray", "rgb", "cmyk", "lab", "separation", "n-channel", "indexed"};
  return family >= 0 && family < 7 ? names[family] : "none";
}

// "separation  colorants: Gold" or "device cmyk", from the space a swatch paints in.
std::string SpaceText(RpxColorSpaceHandle cs, bool paintKind) {
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  if (!cs || !spaces) return "none";
  const int32 family = spaces->GetFamily(cs);
  std::string text = std::string(paintKind && family < kRpxFamilySeparation ? "device " : "") + FamilyName(family);
  // The comparison also takes in the families numbered above separation, so their colorants are
  // listed too. The "device" prefix goes only to families below it.
  if (family >= kRpxFamilySeparation) {
    text += "  colorants:";
    for (int32 i = 0; i < spaces->NumColorComponents(cs); ++i) {
      const char* name = spaces->GetDeviceNColorant(cs, i);
      // A std::string must not be built from a null pointer, so a colorant without a name is
      // written as "?".
      text += std::string(i ? ", " : " ") + (name ? name : "?");
    }
  }
  return text;
}

// The cast holds because the interface asked for is T's own default one, so T has to declare
// kDefaultIID. Show tests the results before it uses them.
template <class T>
InterfacePtr<T> Query() {
  return InterfacePtr<T>(static_cast<T*>(UtilsBoss::QueryUtils(T::kDefaultIID)));
}

struct SwatchAt {
  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  UID uid = kInvalidUID;
  InterfacePtr<IInkList> inks;
};

// Reads words[2], so the line needs at least three words, which RunSwatchUtilsLine checks before
// it calls a handler. On kSuccess the document, database and UID are set.
LineOutcome FindSwatch(Session& session, const LineWords& words, SwatchAt& at) {
  LineOutcome failure;
  at.document = session.ResolveDocument(words[0], failure);
  if (!at.document) return failure;
  at.db = ::GetDataBase(at.document);
  InterfacePtr<ISwatchUtils> utils = Query<ISwatchUtils>();
  // Missing utilities leave the list empty as well, so they are reported like a document without a
  // swatch list.
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(at.db) : nullptr);
  if (!list) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch list");
  // The ink list is another interface of the object that holds the swatch list. Its absence is no
  // failure here.
  at.inks = InterfacePtr<IInkList>(list, kInkListIID);
  at.uid = FindSwatchWord(*list, words[2]);
  if (at.uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  return LineOutcome::Done();
}

// The inks of a mixed ink's values: its own, or its group's.
UIDList MixedInks(IColorSystemUtils* colors, const SwatchAt& at) {
  InterfacePtr<IInkData> root(static_cast<IInkData*>(colors->QueryRootColorInterface(at.db, at.uid, kInkDataIID)));
  // A swatch whose root has no ink data gives an empty list on the same database, so Show can call
  // this for swatches of any kind.
  return root ? root->GetInkUIDs() : UIDList(at.db);
}

// The swatch's color at its tint, converted to CMYK or another space; with sameAsIs, a color
// of the target space as it is (one space in one profile).
Q7Vector<RvReal> PaintedValues(IColorSystemUtils* colors, const SwatchAt& at, int32 to, int32* from,
                               bool sameAsIs = false) {
  Q7Vector<RvReal> values;
  RvReal tint = 100;
  colors->GetColor(UIDRef(at.db, at.uid), from, &values, &tint);
  // The tint is applied in the swatch's own space, before any conversion, so a result returned as
  // it is carries the tint too.
  const Q7Vector<RvReal> tinted = colors->ApplyTint(*from, values, tint);
  // The caller learns the source space through from; kNoColorSpace there, with empty values, means
  // that the swatch has no color.
  if (*from == kNoColorSpace) return {};
  if (sameAsIs && *from == to) return tinted;
  const UIDList inks = MixedInks(colors, at);
  // The inks are passed only for a mixed-ink source, whose values are amounts of those inks; other
  // spaces pass null.
  return colors->ConvertColor(at.document, tinted, *from, to, *from == kMixedInkColorSpace ? &inks : nullptr,
                              at.inks.get());
}

LineOutcome Show(Session& session, const LineWords& words) {
  SwatchAt at;
  if (LineOutcome found = FindSwatch(session, words, at); found.code != kSuccess) return found;
  InterfacePtr<ISwatchUtils> utils = Query<ISwatchUtils>();
  InterfacePtr<IColorSystemUtils> colors = Query<IColorSystemUtils>();
  InterfacePtr<IPrivateSwatchUtils> privateUtils = Query<IPrivateSwatchUtils>();
  // Tested before the first line is printed, so a missing utility gives a plain failure and not
  // half a report.
  if (!utils || !colors || !privateUtils) return LineOutcome::Failed(kFailure, "the swatch utilities are missing");
  const UIDRef ref(at.db, at.uid);
  UID base = kInvalidUID;
  const SwatchKind kind = utils->GetSwatchKind(ref, &base);
  InterfacePtr<IColorData> rootColor(static_cast<IColorData*>(colors->QueryRootColorInterface(at.db, at.uid, kColorDataIID)));
  int32 space = kNoColorSpace;
  Q7Vector<RvReal> values;
  // Printed as it stands if GetColor writes no tint.
  RvReal tint = -1;
  colors->GetColor(ref, &space, &values, &tint);

  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(at.db->Instantiate(at.uid, kRenderingObjectIID)));
  const std::string name = object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
  std::printf("swatch %s: %s\n", Hex(at.uid).c_str(), name.empty() ? "(unnamed)" : name.c_str());
  std::printf("kind: %s (%d)\n", KindName(kind), static_cast<int>(kind));
  std::printf("base: %s\n", base == kInvalidUID ? "none" : Hex(base).c_str());
  std::printf("root: %s\n", rootColor ? Hex(::GetUID(rootColor.get())).c_str() : "none");
  const UIDList mixed = MixedInks(colors.get(), at);
  std::printf("color: %s  tint: %s\n", ColorValueText(at.db, space, values, &mixed).c_str(), Number(tint).c_str());
  std::printf("value name: %s\n",
              colors->MakeValueColorName(space, Scaled(space, values), kFalse).GetUTF8String().c_str());
  std::printf("%s\n", RenderingNameLines(at.db, at.uid).c_str());
  std::string flags;
  // Puts a space before each word but the first, so a global and locked swatch reads "global
  // locked".
  auto flag = [&](bool on, const char* name) {
    if (on) flags += std::string(flags.empty() ? "" : " ") + name;
  };
  flag(utils->IsGlobalSwatch(at.db, at.uid), "global");
  flag(utils->GetSwatchAliasUID(at.db, at.uid) != kInvalidUID, "alias");
  flag(utils->IsSwatchLocked(at.db, at.uid), "locked");
  flag(utils->IsReservedSwatch(at.db, at.uid), "reserved");
  flag(utils->IsSpotColor(ref), "spot");
  flag(utils->IsPrintingSwatch(ref), "printing");
  flag(utils->IsDerivedSwatch(ref), "derived");
  flag(colors->IsWhite(ref, -1, kFalse), "white");
  std::printf("flags: %s\n", flags.empty() ? "none" : flags.c_str());
  std::printf("lock count: %s\n", LockCountText(at.db, at.uid).c_str());
  // The handle is released only after SpaceText has read the family and colorants from it. A null
  // handle prints "none" and is not released.
  RpxColorSpaceHandle cs = colors->CreateColorSpaceForSwatch(ref);
  std::printf("paint: %s\n", SpaceText(cs, true).c_str());
  if (cs) colors->ReleaseColorSpace(cs);
  // The density of the swatch's own values at its tint: a mixed ink's are first made CMYK
  // through its inks, other spaces are the density's own to convert.
  int32 from = space;
  Q7Vector<RvReal> tinted = colors->ApplyTint(space, values, tint);
  if (from == kMixedInkColorSpace) {
    // PaintedValues writes the source space into from, while the values it returns are CMYK
    // already. That is why from is set to CMYK after the call and not before it.
    tinted = PaintedValues(colors.get(), at, kCMYKColorSpace, &from);
    from = kCMYKColorSpace;
  }
  if (from == kNoColorSpace || tinted.empty()) {
    std::printf("density: none\n");
  } else {
    std::printf("density: %s\n",
                Number(privateUtils->GetNeutralDensity(at.document, at.inks.get(), from, tinted)).c_str());
  }
  std::printf("%s\n", ScriptTypeLine(at.db, at.uid).c_str());
  PrintFacadeQueryLines(at.db, at.uid);
  return LineOutcome::Done();
}

LineOutcome ConvertSwatch(Session& session, const LineWords& words) {
  if (words.size() != 5 || words[3] != "to") return LineOutcome::Failed(kFailure, "swatch N convert NAME to rgb|cmyk|lab");
  const SpaceName* to = SpaceOf(words[4]);
  if (!to || to->count == 0) return LineOutcome::Failed(kFailure, "the space is rgb, cmyk or lab: " + words[4]);
  SwatchAt at;
  if (LineOutcome found = FindSwatch(session, words, at); found.code != kSuccess) return found;
  InterfacePtr<IColorSystemUtils> colors = Query<IColorSystemUtils>();
  int32 from = kNoColorSpace;
  // With the last argument true, an RGB swatch asked for in RGB gives its tinted values and does
  // not pass through the engine.
  const Q7Vector<RvReal> converted = PaintedValues(colors.get(), at, to->code, &from, true);
  if (from == kNoColorSpace) return LineOutcome::Failed(kFailure, "swatch " + words[2] + " has no color");
  std::printf("swatch %s: %s\n", words[2].c_str(), ValuesText(to->code, converted).c_str());
  return LineOutcome::Done();
}

// What the port's log says was installed last: the space's family and colorants, the
// components and the overprint.
struct Installed {
  // A value below 0 means that the log showed no color space, which Chip reports as painting with
  // no color.
  int32 family = -1;
  std::vector<std::string> colorants;
  std::string components;
  bool overprint = false;
};

Installed ReadInstalled(const std::vector<std::string>& log) {
  Installed installed;
  for (const std::string& line : log) {
    if (line.rfind("SetColorSpace family ", 0) == 0) {
      // A new color space drops the colorants, components and overprint read so far, so the result
      // describes the last installation and mixes in nothing from an earlier one.
      installed = Installed{};
      // The prefix "SetColorSpace family " is 21 characters long, so the number starts there.
      installed.family = std::atoi(line.c_str() + 21);
      // The quoted colorants, up to the profile's name.
      const std::string names = line.substr(0, line.find(" profile \""));
      // Takes the text between pairs of quotes: "Gold" "Black" gives Gold and Black. The search
      // goes on behind the closing quote, which would otherwise be read as the next opening one,
      // and a quote without a partner ends the loop.
      for (size_t open = names.find('"'); open != std::string::npos; open = names.find('"', open)) {
        const size_t close = names.find('"', open + 1);
        if (close == std::string::npos) break;
        installed.colorants.push_back(names.substr(open + 1, close - open - 1));
        open = close + 1;
      }
    } else if (line.rfind("SetColorComponents", 0) == 0) {
      // The 18 characters of the word are cut off and the rest is kept with its leading space, so
      // Chip prints it directly after "components:".
      installed.components = line.size() > 18 ? line.substr(18) : std::string();
    } else if (line.rfind("SetOverprint ", 0) == 0) {
      installed.overprint = line.compare(13, 1, "1") == 0;
    }
  }
  return installed;
}

// The swatch's rendering object installs its paint into a recording image port, which
// then fills the chip.
LineOutcome Chip(Session& session, const LineWords& words) {
  if (words.size() < 4 || words.size() > 5) return LineOutcome::Failed(kFailure, "swatch N chip NAME OUT.png [tint=T]");
  // Without a tint word the chip shows the full tint of 100.
  double tint = 100;
  if (words.size() == 5) {
    LineOutcome refused;
    if (words[4].rfind("tint=", 0) != 0) return LineOutcome::Failed(kFailure, "swatch N chip NAME OUT.png [tint=T]");
    if (!ParseTint(words[4].substr(5), true, tint, refused)) return refused;
  }
  SwatchAt at;
  if (LineOutcome found = FindSwatch(session, words, at); found.code != kSuccess) return found;
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(at.db->Instantiate(at.uid, kRenderingObjectIID)));
  if (!object) return LineOutcome::Failed(kFailure, "swatch " + words[2] + " has no rendering object");
  constexpr int32 kSide = 32;
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(kSide, kSide));
  RenderingObjectInstallData data(tint);
  object->Install(port.get(), &data, RvRect(0, 0, kSide, kSide), IRenderingObject::kInstallTarget0);
  // The log is read between the installation and the fill. A swatch that installed no color space
  // ends the line here, before a file is written.
  const Installed installed = ReadInstalled(vlhost::PortLog(port.get()));
  if (installed.family < 0) return LineOutcome::Failed(kFailure, "swatch " + words[2] + " paints with no color");
  // Fills with the paint that Install left in the port, so it has to come after it.
  port->RectFill(0, 0, kSide, kSide);
  if (!vlhost::WritePng(port.get(), words[3])) return LineOutcome::Failed(kFailure, "cannot write " + words[3]);
  std::string space = FamilyName(installed.family);
  if (installed.family >= kRpxFamilySeparation) {
    space += "  colorants:";
    for (size_t i = 0; i < installed.colorants.size(); ++i) space += (i ? ", " : " ") + installed.colorants[i];
  }
  std::printf("chip: %s  space: %s  components:%s  overprint: %s\n", words[3].c_str(), space.c_str(),
              installed.components.c_str(), installed.overprint ? "on" : "off");
  return LineOutcome::Done();
}

}  // namespace

// Show needs exactly three words, and a longer show line falls through to the usage. The other two
// handlers check their own word counts.
LineOutcome RunSwatchUtilsLine(Session& session, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "swatch N show|convert|chip NAME ...");
  if (words[1] == "show" && words.size() == 3) return Show(session, words);
  if (words[1] == "convert") return ConvertSwatch(session, words);
  if (words[1] == "chip") return Chip(session, words);
  return LineOutcome::Failed(kFailure, "swatch N show NAME | convert NAME to SPACE | chip NAME OUT.png [tint=T]");
}

LineOutcome RunColorConvertLine(Session& session, const LineWords& words) {
  // color N convert SPACE V... to SPACE
  const SpaceName* from = words.size() > 3 ? SpaceOf(words[2]) : nullptr;
  // Three words stand before the values and two after them. For cmyk that makes nine words, with
  // the values at 3 to 6 and "to" at 7. The size is tested before words[3 + count] is read.
  if (!from || from->count == 0 || words.size() != 3 + from->count + 2 || words[3 + from->count] != "to")
    return LineOutcome::Failed(kFailure, "color N convert rgb|cmyk|lab V... to rgb|cmyk|lab");
  const SpaceName* to = SpaceOf(words.back());
  if (!to || to->count == 0) return LineOutcome::Failed(kFailure, "the space is rgb, cmyk or lab: " + words.back());
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  Q7Vector<RvReal> values;
  for (size_t i = 0; i < from->count; ++i) {
    double v = 0;
    LineOutcome refused;
    if (!ParseComponent(words[3 + i], from->code, i, v, refused)) return refused;
    // Brings the typed value to the utilities' units, so an RGB 255 becomes 1; ValuesText
    // multiplies by the target's scale when it prints.
    values.push_back(v / from->scale);
  }
  InterfacePtr<IColorSystemUtils> colors = Query<IColorSystemUtils>();
  if (!colors) return LineOutcome::Failed(kFailure, "the color utilities are missing");
  // One space in one document is one profile: the values as they are, not a round trip
  // through the engine.
  const Q7Vector<RvReal> converted =
      from->code == to->code ? values : colors->ConvertColor(document, values, from->code, to->code, nullptr, nullptr);
  std::printf("color: %s\n", ValuesText(to->code, converted).c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
