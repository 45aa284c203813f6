// Session lines of the apply path: swatches applied to page items, text ranges or the
// selection with the plug-in's hooks, text frames and their stories, the selection, and
// the exchange of a page item's fill and stroke.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IApplyAttrCmdOptions.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IStoryList.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGraphicAttributeSuite.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IHierarchy.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/INewStoryCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObjectUI.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextAttrSummary.h"
#include "vellora/ITextFrame.h"
#include "vellora/ITextModel.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/InterfacePtr.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/Render.h"

namespace vlapp {
namespace {

// Carries out the item lines that apply swatches, print attributes, make text frames, select items
// and exchange paints. RunItemApplyLine goes one of three ways: to the selection, to a range of a
// story, or to a single page item. Paints and frames change through commands, and a line that
// needs several puts them in one command sequence, which has to be ended on failure too, so errors
// are gathered in a result variable. InstantiateAs gives an empty pointer for a null database and
// for a UID that is invalid or not in the database, so callers test only the pointer.
template <class I>
InterfacePtr<I> InstantiateAs(IDataBase* db, UID uid, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<I*>(db->Instantiate(uid, iid)) : nullptr);
}

// A "text=FROM:LEN" word.
bool ParseRange(const std::string& word, int32& from, int32& length) {
  if (word.rfind("text=", 0) != 0) return false;
  const size_t colon = word.find(':');
  // For text=10:5 the colon is at 7, so FROM is the two characters from 5 on and LEN is what
  // follows the colon. The upper end is not tested here; callers compare the range with the
  // story's length. On false the two numbers may already have been written.
  return colon != std::string::npos && ParseInt32(word.substr(5, colon - 5), from) &&
         ParseInt32(word.substr(colon + 1), length) && from >= 0 && length > 0;
}

// The story a frame (or a story's own UID) names.
InterfacePtr<ITextModel> QueryStory(IDataBase* db, UID uid) {
  // A UID without a frame interface is tried as the story itself, so a line may name either. If
  // that fails too, the pointer is empty.
  InterfacePtr<ITextFrame> frame(InstantiateAs<ITextFrame>(db, uid));
  return InstantiateAs<ITextModel>(db, frame ? frame->GetStory() : uid);
}

// Serves both a malformed word and a range past the end, which is why the message gives the
// story's length as well as the form.
LineOutcome RangeFailure(const std::string& word, const ITextModel* model) {
  return LineOutcome::Failed(kFailure, word + " is outside the story's " + std::to_string(model->GetLength()) +
                                           " characters; text=FROM:LEN with LEN above 0");
}

ISelection* ActiveSelection() {
  Utils<ISelectionUtils> utils;
  return utils ? utils->GetActiveSelection() : nullptr;
}

// The one swatch the selection's paint of a target names, kInvalidUID for none or several.
UID SelectionSwatch(ISelection* selection, int32 target) {
  InterfacePtr<IGraphicAttributeSuite> suite(selection, kGraphicAttributeSuiteIID);
  // Only a count of exactly one makes the value at index 0 stand for the whole selection.
  if (!suite || suite->CountValues(kItemColorAttrBoss[target]) != 1) return kInvalidUID;
  InterfacePtr<IUIDAttrData> color(static_cast<IUIDAttrData*>(suite->QueryValue(0, kItemColorAttrBoss[target], kUIDAttrDataIID)));
  return color ? color->GetUID() : kInvalidUID;
}

// Accepts a null command, so callers can pass on what they created without a test of their own.
LineOutcome Processed(ICommand* cmd, const std::string& what) {
  if (!cmd) return LineOutcome::Failed(kFailure, what + ": the command is not available");
  if (CmdUtils::ProcessCommand(cmd) != kSuccess) return LineOutcome::FromGlobalError(what);
  return LineOutcome::Done();
}

// The swatch to the selection as the user applies it: the color with its clean-up, then
// the tint the swatch's rule decides, then a tint the line gives.
LineOutcome ApplyToSelection(IDataBase* db, int32 target, UID swatch, RvReal tint) {
  ISelection* selection = ActiveSelection();
  if (!selection || selection->IsEmpty()) return LineOutcome::Failed(kFailure, "nothing is selected");
  if (selection->GetDataBase() != db) return LineOutcome::Failed(kFailure, "the selection is in another document");
  // Items have a third target, text has not, so a target of 2 is refused before anything is
  // applied.
  if (selection->IsTextSelection() && target > 1) return LineOutcome::Failed(kFailure, "text has paint targets 0 and 1");
  // Has to be read before the color is applied, because afterwards the selection names the new
  // swatch. GetApplyTint is given the earlier one.
  const UID previous = SelectionSwatch(selection, target);
  InterfacePtr<IUIDAttrData> color(::CreateObject<IUIDAttrData>(kItemColorAttrBoss[target], kUIDAttrDataIID));
  Utils<IPaintAttributeUtils> utils;
  if (!color || !utils) return LineOutcome::Failed(kFailure, "the paint attributes are not available");
  color->SetUID(swatch);
  // From here on the function does not return before the sequence is ended; each failure only sets
  // result.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Apply Swatch", RvString::kNoTranslate));
  ErrorCode result = kSuccess;
  // Text is left to the utility's own selection call. For items the command is made here, because
  // the run-after-apply option has to be set on it before it is processed.
  if (selection->IsTextSelection()) {
    result = utils->ApplyToSelection(color.get(), *selection);
  } else {
    InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(color.get(), selection->GetItems(), kTrue, kFalse));
    InterfacePtr<IApplyAttrCmdOptions> options(cmd, kApplyAttrCmdOptionsIID);
    if (options) options->SetRunAfterApply(kTrue);
    result = cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
  }
  // The swatch's rule runs only if the color was applied, and before the tint of the line, so that
  // a tint given on the line has the last word. The value returned is not used.
  if (result == kSuccess)
    if (InterfacePtr<IRenderingObjectUI> ui(InstantiateAs<IRenderingObjectUI>(db, swatch)); ui)
      ui->GetApplyTint(previous, target, kTrue);
  // A tint below 0 means that the line gave none; 0 is a real tint and is applied.
  if (result == kSuccess && tint >= 0) {
    InterfacePtr<IRealAttrData> value(::CreateObject<IRealAttrData>(kItemTintAttrBoss[target]));
    if (value) value->SetValue(tint);
    result = value ? utils->ApplyToSelection(value.get(), *selection) : kFailure;
  }
  // Ended after a failure too. An error at the end overrules an earlier success, so the line does
  // not report a change that was not completed.
  if (sequence && CmdUtils::EndCommandSequence(sequence) != kSuccess) result = kFailure;
  return result == kSuccess ? LineOutcome::Done() : LineOutcome::FromGlobalError("not applied");
}

LineOutcome ApplyToText(IDataBase* db, UID uid, const std::string& rangeWord, int32 target, UID swatch, RvReal tint) {
  InterfacePtr<ITextModel> model(QueryStory(db, uid));
  if (!model) return LineOutcome::Failed(kFailure, Hex(uid) + " is no text frame or story");
  if (target > 1) return LineOutcome::Failed(kFailure, "text has paint targets 0 and 1");
  int32 from = 0, length = 0;
  // Written as a subtraction so that FROM plus LEN cannot overflow. In a story of 20 characters
  // text=15:5 passes, since 15 is not above 15, and text=16:5 is refused.
  if (!ParseRange(rangeWord, from, length) || from > model->GetLength() - length) return RangeFailure(rangeWord, model.get());
  InterfacePtr<IUIDAttrData> color(::CreateObject<IUIDAttrData>(kTextColorAttrBoss[target], kUIDAttrDataIID));
  InterfacePtr<IRealAttrData> value(::CreateObject<IRealAttrData>(kTextTintAttrBoss[target]));
  Utils<ITextAttrCmdUtils> text;
  if (!color || !value || !text) return LineOutcome::Failed(kFailure, "the text attributes are not available");
  color->SetUID(swatch);
  // Color and tint travel in one list and so in one command, which needs no sequence around it.
  auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
  list->ApplyAttribute(color.get(), kInvalidClass);
  // Without a tint on the line the list holds the color alone.
  if (tint >= 0) {
    value->SetValue(tint);
    list->ApplyAttribute(value.get(), kInvalidClass);
  }
  InterfacePtr<ICommand> cmd(text->CreateApplyTextAttrListCmd(model.get(), from, length, kTextAttrCmdDataIID, list));
  return Processed(cmd.get(), "not applied");
}

// Per target of the range: its swatch, tint and flag, "mixed" where the range has
// several values and "none" where it has none.
void PrintTextPaint(const ITextModel* model, int32 from, int32 length) {
  InterfacePtr<ITextAttrSummary> summary(::CreateObject<ITextAttrSummary>(kTextAttrSummaryBoss));
  if (!summary) return;
  summary->Summarize(model, from, length);
  for (int32 t = 0; t < kTextPaintTargetCount; ++t) {
    std::string swatch = "none", tint = "none", flag = "none";
    // The query for value 0 may still find something when there are several values. The later test
    // for "none" keeps that one value from replacing "mixed"; tint and flag are handled in the
    // same way.
    if (summary->CountValues(kTextColorAttrBoss[t]) > 1) swatch = "mixed";
    if (InterfacePtr<IUIDAttrData> c(static_cast<IUIDAttrData*>(summary->QueryValue(0, kTextColorAttrBoss[t], kUIDAttrDataIID)));
        c && swatch == "none")
      swatch = Hex(c->GetUID());
    if (summary->CountValues(kTextTintAttrBoss[t]) > 1) tint = "mixed";
    // A negative tint is printed as "none", like a missing one.
    if (InterfacePtr<IRealAttrData> v(static_cast<IRealAttrData*>(summary->QueryValue(0, kTextTintAttrBoss[t], kRealAttrDataIID)));
        v && tint == "none" && v->GetValue() >= 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", v->GetValue());
      tint = text;
    }
    if (summary->CountValues(kTextFlagAttrBoss[t]) > 1) flag = "mixed";
    if (InterfacePtr<IBoolAttrData> f(static_cast<IBoolAttrData*>(summary->QueryValue(0, kTextFlagAttrBoss[t], kBoolAttrDataIID)));
        f && flag == "none")
      flag = f->GetValue() ? "1" : "0";
    std::printf("text %d swatch: %s tint: %s flag: %s\n", t, swatch.c_str(), tint.c_str(), flag.c_str());
  }
}

LineOutcome NewText(IDataBase* db, const LineWords& words) {
  const std::string usage = "item N new text PAGE X Y W H TEXT";
  if (words.size() < 9) return LineOutcome::Failed(kFailure, usage);
  double page = 0, x = 0, y = 0, w = 0, h = 0;
  // A fraction is refused because it differs from its whole part: 2.5 becomes 2.
  if (!ParseReal(words[3], page) || page < 1 || page != static_cast<int32>(page))
    return LineOutcome::Failed(kFailure, "PAGE counts from 1: " + words[3]);
  // Asking for not above 0, instead of 0 or less, also refuses a width or height that is not a
  // number.
  if (!ParseReal(words[4], x) || !ParseReal(words[5], y) || !ParseReal(words[6], w) || !ParseReal(words[7], h) ||
      !(w > 0) || !(h > 0))
    return LineOutcome::Failed(kFailure, "X Y W H are points, W and H above 0");
  std::string text = words[8];
  // Text without quotes arrives as several words, which are joined again with one space each:
  // Hello big world takes words 8, 9 and 10.
  for (size_t i = 9; i < words.size(); ++i) text += " " + words[i];
  vlhost::PageLocation where;
  // The line counts pages from 1 and FindPage from 0, so page 1 is looked up as 0.
  if (!vlhost::FindPage(db, static_cast<int32>(page) - 1, where))
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page " + words[3]);
  InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(db, where.spread.GetUID(), kSpreadIID));
  // Takes the spread's last layer. The page and the layer are found before the sequence begins, so
  // these failures can return at once.
  InterfacePtr<IHierarchy> layer(spread ? spread->QueryLayer(spread->GetNumLayers() - 1) : nullptr);
  if (!layer) return LineOutcome::Failed(kFailure, "the page's spread has no layer for items");
  // The frame and its story are one step.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("New Text Frame", RvString::kNoTranslate));
  InterfacePtr<ICommand> frameCmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
  InterfacePtr<INewPageItemCmdData> frameData(frameCmd, kNewPageItemCmdDataIID);
  InterfacePtr<ICommand> storyCmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
  InterfacePtr<INewStoryCmdData> storyData(storyCmd, kNewStoryCmdDataIID);
  ErrorCode result = kFailure;
  // Both commands must exist before the first one runs, so that no frame is made when its story
  // could not be.
  if (frameData && storyData) {
    // X and Y count from the page's top left corner: with the page's left edge at 100, an X of 20
    // puts the frame at 120.
    const RvPoint origin(where.bounds.Left() + x, where.bounds.Top() + y);
    frameData->Set(db, kTextFrameBoss, {origin, origin + RvPoint(w, h)}, ::GetUID(layer.get()));
    result = CmdUtils::ProcessCommand(frameCmd.get());
    if (result == kSuccess) {
      storyData->SetText(RvString(text, RvString::kNoTranslate));
      // The frame's UID is known only after its command has run, so the story command gets its
      // item list here and not when it is created.
      storyCmd->SetItemList(*frameCmd->GetItemList());
      result = CmdUtils::ProcessCommand(storyCmd.get());
    }
  }
  if (sequence && CmdUtils::EndCommandSequence(sequence) != kSuccess) result = kFailure;
  if (result != kSuccess) return LineOutcome::FromGlobalError("no text frame was made");
  // After processing, the first command's item list holds the frame and the second one's the
  // story.
  std::printf("item %s: text story %s\n", Hex(frameCmd->GetItemList()->First()).c_str(),
              Hex(storyCmd->GetItemList()->First()).c_str());
  return LineOutcome::Done();
}

LineOutcome Select(IDataBase* db, const LineWords& words) {
  ISelection* selection = ActiveSelection();
  if (!selection) return LineOutcome::Failed(kFailure, "the session keeps no selection");
  UIDList items(db);
  for (size_t i = 2; i < words.size(); ++i) {
    UID uid;
    if (!ParseUID(words[i], uid)) return LineOutcome::Failed(kFailure, "item N select UID...");
    // Each UID is checked before SelectItems is called, so one bad word leaves the selection as it
    // was.
    if (!InstantiateAs<IItemAttributeList>(db, uid))
      return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + words[i]);
    // A repeated UID is taken once: 0x10 0x10 0x12 selects two items.
    if (!items.Contains(uid)) items.Append(uid);
  }
  if (items.IsEmpty()) return LineOutcome::Failed(kFailure, "item N select UID...");
  selection->SelectItems(items);
  std::printf("selected: %d item%s\n", items.Length(), items.Length() == 1 ? "" : "s");
  return LineOutcome::Done();
}

LineOutcome SwapPaint(IDataBase* db, const LineWords& words) {
  UID item;
  if (words.size() != 3 || !ParseUID(words[2], item)) return LineOutcome::Failed(kFailure, "item N swappaint UID");
  // Asks for the attribute list and not just for a valid UID, because other objects of the
  // document have UIDs too.
  if (!InstantiateAs<IItemAttributeList>(db, item))
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + words[2]);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSwapPaintCmdBoss));
  if (cmd) cmd->SetItemList(UIDList(db, item));
  return Processed(cmd.get(), "the paints were not exchanged");
}

}  // namespace

LineOutcome RunItemApplyLine(IDocument* document, const LineWords& words) {
  IDataBase* db = GetDataBase(document);
  const std::string usage = "item N apply UID|selection TARGET SWATCH [tint=T] [text=FROM:LEN], TARGET 0, 1 or 2";
  if (words.size() < 5) return LineOutcome::Failed(kFailure, usage);
  // text=FROM:LEN may stand anywhere after the swatch.
  LineWords paint;
  std::string rangeWord;
  for (size_t i = 0; i < words.size(); ++i) {
    // The first five words have fixed places, so a swatch whose name starts with text= is not
    // taken for a range. For 1 apply 0x20 0 Red text=0:5 tint=50 the range is taken out, and paint
    // keeps six words with the tint at index 5. Only the first range word is removed.
    if (i >= 5 && words[i].rfind("text=", 0) == 0 && rangeWord.empty())
      rangeWord = words[i];
    else
      paint.push_back(words[i]);
  }
  if (paint.size() < 5 || paint.size() > 6) return LineOutcome::Failed(kFailure, usage);
  int32 target = 0;
  UID swatch;
  double tint = -1;
  LineOutcome failure;
  // Parsing starts at word 3, the target. A tint that stays below 0 means none in all three ways
  // that follow.
  if (!ParsePaint(db, paint, 3, target, swatch, tint, failure)) return failure;
  if (words[2] == "selection") {
    if (!rangeWord.empty()) {
      // The range of the one selected text frame's story becomes the selection.
      ISelection* selection = ActiveSelection();
      // With no selection, or with more or fewer than one item, the model stays empty and the line
      // is refused.
      InterfacePtr<ITextModel> model(selection && selection->GetItems().Length() == 1
                                         ? QueryStory(db, selection->GetItems().First())
                                         : InterfacePtr<ITextModel>());
      if (!model) return LineOutcome::Failed(kFailure, "text= needs one selected text frame");
      int32 from = 0, length = 0;
      if (!ParseRange(rangeWord, from, length) || from > model->GetLength() - length)
        return RangeFailure(rangeWord, model.get());
      // ApplyToSelection asks for the active selection again, so it finds the text range set here
      // and takes its text branch.
      selection->SelectText(UIDRef(db, ::GetUID(model.get())), from, length);
    }
    return ApplyToSelection(db, target, swatch, tint);
  }
  UID item;
  if (!ParseUID(words[2], item)) return LineOutcome::Failed(kFailure, usage);
  if (!rangeWord.empty()) return ApplyToText(db, item, rangeWord, target, swatch, tint);
  // Checked before the sequence begins, so a UID that is no page item is refused without an empty
  // step.
  if (!InstantiateAs<IItemAttributeList>(db, item))
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + words[2]);
  // The swatch, then the tint when the line gives one, as a user picks them: one step,
  // each through the apply path, so that the tint's hooks see the swatch applied.
  InterfacePtr<IUIDAttrData> color(::CreateObject<IUIDAttrData>(kItemColorAttrBoss[target], kUIDAttrDataIID));
  InterfacePtr<IRealAttrData> value(::CreateObject<IRealAttrData>(kItemTintAttrBoss[target]));
  Utils<IPaintAttributeUtils> utils;
  if (!color || !value || !utils) return LineOutcome::Failed(kFailure, "the paint attributes are not available");
  color->SetUID(swatch);
  value->SetValue(tint);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Apply Attributes", RvString::kNoTranslate));
  ErrorCode result = kFailure;
  // The color comes first and the tint second. The loop stops before the tint when the line gave
  // none, and result then still holds the outcome of the color.
  for (const IRvUnknown* attr : {static_cast<IRvUnknown*>(color.get()), static_cast<IRvUnknown*>(value.get())}) {
    if (attr == value.get() && tint < 0) break;
    InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(attr, UIDList(db, item), kTrue, kFalse));
    result = cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
    // A tint is not applied on top of a color that failed.
    if (result != kSuccess) break;
  }
  if (sequence && CmdUtils::EndCommandSequence(sequence) != kSuccess) result = kFailure;
  return result == kSuccess ? LineOutcome::Done() : LineOutcome::FromGlobalError("not applied");
}

LineOutcome RunItemAttrsLine(IDocument* document, const LineWords& words) {
  IDataBase* db = GetDataBase(document);
  UID item;
  if ((words.size() != 3 && words.size() != 4) || !ParseUID(words[2], item))
    return LineOutcome::Failed(kFailure, "item N attrs UID [text=FROM:LEN]");
  if (words.size() == 4) {
    InterfacePtr<ITextModel> model(QueryStory(db, item));
    if (!model) return LineOutcome::Failed(kFailure, words[2] + " is no text frame or story");
    int32 from = 0, length = 0;
    // The same bound as in ApplyToText, so a range that can be printed is also one that can be
    // painted.
    if (!ParseRange(words[3], from, length) || from > model->GetLength() - length) return RangeFailure(words[3], model.get());
    PrintTextPaint(model.get(), from, length);
    return LineOutcome::Done();
  }
  InterfacePtr<IItemAttributeList> list(InstantiateAs<IItemAttributeList>(db, item));
  if (!list) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + words[2]);
  PrintPaint(list->GetAttributes());
  // Either attribute may be absent from the item, which prints "none" and is no failure.
  InterfacePtr<IRealAttrData> real(static_cast<IRealAttrData*>(list->QueryAttribute(kItemRealAttr0Boss, kRealAttrDataIID)));
  InterfacePtr<IInt32AttrData> int32Value(static_cast<IInt32AttrData*>(list->QueryAttribute(kItemInt32Attr0Boss, kInt32AttrDataIID)));
  std::string realText = "none";
  if (real) {
    char text[32];
    // Fifteen significant digits show small differences that the two decimals of a text tint would
    // hide.
    std::snprintf(text, sizeof text, "%.15g", real->GetValue());
    realText = text;
  }
  std::printf("target 0 values: real: %s int32: %s\n", realText.c_str(),
              int32Value ? std::to_string(int32Value->GetValue()).c_str() : "none");
  return LineOutcome::Done();
}

// Any second word but "new" and "select" runs SwapPaint, so the caller has to send only lines
// meant for these three.
LineOutcome RunItemTextLine(IDocument* document, const LineWords& words) {
  IDataBase* db = GetDataBase(document);
  if (words[1] == "new") return NewText(db, words);
  if (words[1] == "select") return Select(db, words);
  return SwapPaint(db, words);
}

}  // namespace vlapp
