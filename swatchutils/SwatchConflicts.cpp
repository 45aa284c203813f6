// The questions about swatch conflicts, and the names under which the session's color
// books know a color.
#include "swatchutils/SwatchNaming.h"
#include "vellora/CAlert.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"

namespace swatchutils {
namespace {

// Per kind: the message keys (plain and spot), the default button and the buttons that
// answer 0, 1 and 5 (0: no button gives that answer).
struct ConflictKind {
  int32 kind;
  const char* key;
  const char* spotKey;
  int16 defaultButton;
  int16 answer0, answer1, answer5;
};
constexpr ConflictKind kConflictKinds[] = {
    {2, "DuplicateSwatchExistsError", "CreateSpotCopyError", 2, 2, 1, 0},
    {3, "SameNameSwatchExistsError", "ReplaceSpotError", 1, 1, 2, 0},
    {7, "kAlternateBookColorError", "kAlternateBookColorError", 2, 2, 0, 1},
};

constexpr int32 kCancelAnswer = 3;

struct SuffixPair {
  const char* from;
  const char* to;
};
constexpr SuffixPair kBookSuffixes[] = {
    {"CVC", "C"}, {"CVU", "U"}, {"CVP", "PC"}, {"CVS", "C"}, {"C", "CVC"},
    {"U", "CVU"}, {"PC", "CVP"}, {" DS", "CVS"}, {"M", "M"},
};

RvString Label(const char* text) { return RvString(text, RvString::kDontTranslateDuringCall); }

}  // namespace

int32 ShowColorNameExistsAlert() {
  GlobalErrorStatePreserver preserved;
  CAlert::WarningAlert(RvString("ColorNameExistsError", RvString::kDontTranslateDuringCall));
  return 3;
}

int32 AskSwatchConflict(const int32& kind, RvString& name1, bool16 spot, bool16 allowCancel, const RvString& name2) {
  name1.SetTranslatable(kFalse);
  const ConflictKind* chosen = nullptr;
  for (const ConflictKind& k : kConflictKinds)
    if (k.kind == kind) chosen = &k;
  // A kind no caller knows would ask an empty question whose buttons mean nothing.
  if (!chosen) return kCancelAnswer;

  RvString first(name1), second(name2);
  first.SetTranslatable(kFalse);
  second.SetTranslatable(kFalse);
  RvString message(spot ? chosen->spotKey : chosen->key, RvString::kDontTranslateDuringCall);
  message.Translate();
  // One pass over the message: a name's own "^2" is shown as it is.
  if (name2.IsNull()) {
    if (message.Contains(RvString("^1", RvString::kNoTranslate)))
      StringUtils::ReplaceStringParameters(&message, first, kNullString, kNullString, kNullString, kNullString,
                                           kNullString, kNullString);
  } else if (message.Contains(RvString("^1", RvString::kNoTranslate)) &&
             message.Contains(RvString("^2", RvString::kNoTranslate))) {
    StringUtils::ReplaceStringParameters(&message, first, second, kNullString, kNullString, kNullString, kNullString,
                                         kNullString);
  }
  const RvString third = allowCancel ? Label("Cancel") : RvString("", RvString::kNoTranslate);
  int16 button = 0;
  {
    GlobalErrorStatePreserver preserved;
    button = CAlert::ModalAlert(message, Label("Yes"), Label("No"), third, chosen->defaultButton, 4);
  }
  if (button == chosen->answer0) return 0;
  if (button == chosen->answer1) return 1;
  if (button == chosen->answer5) return 5;
  if (button == 3) return kCancelAnswer;
  return button;
}

RvString GetColorBookName(const RvString& colorName) {
  RvString result;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IColorBookManager> manager(session ? static_cast<IColorBookManager*>(
                                                        session->QueryInterface(kColorBookManagerIID))
                                                  : nullptr);
  if (!manager) return result;
  UIDRef book(nullptr, kInvalidUID);
  int32 entry = -1;
  bool16 otherForm = kFalse;
  if (!manager->FindColorBookEntry(colorName, &book, &entry, 1, &otherForm, kSwatchColorBookKind, 1)) return result;
  IDataBase* db = book.GetDataBase();
  if (!db) return result;
  InterfacePtr<IColorBook> colorBook(static_cast<IColorBook*>(db->Instantiate(book.GetUID(), kColorBookIID)));
  if (!colorBook) return result;
  // Found under its other form: the first form; else the other form where it has one.
  const bool16 other = !otherForm && colorBook->CountEntryNameForms(entry) > 1 ? kTrue : kFalse;
  colorBook->GetEntryName(entry, &result, kTrue, other);
  return result;
}

RvString GetAlternateColorBookSuffix(const RvString& suffix) {
  for (const SuffixPair& pair : kBookSuffixes)
    if (suffix == pair.from) return RvString(pair.to, RvString::kNoTranslate);
  return RvString("", RvString::kNoTranslate);
}

}  // namespace swatchutils
