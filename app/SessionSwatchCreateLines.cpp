// The lines that make swatches through the swatch utilities: colors and mixed inks
// (swatch N new), tints (swatch N tint), the swatch of an ink name (swatch N forink) and
// of a color-book entry (swatch N book).
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

RvString Text(const std::string& text) { return RvString(text, RvString::kNoTranslate); }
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

// swatch N new NAME SPACE V... [spot] [hidden] | swatch N new NAME mix INK PCT ...
LineOutcome New(IRvUnknown* owner, ISwatchList& list, IDataBase* db, const LineWords& words) {
  if (words.size() < 4) return LineOutcome::Failed(kFailure, "swatch N new NAME rgb|cmyk|lab V... | mix INK PCT...");
  InterfacePtr<ISwatchUtils> utils = Swatches();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not available");
  const std::string& name = words[2];
  const std::string& space = words[3];
  if (space == "mix") return RunNewMixedInkSwatchLine(list, db, words);
  int32 code = 0;
  size_t count = 0;
  double scale = 1;
  if (space == "rgb") code = kRGBColorSpace, count = 3, scale = 255;
  if (space == "cmyk") code = kCMYKColorSpace, count = 4, scale = 100;
  if (space == "lab") code = kLABColorSpace, count = 3;
  if (!code) return LineOutcome::Failed(kFailure, "the space is rgb, cmyk, lab or mix: " + space);
  if (words.size() < 4 + count) return LineOutcome::Failed(kFailure, space + " takes " + std::to_string(count) + " values");
  Q7Vector<RvReal> v;
  for (size_t i = 0; i < count; ++i) {
    double value = 0;
    LineOutcome refused;
    if (!ParseComponent(words[4 + i], code, i, value, refused)) return refused;
    v.push_back(value / scale);
  }
  bool spot = false, hidden = false;
  for (size_t i = 4 + count; i < words.size(); ++i) {
    if (words[i] == "spot") spot = true;
    else if (words[i] == "hidden") hidden = true;
    else return LineOutcome::Failed(kFailure, "options are spot and hidden: " + words[i]);
  }
  if (hidden) {
    // A hidden named color: the creators make every named swatch visible.
    InterfacePtr<IRenderingObject> object = NewColorObject();
    InterfacePtr<IColorData> color(object, kColorDataIID);
    InterfacePtr<IInkData> inkData(object, kInkDataIID);
    if (!color || !inkData) return LineOutcome::Failed(kFailure, "no color object could be made");
    color->SetColorData(code, v);
    inkData->SetColorModel(spot ? kSpotColorModel : kProcessColorModel);
    object->SetSwatchName(Text(name));
    object->SetVisibility(kFalse);
    return Listed(db, utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0), "no swatch was made");
  }
  const RvString swatchName = Text(name);
  UID made = kInvalidUID;
  if (code == kCMYKColorSpace)
    made = spot ? utils->CreateSpotCMYKSwatch(owner, swatchName, v[0], v[1], v[2], v[3])
                : utils->CreateProcessCMYKSwatch(owner, swatchName, v[0], v[1], v[2], v[3]);
  else if (code == kRGBColorSpace)
    made = spot ? utils->CreateSpotRGBSwatch(owner, swatchName, v[0], v[1], v[2])
                : utils->CreateProcessRGBSwatch(owner, swatchName, v[0], v[1], v[2]);
  else
    made = spot ? utils->CreateSpotLABSwatch(owner, swatchName, v[0], v[1], v[2])
                : utils->CreateProcessLABSwatch(owner, swatchName, v[0], v[1], v[2]);
  return Listed(db, made, "no swatch was made");
}

// swatch N tint BASE PCT: the tint of BASE's color at PCT, made when there is none.
LineOutcome Tint(ISwatchList& list, IDataBase* db, const LineWords& words) {
  if (words.size() != 4) return LineOutcome::Failed(kFailure, "swatch N tint BASE PCT");
  InterfacePtr<ISwatchUtils> utils = Swatches();
  const UID base = FindSwatchWord(list, words[2]);
  double pct = 0;
  LineOutcome refused;
  if (base == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  if (!ParseTint(words[3], false, pct, refused)) return refused;
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not available");
  return Listed(db, utils->GetOrCreateTintSwatch(UIDRef(db, base), pct), "no tint was made");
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
