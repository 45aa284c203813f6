// The lines that ask the swatch utilities for names: a unique name in a swatch list, the
// value name of a color, and the session's color books.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ColorBooks.h"

namespace vlapp {
namespace {

// Asks the swatch utilities and the session's color books about names, and prints the answers. The
// two swatch forms check their words first, then get a list through one shared lookup that also
// proves the utilities are there, and finally make a single query. The color book line works from
// the session instead of a list. A helper that turns a UID into a printable name is kept here too,
// and the match line depends on the exact text it returns.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// May return null. Once ListOf has returned a list the utilities are known to exist, which is why
// UniqueName and ValueName call through this without a test of their own.
InterfacePtr<ISwatchUtils> SwatchUtils() {
  return InterfacePtr<ISwatchUtils>(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
}

// The swatch list of document N, or of the application for "app".
InterfacePtr<ISwatchList> ListOf(Session& session, const std::string& word, LineOutcome& failure) {
  InterfacePtr<ISwatchUtils> utils = SwatchUtils();
  if (!utils) {
    failure = LineOutcome::Failed(kFailure, "the swatch utilities are missing");
    return {};
  }
  if (word == kSessionWord) {
    ISession* s = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> workspace(s ? s->QueryWorkspace() : nullptr);
    InterfacePtr<ISwatchList> list(workspace, kSwatchListIID);
    if (!list) failure = LineOutcome::Failed(kFailure, "the application has no swatch list");
    return list;
  }
  // ResolveDocument fills failure itself, so it is passed on unchanged.
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return {};
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(::GetDataBase(document)));
  if (!list) failure = LineOutcome::Failed(kFailure, "document " + word + " has no swatch list");
  return list;
}

std::string Quoted(const RvString& text) { return "\"" + text.GetUTF8String() + "\""; }

// swatch N uniquename NAME [suffix=S] [force] [strip]
LineOutcome UniqueName(Session& session, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "swatch N uniquename NAME [suffix=S] [force] [strip]");
  RvString suffix("", RvString::kNoTranslate);
  bool16 force = kFalse, strip = kFalse;
  for (size_t i = 3; i < words.size(); ++i) {
    // The 7 skips "suffix=", and the rest is kept exactly, leading blanks included, since a blank
    // can be part of the suffix.
    if (words[i].rfind("suffix=", 0) == 0)
      suffix = RvString(words[i].substr(7), RvString::kDontTranslateDuringCall);  // a key, as callers pass " copy"
    else if (words[i] == "force")
      force = kTrue;
    else if (words[i] == "strip")
      strip = kTrue;
    else
      return LineOutcome::Failed(kFailure, "uniquename takes suffix=S, force and strip: " + words[i]);
  }
  LineOutcome failure;
  InterfacePtr<ISwatchList> list = ListOf(session, words[0], failure);
  if (!list) return failure;
  // The name asked about is wrapped as not translatable, so it is taken literally, unlike the
  // suffix, which is passed as a key.
  const RvString name = SwatchUtils()->GetUniqueSwatchName(list.get(), Plain(words[2]), suffix, force, strip, nullptr);
  std::printf("unique name: %s\n", Quoted(name).c_str());
  return LineOutcome::Done();
}

// One row for each color space the line accepts: the word typed, the code passed on, how many
// values it needs and the divisor applied to them.
struct ValueSpace {
  const char* word;
  int32 code;
  size_t count;  // 0: one or more
  double scale;  // as the swatch list writes the values
};
// The scale turns typed values into stored ones: 255 in rgb becomes 1, 50 in cmyk becomes 0.5, and
// lab values pass through unchanged.
constexpr ValueSpace kValueSpaces[] = {
    {"rgb", kRGBColorSpace, 3, 255}, {"cmyk", kCMYKColorSpace, 4, 100}, {"lab", kLABColorSpace, 3, 1},
    {"mix", kMixedInkColorSpace, 0, 100},
};

// swatch N valuename rgb|cmyk|lab|mix V... [unique]
LineOutcome ValueName(Session& session, const LineWords& words) {
  const char* usage = "swatch N valuename rgb|cmyk|lab|mix V... [unique]";
  const ValueSpace* space = nullptr;
  // The size test belongs in the condition, because words[2] does not exist on a line that stops
  // after the verb.
  for (const ValueSpace& s : kValueSpaces)
    if (words.size() > 2 && words[2] == s.word) space = &s;
  if (!space) return LineOutcome::Failed(kFailure, usage);
  size_t end = words.size();
  // "unique" is recognised only as the last word; elsewhere it is parsed as a value.
  const bool16 unique = words.back() == "unique" ? kTrue : kFalse;
  if (unique) --end;
  // Cannot wrap below zero: words[2] matched a color space, so it is not "unique" and end is at
  // least 3. "valuename rgb unique" has four words, which makes end 3 and given 0.
  const size_t given = end - 3;
  // A count of 0 in the table skips the exact check, so mix takes one value or more while rgb must
  // have three.
  if (given == 0 || (space->count && given != space->count)) return LineOutcome::Failed(kFailure, usage);
  Q7Vector<RvReal> values;
  for (size_t i = 3; i < end; ++i) {
    double v = 0;
    LineOutcome refused;
    // The index passed is the component's place within the color, so the first value is 0. A
    // refusal returns before the list is looked up.
    if (!ParseComponent(words[i], space->code, i - 3, v, refused)) return refused;
    values.push_back(v / space->scale);
  }
  LineOutcome failure;
  InterfacePtr<ISwatchList> list = ListOf(session, words[0], failure);
  if (!list) return failure;
  const RvString name = SwatchUtils()->GetValueSwatchName(list.get(), space->code, values, unique);
  std::printf("value name: %s\n", Quoted(name).c_str());
  return LineOutcome::Done();
}

}  // namespace

// Whatever is not "uniquename" goes to ValueName, so the caller must have picked out these two
// verbs already and must pass at least two words.
LineOutcome RunSwatchNameLine(Session& session, const LineWords& words) {
  if (words[1] == "uniquename") return UniqueName(session, words);
  return ValueName(session, words);
}

// colorbook find NAME
LineOutcome RunColorBookLine(Session&, const LineWords& words) {
  if (words[0] != "find") return LineOutcome::Failed(kFailure, "colorbook find NAME");
  ISession* s = GetExecutionContextSession();
  InterfacePtr<IColorBookManager> manager(
      s ? static_cast<IColorBookManager*>(s->QueryInterface(kColorBookManagerIID)) : nullptr);
  InterfacePtr<ISwatchUtils> utils = SwatchUtils();
  if (!manager || !utils) return LineOutcome::Failed(kFailure, "the session has no color books");
  // The books are read once a session; so is what was wrong with them said.
  static bool told = false;
  // These notes go to stderr, which keeps them apart from the answer on stdout.
  if (!told)
    for (const vlhost::ColorBookProblem& skipped : vlhost::SkippedColorBooks())
      std::fprintf(stderr, "colorbook: skipped %s: %s\n", skipped.file.string().c_str(), skipped.why.c_str());
  told = true;
  const RvString name = Plain(words[1]);
  // Book, entry and other are filled in by the search; these starting values stand for nothing
  // found.
  UIDRef book(nullptr, kInvalidUID);
  int32 entry = -1;
  bool16 other = kFalse;
  // A name that matches no book is a valid answer, so the line prints "none" and still ends as
  // done.
  if (!manager->FindColorBookEntry(name, &book, &entry, 1, &other, kSwatchColorBookKind, IColorBookManager::kExactMatch)) {
    std::printf("none\n");
    return LineOutcome::Done();
  }
  InterfacePtr<IColorBook> colorBook(
      book.GetDataBase() ? static_cast<IColorBook*>(book.GetDataBase()->Instantiate(book.GetUID(), kColorBookIID))
                         : nullptr);
  // If the book cannot be opened the name stays empty, and the entry is reported all the same.
  const RvString bookName = colorBook ? colorBook->GetBookName() : RvString();
  // The other form is worked out from the name as typed, not from the entry that was found.
  std::printf("book: %s  entry: %d  matched: %s  other form: %s\n", Quoted(bookName).c_str(), static_cast<int>(entry),
              other ? "other" : "first", Quoted(utils->GetColorBookName(name)).c_str());
  return LineOutcome::Done();
}

// Gives "none" for a null database, an invalid UID or an object that cannot be had, and
// "(unnamed)" with the UID for an empty name. The match line tests for that "(unnamed)" prefix, so
// the two have to change together.
std::string SwatchNameOf(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(
      db && uid != kInvalidUID ? static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)) : nullptr);
  if (!object) return "none";
  const std::string name = RvString(object->GetSwatchName()).GetUTF8String();
  return name.empty() ? "(unnamed) " + Hex(uid) : name;
}

}  // namespace vlapp
