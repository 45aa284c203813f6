// The lines a session script understands: one table (SessionLines.cpp), one function
// per line. A new area adds its functions in a file of its own and one row per line to
// the table.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "Session.h"
#include "vellora/IDType.h"
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class AttributeBossList;
class IDataBase;
class IInkList;
class IDocument;
class IRvUnknown;
class ISwatchList;
class UIDList;

namespace vlapp {

// The words after the line's name.
using LineWords = std::vector<LineWord>;
using LineFunction = LineOutcome (*)(Session& session, const LineWords& words);

// The word that names the session, where lines take a document's number.
constexpr const char* kSessionWord = "app";

// Lines that take lists of names take any number of words.
constexpr int kAnyWords = 1 << 30;

struct SessionLine {
  const char* name;
  const char* arguments;  // the usage after the name, "" for none
  int minWords;           // how many words may follow the name
  int maxWords;           // kAnyWords: as many as a line gives
  const char* summary;
  LineFunction run;
};

// Numbers and UIDs as lines write them: the whole word, nothing after it. Reals are
// finite; integers are decimal or 0xHEX; a UID is non-zero, 0xHEX or decimal.
bool ParseReal(const std::string& word, double& out);
bool ParseInt32(const std::string& word, int32& out);
bool ParseUID(const std::string& word, UID& out);
// A swatch of the list, or an ink of the ink list, by its name; a word not in quotes that
// names none may give the UID (0x…) of one the list holds. kInvalidUID when none is named.
UID FindSwatchWord(ISwatchList& list, const LineWord& word);
UID FindInkWord(IInkList& list, const LineWord& word);
// The swatch list of the document a line's word names, with the document's database in
// db; nil with a failure to answer when there is no such document or it has no list.
InterfacePtr<ISwatchList> ResolveSwatchList(const Session& session, const std::string& word, IDataBase*& db,
                                            LineOutcome& failure);

// A color value's component as lines write it (RGB 0 to 255, CMYK and mixed-ink
// percentages 0 to 100, LAB L 0 to 100 and a, b -128 to 127), index counting from 0;
// false with a failure that gives the range.
bool ParseComponent(const std::string& word, int32 space, size_t index, double& out, LineOutcome& failure);
// A tint in percent, 0 to 100; with noneAllowed also "none" (answered as -1).
bool ParseTint(const std::string& word, bool noneAllowed, double& out, LineOutcome& failure);

// UIDs and IDs as the session prints them: 0x and lower-case hex.
std::string Hex(uint32 value);
inline std::string Hex(UID uid) { return Hex(uid.Get()); }

std::span<const SessionLine> SessionLines();
const SessionLine* FindSessionLine(const std::string& name);
// "  NAME ARGUMENTS  SUMMARY" for every line, then how a modified document's close is
// answered.
void PrintSessionLines(std::FILE* out);

// ---- books (SessionBookLines.cpp)
LineOutcome RunBookLine(Session& session, const LineWords& words);

// ---- the swatch facade and recorded user actions (SessionFacadeLines.cpp)
LineOutcome RunRecordLine(Session& session, const LineWords& words);
LineOutcome RunSwatchUnusedLine(Session& session, const LineWords& words);
// The facade's answers about the swatch as key: value lines.
void PrintFacadeQueryLines(IDataBase* db, UID swatch);
// "swatch N new NAME mix INK PCT... [group=G]" (SessionFacadeMixedInkLines.cpp).
LineOutcome RunNewMixedInkSwatchLine(ISwatchList& list, IDataBase* db, const LineWords& words);
// ---- the facade's file lines (SessionFacadeFileLines.cpp)
LineOutcome RunSwatchSaveLine(Session& session, const LineWords& words);
LineOutcome RunSwatchAddUnnamedLine(Session& session, const LineWords& words);
// ---- documents (SessionDocumentLines.cpp)
LineOutcome RunNewLine(Session& session, const LineWords& words);
LineOutcome RunOpenLine(Session& session, const LineWords& words);
LineOutcome RunSaveLine(Session& session, const LineWords& words);
LineOutcome RunSaveAsLine(Session& session, const LineWords& words);
LineOutcome RunSaveCopyLine(Session& session, const LineWords& words);
LineOutcome RunCloseLine(Session& session, const LineWords& words);
LineOutcome RunCloseAllLine(Session& session, const LineWords& words);
LineOutcome RunListLine(Session& session, const LineWords& words);
LineOutcome RunRecentLine(Session& session, const LineWords& words);
// ---- windows and reverting (SessionWindowLines.cpp)
LineOutcome RunFrontLine(Session& session, const LineWords& words);
LineOutcome RunRevertLine(Session& session, const LineWords& words);

// ---- mini-save, recovery data and undo (SessionChangeLines.cpp)
LineOutcome RunMiniSaveLine(Session& session, const LineWords& words);
LineOutcome RunRecoverySaveLine(Session& session, const LineWords& words);
LineOutcome RunUndoLine(Session& session, const LineWords& words);
LineOutcome RunRedoLine(Session& session, const LineWords& words);

// ---- pages and document data (SessionLayoutLines.cpp)
LineOutcome RunWatermarkLine(Session& session, const LineWords& words);
LineOutcome RunShowWatermarkLine(Session& session, const LineWords& words);
LineOutcome RunRenderLine(Session& session, const LineWords& words);
LineOutcome RunBlackBoxLine(Session& session, const LineWords& words);

// ---- page items, copies and the scrap (SessionScrapLines.cpp)
LineOutcome RunItemLine(Session& session, const LineWords& words);
LineOutcome RunObjectLine(Session& session, const LineWords& words);
LineOutcome RunScrapLine(Session& session, const LineWords& words);
// ---- the outside clipboard (SessionClipboardLines.cpp)
LineOutcome RunClipboardLine(Session& session, const LineWords& words);

// ---- copy, paste, duplicate and clear, and layers (SessionItemCopyLines.cpp)
LineOutcome RunItemClipboardLine(Session& session, IDocument* document, const LineWords& words);
LineOutcome RunLayerLine(Session& session, const LineWords& words);

// ---- display overrides (SessionRenderingLines.cpp)
LineOutcome RunOverrideLine(Session& session, const LineWords& words);
LineOutcome RunDefaultsLine(Session& session, const LineWords& words);
// "item N apply …" and "item N attrs …", called by the item line.
LineOutcome RunItemPaintLine(IDocument* document, const LineWords& words);
// Page items' paint through the apply path, text frames, the selection and paint swaps.
LineOutcome RunItemApplyLine(IDocument* document, const LineWords& words);
LineOutcome RunItemAttrsLine(IDocument* document, const LineWords& words);
LineOutcome RunItemTextLine(IDocument* document, const LineWords& words);
// A swatch of the database's list by its name or UID; TARGET SWATCH [tint=T] from the
// word `first` on; an attribute list's paint per target.
UID FindSwatch(IDataBase* db, const std::string& word);
bool ParsePaint(IDataBase* db, const LineWords& words, size_t first, int32& target, UID& swatch, double& tint,
                LineOutcome& failure);
void PrintPaint(const AttributeBossList& list);

// ---- colors, inks and UI colors (SessionColorLines.cpp)
LineOutcome RunSwatchLine(Session& session, const LineWords& words);
// "swatch N delete …" and "swatch N usage" (SessionSwatchDeleteLines.cpp).
LineOutcome RunSwatchDeleteLine(Session& session, const LineWords& words);
LineOutcome RunSwatchMergeLine(Session& session, const LineWords& words);
LineOutcome RunSwatchUsageLine(Session& session, const LineWords& words);
LineOutcome RunInkLine(Session& session, const LineWords& words);
LineOutcome RunUIColorLine(Session& session, const LineWords& words);
// A swatch and an ink as "swatch N list" and "ink N list" print them, without the end
// of the line.
std::string SwatchListText(IDataBase* db, UID swatch);
std::string InkListText(IDataBase* db, UID ink);
// A color value as lines write it: "rgb 0 128 255", a mixed ink's percentages after the
// names of its inks ("mix Gold 40 Blue 20").
std::string ColorValueText(IDataBase* db, int32 space, const Q7Vector<RvReal>& values, const UIDList* inks);
// A name as a line would take it: in quotes when it holds white space or quotes, or is
// empty.
std::string WordOf(const std::string& name);
// "swatch N show|convert|chip …" and "color N convert …" (SessionSwatchUtilsLines.cpp).
LineOutcome RunSwatchUtilsLine(Session& session, const LineWords& words);
LineOutcome RunColorConvertLine(Session& session, const LineWords& words);
// "swatch N lock …", "item N locked …" and a swatch's lock count (SessionSwatchLockLines.cpp).
LineOutcome RunSwatchLockLine(Session& session, const LineWords& words);
LineOutcome RunItemLockedLine(IDocument* document, const LineWords& words);
// "swatch N repair VERSION": the phase-2 repairs as for content of VERSION (SessionRepairLines.cpp).
LineOutcome RunSwatchRepairLine(Session& session, const LineWords& words);
std::string LockCountText(IDataBase* db, UID swatch);
// "item N lockrefs add|release UID" and "item N unlockunused UID…" (SessionLockRefLines.cpp).
LineOutcome RunItemLockRefsLine(IDocument* document, const LineWords& words);
// The mixed inks of a document's list, named, before a deletion with a replacement; after
// it, "converted: NAME -> P% of BASE" for each that became a tint.
struct MixedInkName {
  UID uid;
  std::string name;
};
std::vector<MixedInkName> CollectMixedInks(IDataBase* db);
void PrintConvertedTints(IDataBase* db, const std::vector<MixedInkName>& before);
// "swatch N uniquename|valuename …" and "colorbook find NAME" (SessionSwatchNameLines.cpp).
LineOutcome RunSwatchNameLine(Session& session, const LineWords& words);
LineOutcome RunSwatchRefsLine(Session& session, const LineWords& words);
LineOutcome RunSwatchReferrersLine(Session& session, const LineWords& words);
LineOutcome RunInkUseLine(Session& session, const LineWords& words);
// A swatch of the database as lines print it: its name, "(unnamed) 0xUID" without one,
// "none" for no swatch.
std::string SwatchNameOf(IDataBase* db, UID uid);
// "swatch N change NAME… KEY=VALUE…" (SessionSwatchChangeLines.cpp).
LineOutcome RunSwatchChangeLine(Session& session, const LineWords& words);
LineOutcome RunColorBookLine(Session& session, const LineWords& words);
// "swatch N equal|localcopy …" and the display name and tool tip lines of "swatch N show"
// (SessionSwatchRenderingLines.cpp).
LineOutcome RunSwatchRenderingLine(Session& session, const LineWords& words);
LineOutcome RunSwatchCopyLine(Session& session, const LineWords& words);
LineOutcome RunSwatchTransferLine(Session& session, const LineWords& words);
// "swatch N new|tint|forink|book …" through the swatch utilities (SessionSwatchCreateLines.cpp).
LineOutcome RunSwatchCreateLine(IRvUnknown* owner, ISwatchList& list, IDataBase* db, const LineWords& words);
LineOutcome RunSwatchMatchLine(Session& session, const LineWords& words);
// "swatch|ink|uicolor N ref … to M [lookup]" and "setting …" (SessionReferenceLines.cpp).
LineOutcome RunSwatchRefLine(Session& session, const LineWords& words);
LineOutcome RunInkRefLine(Session& session, const LineWords& words);
LineOutcome RunUIColorRefLine(Session& session, const LineWords& words);
LineOutcome RunSettingLine(Session& session, const LineWords& words);
std::string RenderingNameLines(IDataBase* db, UID swatch);

// "mixedink N new|show|change …" (SessionMixedInkLines.cpp).
LineOutcome RunMixedInkLine(Session& session, const LineWords& words);
// "swatch N load|replaceinks|toprocess …", "swatch app libraries" and "mixedink N
// replaceinks …" (SessionPrivateSwatchLines.cpp).
LineOutcome RunSwatchPrivateLine(Session& session, const LineWords& words);
LineOutcome RunMixedInkReplaceLine(Session& session, const LineWords& words);
// ---- pasted paints as swatches (SessionPaintLines.cpp)
LineOutcome RunPaintLine(Session& session, const LineWords& words);

// ---- color management (SessionProfileLines.cpp)
LineOutcome RunColorLine(Session& session, const LineWords& words);
// "color settings …" and "swatch N convertcheck|convertvalues …" (SessionConversionLines.cpp).
LineOutcome RunColorSettingsLine(Session& session, const LineWords& words);
LineOutcome RunSwatchConversionLine(Session& session, const LineWords& words);

// ---- unit settings (SessionUnitsLines.cpp)
LineOutcome RunUnitsLine(Session& session, const LineWords& words);

// ---- the process (SessionProcessLines.cpp)
LineOutcome RunWaitLine(Session& session, const LineWords& words);
LineOutcome RunCrashLine(Session& session, const LineWords& words);
LineOutcome RunHelpLine(Session& session, const LineWords& words);

}  // namespace vlapp
