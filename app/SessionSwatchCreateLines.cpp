// The lines that make swatches: colors and gradients (swatch N new) and tints (swatch N
// tint) through the swatch facade, as the user interface makes them; mixed inks, the
// swatch of an ink name (swatch N forink) and of a color-book entry (swatch N book)
// through the swatch utilities.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

// The facade's flag that keeps a new swatch from becoming the default paint, and its
// answer for a base that cannot be tinted.
constexpr int32 kNoDefaultFlag = 0x8;
constexpr ErrorCode kBaseNotUsableError = 0x770d;

RvString Text(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value == 0 ? 0.0 : value);
  return buffer;
}
std::string Quoted(const RvString& text) { return "\"" + text.GetUTF8String() + "\""; }

InterfacePtr<ISwatchUtils> Swatches() {
  return InterfacePtr<ISwatchUtils>(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
}

// What a creation answered: the swatch, or the global error as the line's failure.
LineOutcome Made(UID made, const std::string& what) {
  if (made != kInvalidUID && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) return LineOutcome::Done();
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return LineOutcome::FromGlobalError(what);
}

// Made, and on success the swatch made or found, as the list prints it.
LineOutcome Listed(IDataBase* db, UID made, const std::string& what) {
  if (made != kInvalidUID && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) {
    std::printf("%s\n", SwatchListText(db, made).c_str());
    return LineOutcome::Done();
  }
  if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  return LineOutcome::FromGlobalError(what);
}

// The line's swatch, named as the list lines name it.
void PrintMade(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(
      db && uid != kInvalidUID ? static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)) : nullptr);
  const std::string name = object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
  std::printf("swatch %s: %s  locked: %s\n", Hex(uid).c_str(), name.empty() ? "(unnamed)" : name.c_str(),
              object && !object->GetCanDelete() ? "yes" : "no");
}

// A color object for ISwatchUtils::CreateSwatch, filled by the line.
InterfacePtr<IRenderingObject> NewColorObject() {
  Utils<IPaintAttributeUtils> paint;
  return InterfacePtr<IRenderingObject>(paint ? paint->CreateRenderingObject(kColorBoss, 0) : nullptr);
}

// A refused creation: the command's own error when one was set (the line's text for a
// generic one), else the facade code's text.
LineOutcome Refused(ErrorCode code, const std::string& what) {
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return LineOutcome::FromGlobalError(what);
  RvString text = ErrorUtils::RvGetErrorString(code);
  text.Translate();
  return LineOutcome::Failed(code, text.GetUTF8String());
}

// A percentage of a gradient stop, 0 to 100.
bool ParseStopPercent(const std::string& word, const std::string& what, double& out, LineOutcome& failure) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || !(out >= 0 && out <= 100)) {
    failure = LineOutcome::Failed(kFailure, "a stop's " + what + " is 0 to 100: " + word);
    return false;
  }
  return true;
}

// The gradient form: gradient axial|radial SWATCH@LOC[:MID]... [nodefault], locations and
// midpoints in percent (midpoint 50 unless given).
LineOutcome NewGradient(IRvUnknown* owner, ISwatchList& list, IDataBase* db, const LineWords& words,
                        ISwatchFacade& facade) {
  const char* usage = "swatch N new NAME gradient axial|radial SWATCH@LOC[:MID]... [nodefault]";
  if (words.size() < 5) return LineOutcome::Failed(kFailure, usage);
  int32 type = 0;
  if (words[4] == "axial") type = IGradientData::kAxial;
  else if (words[4] == "radial") type = IGradientData::kRadial;
  else return LineOutcome::Failed(kFailure, "a gradient is axial or radial: " + words[4]);
  struct Stop {
    UID color;
    double location, midpoint;
  };
  std::vector<Stop> stops;
  int32 flags = 0;
  for (size_t i = 5; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "nodefault" && !words[i].quoted) {
      flags |= kNoDefaultFlag;
      continue;
    }
    const size_t at = word.rfind('@');
    if (at == std::string::npos) return LineOutcome::Failed(kFailure, "a stop is SWATCH@LOC[:MID]: " + word);
    const std::string name = word.substr(0, at);
    const std::string place = word.substr(at + 1);
    const size_t colon = place.find(':');
    Stop stop{FindSwatchWord(list, LineWord(name)), 0, 50};
    LineOutcome refused;
    if (stop.color == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + name);
    InterfacePtr<IRenderingObject> color(static_cast<IRenderingObject*>(db->Instantiate(stop.color, kRenderingObjectIID)));
    if (!color || color->GetRenderingClass() != kColorBoss)
      return LineOutcome::Failed(kFailure, "a stop's swatch is a color, " + name + " is not");
    if (!ParseStopPercent(place.substr(0, colon), "location", stop.location, refused)) return refused;
    if (colon != std::string::npos && !ParseStopPercent(place.substr(colon + 1), "midpoint", stop.midpoint, refused))
      return refused;
    if (!stops.empty() && stop.location < stops.back().location)
      return LineOutcome::Failed(kFailure, "stop locations do not go down: " + word);
    stops.push_back(stop);
  }
  if (stops.size() < 2) return LineOutcome::Failed(kFailure, "a gradient takes at least two stops");
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IRenderingObject> object(paint ? paint->CreateRenderingObject(kGradientSwatchBoss, 0) : nullptr);
  InterfacePtr<IGradientData> gradient(object, kGradientDataIID);
  if (!object || !gradient) return LineOutcome::Failed(kFailure, "no gradient object could be made");
  gradient->Initialize(static_cast<int16>(stops.size()));
  gradient->SetType(type);
  for (size_t i = 0; i < stops.size(); ++i) {
    // The gradient keeps fractions.
    const int16 k = static_cast<int16>(i);
    gradient->SetStopColor(k, stops[i].color);
    gradient->SetStopLocation(k, stops[i].location / 100);
    gradient->SetMidpoint(k, stops[i].midpoint / 100);
  }
  object->SetSwatchName(Text(words[2]));
  object->SetVisibility(kTrue);
  UID made = kInvalidUID;
  const ErrorCode code = facade.AddSwatch(owner, object.get(), &made, flags);
  if (code != kSuccess) return Refused(code, "no swatch was made");
  std::printf("%s\n", SwatchListText(db, made).c_str());
  for (size_t i = 0; i < stops.size(); ++i)
    std::printf("stop %zu: %s at %s  midpoint %s\n", i, SwatchNameOf(db, stops[i].color).c_str(),
                Number(stops[i].location).c_str(), Number(stops[i].midpoint).c_str());
  return LineOutcome::Done();
}

// swatch N new NAME SPACE V... [spot] [hidden] [nodefault] | swatch N new NAME gradient ... |
// swatch N new NAME mix INK PCT ...
LineOutcome New(IRvUnknown* owner, ISwatchList& list, IDataBase* db, const LineWords& words) {
  if (words.size() < 4)
    return LineOutcome::Failed(kFailure, "swatch N new NAME rgb|cmyk|lab V... | gradient axial|radial SWATCH@LOC... | "
                                         "mix INK PCT...");
  InterfacePtr<ISwatchUtils> utils = Swatches();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not available");
  const std::string& name = words[2];
  const std::string& space = words[3];
  if (space == "mix") return RunNewMixedInkSwatchLine(list, db, words);
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  if (space == "gradient") return NewGradient(owner, list, db, words, *facade.get());
  int32 code = 0;
  size_t count = 0;
  double scale = 1;
  if (space == "rgb") code = kRGBColorSpace, count = 3, scale = 255;
  if (space == "cmyk") code = kCMYKColorSpace, count = 4, scale = 100;
  if (space == "lab") code = kLABColorSpace, count = 3;
  if (!code) return LineOutcome::Failed(kFailure, "the space is rgb, cmyk, lab, gradient or mix: " + space);
  if (words.size() < 4 + count) return LineOutcome::Failed(kFailure, space + " takes " + std::to_string(count) + " values");
  Q7Vector<RvReal> v;
  for (size_t i = 0; i < count; ++i) {
    double value = 0;
    LineOutcome refused;
    if (!ParseComponent(words[4 + i], code, i, value, refused)) return refused;
    v.push_back(value / scale);
  }
  bool spot = false, hidden = false;
  int32 flags = 0;
  for (size_t i = 4 + count; i < words.size(); ++i) {
    if (words[i] == "spot") spot = true;
    else if (words[i] == "hidden") hidden = true;
    else if (words[i] == "nodefault") flags |= kNoDefaultFlag;
    else return LineOutcome::Failed(kFailure, "options are spot, hidden and nodefault: " + words[i]);
  }
  InterfacePtr<IRenderingObject> object = NewColorObject();
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IInkData> inkData(object, kInkDataIID);
  if (!color || !inkData) return LineOutcome::Failed(kFailure, "no color object could be made");
  color->SetColorData(code, v);
  inkData->SetColorModel(spot ? kSpotColorModel : kProcessColorModel);
  object->SetSwatchName(Text(name));
  // A hidden named color stays out of the displayed swatches.
  object->SetVisibility(hidden ? kFalse : kTrue);
  UID made = kInvalidUID;
  if (const ErrorCode failed = facade->AddSwatch(owner, object.get(), &made, flags); failed != kSuccess)
    return Refused(failed, "no swatch was made");
  return Listed(db, made, "no swatch was made");
}

// swatch N tint BASE [PCT]: a new tint of BASE's color at PCT, or at the highest percentage
// from 99 down that the color has no tint at (also when it has one at PCT).
LineOutcome Tint(ISwatchList& list, IDataBase* db, const LineWords& words) {
  if (words.size() != 3 && words.size() != 4) return LineOutcome::Failed(kFailure, "swatch N tint BASE [PCT]");
  UID base = FindSwatchWord(list, words[2]);
  double pct = -1;
  LineOutcome refused;
  if (base == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  if (words.size() == 4 && !ParseTint(words[3], false, pct, refused)) return refused;
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  // A tint of a tint is a tint of its color.
  InterfacePtr<IPersistUIDData> tinted(static_cast<IPersistUIDData*>(db->Instantiate(base, kBaseUIDDataIID)));
  InterfacePtr<IColorOverrides> overrides(static_cast<IColorOverrides*>(db->Instantiate(base, kColorOverridesIID)));
  if (tinted && tinted->GetUID() != kInvalidUID && overrides && overrides->GetTint() >= 0) base = tinted->GetUID();
  RvReal tint = pct;
  UID made = kInvalidUID;
  const ErrorCode code = facade->NewTintSwatch(&list, base, &tint, &made, 0);
  const std::string baseName = SwatchNameOf(db, base);
  if (code == kBaseNotUsableError)
    return LineOutcome::Failed(code, base == list.GetPaperSwatchUID()
                                         ? baseName + " cannot be tinted"
                                         : baseName + " cannot be tinted: it is not among the displayed swatches");
  if (code == kSwatchNotCreatedError && tint < 0)
    return LineOutcome::Failed(code, baseName + " has a tint at every percentage from 99 to 0");
  if (code != kSuccess) return Refused(code, "no tint was made");
  return Listed(db, made, "no tint was made");
}

// swatch N forink INKNAME [rgb|cmyk|lab V...]: the swatch that stands for the ink,
// made (a locked spot color of the values, by default CMYK 0 0 0 100) when none does.
LineOutcome ForInk(ISwatchList& list, IDataBase* db, const LineWords& words) {
  const char* usage = "swatch N forink INKNAME [rgb|cmyk|lab V...]";
  if (words.size() < 3) return LineOutcome::Failed(kFailure, usage);
  InterfacePtr<ISwatchUtils> utils = Swatches();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not available");
  int32 space = kCMYKColorSpace;
  Q7Vector<RvReal> values{0, 0, 0, 1};
  if (words.size() > 3) {
    const std::string& word = words[3];
    size_t count = 0;
    double scale = 1;
    if (word == "rgb") space = kRGBColorSpace, count = 3, scale = 255;
    else if (word == "cmyk") space = kCMYKColorSpace, count = 4, scale = 100;
    else if (word == "lab") space = kLABColorSpace, count = 3;
    else return LineOutcome::Failed(kFailure, usage);
    if (words.size() != 4 + count) return LineOutcome::Failed(kFailure, word + " takes " + std::to_string(count) + " values");
    values.clear();
    for (size_t i = 0; i < count; ++i) {
      double value = 0;
      LineOutcome refused;
      if (!ParseComponent(words[4 + i], space, i, value, refused)) return refused;
      values.push_back(value / scale);
    }
  }
  RvString inkName = Text(words[2]);
  // An ink of the list may be given by its UID.
  InterfacePtr<IInkList> inkList(&list, kInkListIID);
  if (inkList && inkList->FindInkByName(inkName).GetUID() == kInvalidUID)
    if (const UID ink = FindInkWord(*inkList, words[2]); ink != kInvalidUID)
      if (InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID))); data)
        inkName = data->GetInkName();
  UIDRef found = UIDRef::gNull;
  RvString bookName;
  const int32 result = utils->FindSwatchForInkName(&list, inkName, &found, &bookName);
  // 1 by a name of the list or a process ink's localized name, 2 under the ink's
  // color-book name, -1 nothing.
  std::printf("found: %d%s\n", static_cast<int>(result), result == 2 ? (" " + Quoted(bookName)).c_str() : "");
  ErrorUtils::RvClearGlobalError();
  const UID made = utils->GetOrCreateSwatchForInkName(&list, inkName, space, values);
  if (LineOutcome outcome = Made(made, "no swatch stands for " + words[2]); outcome.code != kSuccess) return outcome;
  PrintMade(db, made);
  return LineOutcome::Done();
}

// swatch N book BOOK ENTRY [name=NAME] [lock]: a swatch from the ENTRY-th color (from 0)
// of the color book named BOOK.
LineOutcome Book(IRvUnknown* owner, IDataBase* db, const LineWords& words) {
  const char* usage = "swatch N book BOOK ENTRY [name=NAME] [lock]";
  int32 entry = -1;
  if (words.size() < 4 || !ParseInt32(words[3], entry)) return LineOutcome::Failed(kFailure, usage);
  RvString name;
  bool16 lock = kFalse;
  for (size_t i = 4; i < words.size(); ++i) {
    if (words[i].rfind("name=", 0) == 0) name = Text(words[i].substr(5));
    else if (words[i] == "lock") lock = kTrue;
    else return LineOutcome::Failed(kFailure, usage);
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IColorBookManager> books(
      session ? static_cast<IColorBookManager*>(session->QueryInterface(kColorBookManagerIID)) : nullptr);
  InterfacePtr<ISwatchUtils> utils = Swatches();
  if (!books || !utils) return LineOutcome::Failed(kFailure, "the session has no color books");
  UIDRef book = UIDRef::gNull;
  int32 entries = 0;
  for (int32 i = 0; i < books->CountColorBooks() && book.GetUID() == kInvalidUID; ++i) {
    const UIDRef nth = books->GetNthColorBook(i);
    InterfacePtr<IColorBook> colorBook(
        nth.GetDataBase() ? static_cast<IColorBook*>(nth.GetDataBase()->Instantiate(nth.GetUID(), kColorBookIID))
                          : nullptr);
    if (colorBook && colorBook->GetBookName() == Text(words[2])) {
      book = nth;
      entries = colorBook->CountEntries();
    }
  }
  if (book.GetUID() == kInvalidUID) return LineOutcome::Failed(kFailure, "no color book named " + words[2]);
  if (entries <= 0) return LineOutcome::Failed(kFailure, words[2] + " has no entries");
  if (entry < 0 || entry >= entries)
    return LineOutcome::Failed(kFailure, words[2] + " has entries 0 to " + std::to_string(entries - 1) + ", not " +
                                             words[3]);
  ErrorUtils::RvClearGlobalError();
  const UID made = utils->CreateSwatchFromColorBook(owner, book, entry, name, lock);
  if (LineOutcome outcome = Made(made, "no swatch was made of entry " + words[3]); outcome.code != kSuccess)
    return outcome;
  PrintMade(db, made);
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchCreateLine(IRvUnknown* owner, ISwatchList& list, IDataBase* db, const LineWords& words) {
  ErrorUtils::RvClearGlobalError();
  if (words[1] == "new") return New(owner, list, db, words);
  if (words[1] == "tint") return Tint(list, db, words);
  if (words[1] == "forink") return ForInk(list, db, words);
  return Book(owner, db, words);
}

}  // namespace vlapp
