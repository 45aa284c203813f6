// The table of session lines.
#include "SessionLines.h"
#include "SessionScriptLines.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ISession.h"
#include "vellora/RvString.h"

namespace vlapp {
namespace {

// Holds the table that ties each session line's name to its arguments, its least and most words,
// its help text and the function that runs it, together with the parsers and lookups handlers
// share. Finding a line and printing the help both walk this table, so one row serves both.
// Handlers may index words without a size test, as RunRenderLine does with words[2], so a row's
// least count must not drop below what its handler reads. The shared number parsers write their
// result only on success, and those taking a LineOutcome fill it only on failure.
const SessionLine kSessionLines[] = {
    {"new", "[reserved]", 0, 1,
     "a new document with the application's swatches in its display order, process inks, ink orders and UI "
     "colors (reserved: of the swatches only the reserved ones)",
     &RunNewLine},
    {"open", "PATH [copy] [nolock]", 1, 3, "open a document file (a copy, or without a lock file)", &RunOpenLine},
    {"save", "N", 1, 1, "save document N to its file", &RunSaveLine},
    {"saveas", "N PATH", 2, 2, "save document N as PATH, which becomes its file (asks before replacing a file)",
     &RunSaveAsLine},
    {"savecopy", "N PATH", 2, 2, "save a copy of document N as PATH (asks before replacing a file)",
     &RunSaveCopyLine},
    {"close", "N", 1, 1,
     "close document N; a modified one is asked about (1 Save, 2 Don't Save, 3 Cancel), or kept for recovery "
     "when no --answer or terminal can answer",
     &RunCloseLine},
    {"closeall", "", 0, 0, "close every document, each as close does", &RunCloseAllLine},
    {"list", "", 0, 0, "the open documents: index, name, file, modified", &RunListLine},
    {"revert", "N", 1, 1, "throw away document N's changes: it is closed and its file opened again", &RunRevertLine},
    {"front", "N", 1, 1, "bring document N's window to the front (shown in one if it has none); the active "
     "document and context follow", &RunFrontLine},
    {"recent", "", 0, 0, "the recent files, newest first (kept in the session database)", &RunRecentLine},
    {"minisave", "N MS", 2, 2, "set document N's mini-save interval in milliseconds (undoable)", &RunMiniSaveLine},
    {"recoverysave", "N|app", 1, 1, "write the recovery data of document N (or of the session) now",
     &RunRecoverySaveLine},
    {"undo", "N|app", 1, 1, "undo the last change of document N (or of the session)", &RunUndoLine},
    {"redo", "N|app", 1, 1, "redo the last undone change of document N (or of the session)", &RunRedoLine},
    {"watermark", "N|app TEXT [OPTION...]", 2, 14,
     "show TEXT as document N's watermark (app: the default of new documents, kept in the session database), "
     "or hide it with 'hide'; options: front back print noprint hide size=PT opacity=PERCENT rotation=DEG "
     "h=left|center|right v=top|center|bottom hoffset=PT voffset=PT font=FAMILY style=STYLE; what a line does "
     "not name keeps its value",
     &RunWatermarkLine},
    {"showwatermark", "N|app", 1, 1, "print the watermark text of document N (or the session's default)",
     &RunShowWatermarkLine},
    {"render", "N PAGE OUT.png [SCALE] [trace]", 3, 5,
     "draw page PAGE of document N, watermark included, into a PNG file; trace prints one stderr line per item "
     "(item UID override V interrupt 0|1)",
     &RunRenderLine},
    {"blackbox", "N set KEY VALUE|get KEY|remove KEY", 3, 4, "black-box data of document N under a numeric key",
     &RunBlackBoxLine},
    {"item", "N new rect|oval|frame|group|multistate PAGE X Y W H [layer=NAME] [in=UID] [state=V] [states=K]|list|copy UID... [append]|copy UID... to M|"
             "cut UID...|paste [in=UID] [by=DX,DY]|pasteinto FRAME|duplicate UID... [by=DX,DY]|clear UID... [mode=M]|"
             "state UID V|option UID [MODE VALUE]|link UID [LINKED...]|"
             "dupoffset [DX DY]|apply UID TARGET SWATCH [tint=T]|attrs UID|"
             "locked UID [SWATCH...|none]",
     2, kAnyWords,
     "page items of document N: a new rectangle (points from the page's corner), copies into the scrap or "
     "document M, the duplicate offsets in points, a swatch (name or UID) applied to paint target 0 (fill), "
     "1 (stroke) or 2, the paint attributes per target, the swatches the item keeps locked (print, set or "
     "clear; each change undoable)",
     &RunItemLine},
    {"object", "N copy UID to M|scrap", 5, 5, "copy an object of document N, and what it owns, into M or the scrap (undoable)",
     &RunObjectLine},
    {"layer", "N add NAME|list", 2, 3, "the document's layers, bottom first, or a new top layer (undoable)",
     &RunLayerLine},
    {"scrap", "show|clear", 1, 1, "what the scrap holds, or empty it", &RunScrapLine},
    {"clipboard", "show|export FLAVOR FILE|import FLAVOR FILE", 1, 3,
     "the flavors the scrap offers and accepts and what the outside clipboard holds; the scrap written as FLAVOR "
     "(PDF, TEXT) onto the clipboard and into FILE; FILE's data put on the clipboard as FLAVOR (PICT) and read "
     "into the scrap",
     &RunClipboardLine},
    {"swatch", "N list [all]|new NAME rgb|cmyk|lab V... [spot] [hidden]|new NAME mix INK PCT... [group=G]|tint BASE PCT|none|"
               "delete NAME... [replace=R|none] [ask]|merge TARGET NAME...|init|overprint [on|off]|show NAME|unused|convert NAME to SPACE|chip NAME OUT.png [tint=T]|"
               "lock add|release NAME...|convertcheck NAME to M [ask]|convertvalues NAME to M TARGET|"
               "uniquename NAME [suffix=S] [force] [strip]|valuename rgb|cmyk|lab|mix V... [unique]|equal A B|"
               "localcopy NAME TINT|change NAME... KEY=VALUE...|referrers NAME...|"
               "duplicate NAME... [to M] [suffix=TEXT] [unnamed] [process] [unlock] [resolve] [convert]|move NAME [before=ANCHOR]|"
               "forink INKNAME [rgb|cmyk|lab V...]|book BOOK ENTRY [name=NAME] [lock]"
               "|copy NAME... to M [noresolve]|resolve NAME to M [mode=K]"
               "|match TARGET SOURCE [from M] [detach] [unlock] [keep]|ref NAME to M [lookup]"
               "|load from M|FILE [silent]|save FILE NAME...|addunnamed|replaceinks COLOR INK=SWATCH|INK=none...|toprocess NAME...|libraries [SUB]"
               "|repair VERSION",
     2, kAnyWords,
     "the swatches of document N (or app): list, make, tint, delete, fill, overprint black; what a swatch is "
     "(kind, base, root, color, value name, flags, lock count, paint, density), its color at its tint in another "
     "space, a chip of its paint, and a lock reference added to (locking) or released from swatches of "
     "document N (undoable); whether a copy in document M would take X (its counterpart), be new, be "
     "converted or be cancelled (ask: the conversion question may be asked), and the swatch conversion command "
     "from NAME onto M's TARGET (one undo step in M); a name no swatch of the list has yet (suffix S before the "
     "number, force: the base always ends with S, strip: a trailing number is dropped from the base), and the "
     "value name of a color (unique: made unique in the list); whether two swatches are equal, and the unnamed "
     "local copy of a swatch at a tint (-1 for none); swatches changed by one change color command (keys name=, "
     "tint=, base=, alias=, space=, values=, altspace=, altvalues=, model=, inks=, visible=, editable=, "
     "deletable=, editinfo=, creator=, valuename=, switch keepalias); copies of swatches in N or in M (suffix TEXT for names "
     "that are taken; unnamed: hidden without a name; process: spot colors become process colors; unlock: "
     "the copies can be edited and deleted; resolve: each swatch first resolved against the target list, "
     "the user may be asked; convert: the copies' values converted to the target's color settings), each "
     "printed as copy: NAME -> NEW (copies: K of N, then copy: NEW, when some were not copied), and a swatch moved in front "
     "of ANCHOR in the display order, or last (each one undo step); the swatch that stands for an ink name, "
     "found (and locked) or made as a locked spot color, and a swatch made of a color book's entry"
     "; the phase-2 repairs of N's swatch, ink and UI color lists as for content stored at VERSION (one undo "
     "step), printed as the swatches and inks they changed"
     "; colors and gradients copied into M, resolved against M's swatches unless noresolve, with the bases, "
     "inks and stops they rest on (one undo step), and what resolving NAME in M decides (state:, answer:, counterpart:)"
     "; TARGET changed to match SOURCE of N or of M in one change command, a gradient its stops, locations, "
     "midpoints and type (detach: a grouped mixed ink of M leaves its group, unlock: the target ends "
     "unlocked, keep: the target keeps its own visibility and lock state); a reference to NAME converted into M "
     "(one undo step in M; lookup: found only, nothing made), printed as ref: NAME -> NEW or none"
     "; the swatches of document M or of FILE (a swatch exchange file or a document, opened for the load and "
     "closed again) loaded into N (one undo step; silent: no alert or progress), printed as loaded: K; swatches "
     "written to a swatch exchange file (.vlsw) with their tints' bases and mixed inks' spot colors; every "
     "unnamed color named (one undo step), printed as named: NAME; a color's inks replaced by swatches or removed (none); spot colors made "
     "process colors, their inks first taken out of the mixed inks (one undo step); the swatch-library folder "
     "(of app) and whether it exists",
     &RunSwatchLine},
    {"mixedink", "N new NAME INK START INC REPEAT [INK START INC REPEAT]...|show GROUP|change GROUP [name=TEXT] "
                 "[inks=INK|none,...] [replace=INK:SWATCH|INK:none,...] [process] [delete]|replaceinks GROUP INK=SWATCH|INK=none...",
     2, 64,
     "mixed-ink groups of document N: a new group with one child per combination of the inks' tint series (start "
     "and increment in percent, at most REPEAT steps after the start), its inks, component swatches and children, "
     "and a change (one undo step each): a new name for it and the children named after it, its inks position by "
     "position (none drops one), inks replaced by color swatches (none: the ink's own color), its children made "
     "process colors; delete removes a group its children left; a group's inks replaced by swatches or removed (none)",
     &RunMixedInkLine},
    {"book", "N sync M...", 3, kAnyWords,
     "synchronise the open documents M... with the open style source N (found by its file, so saved): its "
     "swatches, then its inks' aliases and its gradients, come into each, whose mixed-ink groups left without "
     "members go; one undo step \"Synchronize Book\" per document",
     &RunBookLine},
    {"paint", "N solid gray|rgb|cmyk V...|solid sep|devicen NAME[=V]... alt rgb|cmyk V...|"
              "axial|radial X0 Y0 X1 Y1 [R0 R1] gray|rgb|cmyk C0... C1... EXP [extend]",
     3, 64,
     "a paint (components from 0 to 1) converted into document N as a paste converts it (one undo step): "
     "the swatch that stands for it (swatch UID: NAME with its kind), then each graphic attribute it needs",
     &RunPaintLine},
    {"colorbook", "find NAME", 2, 2,
     "look a color name up in the color books of <data>/Color Books: the book, the entry, which name form "
     "matched and the entry's other form, or none",
     &RunColorBookLine},
    {"ink", "N list [sorted=FLAGS]|add NAME [order=K] [process]|alias NAME TARGET|none|delete NAME...|"
            "ref NAME to M [lookup]", 2, kAnyWords,
     "the inks of document N (or app); a reference to ink NAME converted into M as swatch ref does", &RunInkLine},
    {"uicolor", "N list|add R G B|set POS R G B|ref POS to M [lookup]", 2, 6,
     "the UI colors of document N (or app), R G B from 0 to 255; a reference to the UI color at POS converted "
     "into M (ref: POS -> its position in M)",
     &RunUIColorLine},
    {"setting", "deferred|changematch|noask on|off", 2, 2,
     "the session's settings of swatch references converted between documents: deferred (a copy's values are "
     "converted to the target's color settings after the copy, without the question), changematch (a "
     "same-named swatch of the target is changed to match), noask (the color-settings question is not asked)",
     &RunSettingLine},
    {"color", "profiles|settings [intent=0-3] [kptc=on|off] [convert=on|off]|N profile [rgb|cmyk NAME]|"
              "N convert rgb|cmyk|lab V... to SPACE", 1, kAnyWords,
     "the color profiles the session knows (built in, and the ICC files of <data>/Profiles); the session's color "
     "settings (rendering intent, black-point compensation, convert=off: no swatch values are converted between "
     "documents); document N's RGB and CMYK working profiles: print them, or set one (undoable, saved with the "
     "document); convert values in document N's working profiles",
     &RunColorLine},
    {"units", "N|app set KIND UNIT|get, or units parse UNIT TEXT|format UNIT POINTS", 2, 4,
     "the unit settings of document N or of the application: set KIND (x y text textsize print line) to UNIT "
     "(undoable), or print them all; parse and format convert in the front document's settings",
     &RunUnitsLine},
    {"override", "N set UID VALUE|get UID|clear on|off|setting [VALUE]|collect VALUE", 2, 4,
     "display overrides of document N: one value per object (-1 none, 0 set before the clear), the setting, "
     "the clear stamp (kept in memory only), the objects with a value, one UID a line; saved with the document",
     &RunOverrideLine},
    {"defaults", "N|app apply TARGET SWATCH [tint=T]|show", 2, 5,
     "the paint defaults of document N or of the application, which items without paint of their own take: "
     "a swatch (name or UID) with its tint made the default of paint target 0, 1 or 2 (undoable), or per target "
     "its swatch, tint and flag",
     &RunDefaultsLine},
    {"record", "on|off|show|clear", 1, 1,
     "recording of user actions on or off; show: whether it is on, then each recorded event's name and one line per "
     "atom (method, type, properties, key=value parameters, specifiers); clear: forgets the recorded events",
     &RunRecordLine},
    {"script", "N|app get|set|do|make|count|list ...|N|app on 0xEVENT get|set|do ...|context [version=M.N] "
               "[interactive=yes|no]",
     1, kAnyWords,
     "a script request on document N's (or the application's) script object: get [PATH] CODE..., set [PATH] "
     "CODE=VALUE... (one undo step), do [PATH] CODE [CODE=VALUE...], make [PATH] TYPE [CODE=VALUE...] [with "
     "CODE=VALUE...], count|list [PATH] TYPE; PATH is STEP(/STEP)..., a STEP TYPE[SEL] with SEL an index from 1, "
     "-1, \"name\", id=N or all, or a CODE whose value is an object; each value printed as PATH CODE = VALUE; on: that request on the event object each "
     "time the event comes; context: the scripting model's version and whether the engine is interactive",
     &RunScriptLine},
    {"wait", "SECONDS", 1, 1, "do nothing for a while, holding the documents open (the mini-save timer runs)",
     &RunWaitLine},
    {"crash", "", 0, 0, "end the process at once, closing nothing", &RunCrashLine},
    {"help", "", 0, 0, "list these lines", &RunHelpLine},
};

}  // namespace

// Takes the whole word as one finite number or refuses it, leaving out untouched, so a caller's
// default survives a failure. strtod's own forms are accepted, so "1e3" is 1000 and "0x10" is 16.
bool ParseReal(const std::string& word, double& out) {
  // strtod would skip leading white space, so " 5" has to be refused here.
  if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return false;
  char* end = nullptr;
  // strtod reports a range error only through errno and does not reset it, so an old value would
  // look like a failure.
  errno = 0;
  const double value = std::strtod(word.c_str(), &end);
  // Text left over, as in "12pt", fails at the end pointer. The finite test refuses "inf" and
  // "nan", which strtod reads without an error; callers can therefore compare ranges without
  // thinking of NaN.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
  out = value;
  return true;
}

namespace {
// Decimal, or hexadecimal after "0x"; never octal, so "010" is ten.
bool ParseUnsigned(const std::string& word, unsigned long long& out) {
  // The prefix needs at least one character after it: "0x" alone is taken as decimal, stops at the
  // x and fails.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const std::string digits = hex ? word.substr(2) : word;
  // strtoull itself accepts leading space and a sign, and turns "-1" into a huge number; asking
  // for a digit first shuts these out. A letter such as the f of "ff" passes here but fails in
  // base 10, where nothing is converted.
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
  char* end = nullptr;
  errno = 0;
  // The base is given outright, since base 0 would read "010" as octal 8. This writes out even
  // when the result is then refused, so callers pass a local of their own.
  out = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  // The whole word must be used up, and a number too large for unsigned long long is refused
  // through ERANGE.
  return *end == '\0' && errno != ERANGE;
}
}  // namespace

// Splits off one minus sign and parses the rest as a magnitude, so "-0x10" gives -16. "--5" and
// "+5" fail, because ParseUnsigned takes no sign.
bool ParseInt32(const std::string& word, int32& out) {
  const bool negative = !word.empty() && word[0] == '-';
  unsigned long long magnitude = 0;
  if (!ParseUnsigned(negative ? word.substr(1) : word, magnitude)) return false;
  // The negative side reaches one further: 2147483648 is allowed only after a minus sign. Hex
  // follows the same limit, so "0xffffffff" is refused rather than wrapped to -1.
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return false;
  // Negated as long long, because the magnitude 2147483648 does not fit in an int32 before the
  // sign is applied.
  out = static_cast<int32>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
  return true;
}

// Checks only the form and range of the number; whether an object has that UID is for the caller
// to find out, as FindSwatchWord and FindInkWord do.
bool ParseUID(const std::string& word, UID& out) {
  unsigned long long value = 0;
  // Zero is refused, and the upper limit keeps the cast below from cutting a larger number down to
  // some other object's UID.
  if (!ParseUnsigned(word, value) || value == 0 || value > UINT32_MAX) return false;
  out = UID(static_cast<uint32>(value));
  return true;
}

// Reads a word as a swatch name first and as a UID second. With a swatch named "230" in the list,
// the word 230 means that swatch, even if another one has UID 230. The result is an invalid UID
// when neither fits, so callers must test it.
UID FindSwatchWord(ISwatchList& list, const LineWord& word) {
  const UID named = list.FindSwatchByName(RvString(word, RvString::kNoTranslate)).GetUID();
  // Quotes say that the word is a name, so a quoted number that names no swatch ends here and is
  // not tried as a UID.
  if (named.IsValid() || word.quoted) return named;
  UID uid;
  // The UID must belong to this list; the UID of some other object in the database gives
  // kInvalidUID.
  return ParseUID(word, uid) && list.IndexOf(uid) >= 0 ? uid : kInvalidUID;
}

// Turns a document word into its swatch list and database in one step. An empty pointer means that
// failure is filled in, either by ResolveDocument or by the message below, so a caller can return
// it as it is.
InterfacePtr<ISwatchList> ResolveSwatchList(const Session& session, const std::string& word, IDataBase*& db,
                                            LineOutcome& failure) {
  // Cleared first, so a caller whose document is not found does not keep an old database.
  db = nullptr;
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return {};
  // Set before the list is looked for, so db can be non-null although no list is returned; test
  // the list, not db.
  db = ::GetDataBase(document);
  Utils<ISwatchUtils> utils;
  // If the utility is unavailable the list stays null, which is reported as a document without a
  // swatch list.
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  if (!list) failure = LineOutcome::Failed(kFailure, "document " + word + " has no swatch list");
  return list;
}

// Follows the same order as FindSwatchWord: the name wins, quotes rule out a number, and an
// invalid UID means not found.
UID FindInkWord(IInkList& list, const LineWord& word) {
  const UID named = list.FindInkByName(RvString(word, RvString::kNoTranslate)).GetUID();
  if (named.IsValid() || word.quoted) return named;
  UID uid;
  if (!ParseUID(word, uid)) return kInvalidUID;
  // Goes through the inks one by one to make sure that the UID is an ink of this list; in an empty
  // list no number matches.
  for (int32 i = 0; i < list.CountInks(); ++i)
    if (list.GetNthInk(i).GetUID() == uid) return uid;
  return kInvalidUID;
}

// Checks one color value against the range of its space. The index matters only for lab, where the
// first value has another range than the other two. out is written only when the value is
// accepted.
bool ParseComponent(const std::string& word, int32 space, size_t index, double& out, LineOutcome& failure) {
  // The range from 0 to 100 is the default, which cmyk, mixed inks and the L of lab keep.
  double low = 0, high = 100;
  const char* range = nullptr;
  switch (space) {
    case kRGBColorSpace: high = 255, range = "an rgb value is a number from 0 to 255"; break;
    case kCMYKColorSpace: range = "a cmyk value is a number from 0 to 100"; break;
    case kMixedInkColorSpace: range = "a mix percentage is a number from 0 to 100"; break;
    case kLABColorSpace:
      // Index 0 is L and stays at 0 to 100; a and b take -128 to 127, so -20 is refused as L but
      // accepted as a.
      if (index > 0) low = -128, high = 127;
      range = "a lab value is L from 0 to 100, a and b from -128 to 127";
      break;
    // With low above high no number can pass, so a space without a case here always ends in the
    // failure below, with this text.
    default: range = "the space takes no values"; low = 1, high = 0; break;
  }
  double value = 0;
  // Both ends are included: 255 is a valid rgb value and 255.5 is not.
  if (ParseReal(word, value) && value >= low && value <= high) {
    out = value;
    return true;
  }
  // The word is added to the range text, as in "a cmyk value is a number from 0 to 100: 120".
  // Every case sets range, the default too, so it is not null here; a new case has to set it as
  // well.
  failure = LineOutcome::Failed(kFailure, std::string(range) + ": " + word);
  return false;
}

// Reads a tint in percent, with -1 standing for no tint where the caller allows that.
bool ParseTint(const std::string& word, bool noneAllowed, double& out, LineOutcome& failure) {
  double value = 0;
  // This is the only way to get -1: a typed "-1" fails the range test below. Where none is not
  // allowed, the word goes on to ParseReal and is refused as no number.
  if (noneAllowed && word == "none") {
    out = -1;
    return true;
  }
  // 0 is a tint of its own and differs from none, so callers must compare with -1 and not test for
  // zero.
  if (ParseReal(word, value) && value >= 0 && value <= 100) {
    out = value;
    return true;
  }
  // The message offers "none" only where it would have been accepted.
  failure = LineOutcome::Failed(kFailure, std::string("a tint is a number from 0 to 100") +
                                              (noneAllowed ? ", or none" : "") + ": " + word);
  return false;
}

// Writes a name as one word of a line: bare if it can stand so, otherwise in double quotes. Dark
// Red becomes "Dark Red", and an empty name becomes "" so that it still counts as a word.
std::string WordOf(const std::string& name) {
  if (!name.empty() && name.find_first_of(" \t\r\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (char c : name) {
    // Inside the quotes a quote or backslash gets a backslash before it, so a"b is written "a\"b".
    // A backslash alone does not call for quotes, so a\b is returned unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Hex(uint32 value) {
  // The longest text is 0xffffffff, 10 characters and the terminating null, which fits.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// The span points into the table, which lives as long as the program, so callers may keep it and
// need not free anything.
std::span<const SessionLine> SessionLines() { return kSessionLines; }

// Looks for the exact name, case included, with no abbreviations: "Save" or "sav" gives nullptr,
// which the caller must test for. The pointer leads into the table and stays valid.
const SessionLine* FindSessionLine(const std::string& name) {
  // The first match wins, so a second row with the same name would never be reached, though the
  // help would still list it.
  for (const SessionLine& line : kSessionLines)
    if (name == line.name) return &line;
  return nullptr;
}

// Prints the rows in table order, so the place of a row decides where it stands in the help.
void PrintSessionLines(std::FILE* out) {
  for (const SessionLine& line : kSessionLines) {
    // The space is added only when there are arguments, so "list" has no trailing one. A row
    // without arguments must hold "" and not a null pointer, since the first character is read
    // here.
    const std::string head = std::string(line.name) + (*line.arguments ? " " : "") + line.arguments;
    // Short heads are padded to 26 characters so that the summaries line up: "save N" gets 20
    // spaces. A longer head, such as the 32 characters of the watermark row, is not cut but pushes
    // its summary to the right.
    std::fprintf(out, "  %-26s  %s\n", head.c_str(), line.summary);
  }
  // This text is itself the format string, so a percent sign added to it must be doubled; the
  // summaries above go through %s and may hold one as it is. For the signals it names, 128 plus
  // the number means 130 after SIGINT, for example.
  std::fprintf(out,
               "\nA modified document is asked about when it is closed (close, closeall, or the end of the lines):\n"
               "--answer 1 saves it (\"saved: PATH\"), --answer 2 (Don't Save) discards its changes, 3 cancels. With\n"
               "no answer queued and no terminal it is kept for recovery (\"doc N: kept for recovery\" on stderr)\n"
               "and the next session recovers it; so is one whose close at the end is cancelled or cannot save,\n"
               "and the session then exits 1. SIGINT, SIGTERM and SIGHUP end a session keeping every modified\n"
               "document for recovery, with status 128 + the signal's number.\n");
}

}  // namespace vlapp
