// The duplicate and move swatch commands through the command manager on real documents:
// the names, visibility and lock state of the copies, copies into another document,
// the display order after a move, undo and redo, and documents saved and opened again.
#include <memory>

#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/CRvUnknown.h"
#include "vlhost/ObjectModel.h"
#include "vellora/IBoolListData.h"
#include "vellora/IStringData.h"
#include "vellora/VlFile.h"

namespace swatchtest {
namespace {

using Names = std::vector<std::string>;

// A provider of gradients that takes every gradient offered but answers one copy fewer.
class ShortGradientService final : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  ClassID GetRenderingClass() override { return ClassID(0x5503); }
  IRenderingObject* NewRenderingObject(const IRenderingObject*) override { return nullptr; }
  UID CreateDefaultSwatch(IRvUnknown*) override { return kInvalidUID; }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  ErrorCode DeleteSwatches(const UIDList&, UIDList*) override { return kSuccess; }
  UIDList* DuplicateSwatches(IDataBase* target, const UIDList& swatches, UIDList* passedOn, ICommand*, bool16, bool16,
                             bool16) override {
    auto* copies = new UIDList(target);
    // Counts the gradients met so far. A copy is made only from the second one on, so two
    // gradients yield one copy and a single gradient yields none.
    int32 taken = 0;
    for (UID uid : swatches) {
      if (swatches.GetDataBase()->GetClass(uid) != ClassID(0x5503)) {
        // Swatches of other classes are handed back through passedOn for someone else to copy. The
        // gradient without a copy is not handed back, so the shortage shows only in the length of
        // the list returned.
        passedOn->Append(uid);
      } else if (++taken > 1) {
        copies->Append(target->NewUID(ClassID(0x5503)));
      }
    }
    return copies;
  }
};

QUIRE_IMPLEMENTATION(ShortGradientService, ImplementationID{0xf3610});

// The boss becomes a provider by mapping 0x6e43 to 0xf3610, the implementation id under which the
// class above is registered. The two numbers must stay the same, or the boss would not get this
// class.
const char* kShortProvider = R"(
boss 0xfaf00 kShortGradientServiceBoss {
  0xfd003 -> 0xf0b03
  0x6e43  -> 0xf3610
}
)";

// Each vector holds one flag per item, in the order of the items. An empty vector or suffix is not
// set on the command at all, which is different from a vector of kFalse.
struct Lists {
  std::vector<bool16> keepNamed, unlock, toProcess;
  std::string suffix;
};

// Wraps the two commands so that a test states only items, options and the expected order. The
// helpers use the fixture's db and swatches, which SaveAndReopen replaces.
class CopyAndMoveSwatchCmdTest : public SwatchUtilsFixture {
 protected:
  // The duplicate command on the items into the list; then the copies added to it, in
  // one sequence, as the swatch utilities do.
  UIDList Duplicate(const UIDList& items, const Lists& o = {}, ISwatchList* into = nullptr,
                    ErrorCode expected = kSuccess) {
    ISwatchList* list = into ? into : swatches.get();
    UIDList made;
    // Copying and adding to the list are two commands. The sequence joins them, so a single undo
    // takes the copies away again.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode code = Run(
        kDuplicateSwatchCmdBoss, list,
        [&](ICommand* cmd) {
          cmd->SetItemList(items);
          auto set = [&](RvIID iid, const std::vector<bool16>& v) {
            if (!v.empty()) InterfacePtr<IBoolListData>(cmd, iid)->Set(Q7Vector<bool16>(v.begin(), v.end()));
          };
          set(kDuplicateKeepNamedFlagsIID, o.keepNamed);
          set(kDuplicateUnlockFlagsIID, o.unlock);
          set(kDuplicateToProcessFlagsIID, o.toProcess);
          if (!o.suffix.empty())
            InterfacePtr<IStringData>(cmd, kDuplicateSuffixIID)->Set(RvString(o.suffix, RvString::kNoTranslate));
        },
        &made);
    EXPECT_EQ(code, expected);
    // A copy that was not made stands as kInvalidUID in the result. Those entries are left out of
    // what is added to the list, but made is returned with them, so that copy i still belongs to
    // item i. The list takes its database from the result, since the copies may be in another
    // document than the items.
    UIDList valid(made.GetDataBase());
    for (UID uid : made)
      if (uid != kInvalidUID) valid.Append(uid);
    if (code == kSuccess && !valid.IsEmpty()) {
      EXPECT_EQ(Run(kAddSwatchesCmdBoss, list, [&](ICommand* cmd) { cmd->SetItemList(valid); }), kSuccess);
    }
    CmdUtils::EndCommandSequence(sequence);
    return made;
  }

  ErrorCode Move(UID swatch, UID anchor, UIDList items = UIDList()) {
    // The swatch becomes the item list unless the caller gives one. With neither, the command runs
    // with an empty list, which is the case without an item.
    if (items.IsEmpty() && swatch != kInvalidUID) items = UIDList(db, swatch);
    return Run(kMoveSwatchCmdBoss, swatches.get(), [&](ICommand* cmd) {
      cmd->SetItemList(items);
      // Without an anchor the data stays unset, and the command then moves the swatch to the end.
      if (anchor != kInvalidUID) InterfacePtr<ITargetUIDData>(cmd, kMoveSwatchAnchorIID)->SetRef(UIDRef(db, anchor));
    });
  }

  // Goes by display position, so it shows the order a move changes. Hidden swatches do not appear
  // in it.
  Names DisplayNames() const {
    Names names;
    for (int32 i = 0; i < swatches->CountDisplayed(); ++i)
      names.push_back(Name(swatches->GetNthDisplayedSwatch(i).GetUID()));
    return names;
  }

  std::string NameIn(IDataBase* in, UID uid) const {
    // Asks the given database directly, because the same UID may mean another object in the
    // fixture's own document. An object that is not a swatch answers a question mark, which no
    // expected name equals.
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(in->Instantiate(uid, kRenderingObjectIID)));
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : "?";
  }

  void SaveAndReopen(const char* file) {
    const std::filesystem::path path = folder / file;
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    // Closing the documents makes the old document, database and list pointers useless, so all of
    // them are fetched again from the opened file. An ASSERT that fails here leaves only this
    // helper; the test that called it goes on.
    List()->CloseAllDocs();
    document = OpenDocument(path);
    ASSERT_TRUE(document);
    db = GetDataBase(document);
    workspace = document->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
    ASSERT_TRUE(swatches);
  }
};

// -- Duplicating ------------------------------------------------------------------------------

TEST_F(CopyAndMoveSwatchCmdTest, CopiesGivenOneNameGetNamesOfTheirOwnAndUndoAndRedoAsOneStep) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID ramp = NewGradient("Ramp", {sky, swatches->GetPaperSwatchUID()});
  const UID rampCopy = NewGradient("Ramp copy", {sky, swatches->GetPaperSwatchUID()});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  UIDList items(db);
  // Sky is in the list twice and must give two copies with different names. The gradient named
  // Ramp copy already ends in the suffix, and its copy becomes Ramp copy 3 and not Ramp copy copy.
  for (UID uid : {sky, ramp, sky, rampCopy}) items.Append(uid);
  const UIDList copies = Duplicate(items, {{}, {}, {}, " copy"});
  ASSERT_EQ(copies.Length(), 4);
  Names names;
  for (UID copy : copies) names.push_back(Name(copy));
  // The colors through their service, the gradients (no service copies them) by the
  // command. The list names "Ramp copy 2" for both gradients: the second gets the next.
  EXPECT_EQ(names, (Names{"Sky copy", "Ramp copy 2", "Sky copy 2", "Ramp copy 3"}));
  for (UID copy : copies) EXPECT_GE(swatches->IndexOf(copy), 0);
  EXPECT_EQ(db->GetClass(copies[1]), db->GetClass(ramp));
  ExpectUndoRedo(before);

  SaveAndReopen("copies.vldb");
  for (const std::string& name : names)
    EXPECT_NE(swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID(), kInvalidUID) << name;
}

TEST_F(CopyAndMoveSwatchCmdTest, TheOptionListsCountOnlyWithOneEntryPerItem) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID ramp = NewGradient("Ramp", {sky, swatches->GetPaperSwatchUID()});
  // A locked source: without the unlock list its copy stays locked.
  InterfacePtr<IRenderingObject> source(Get<IRenderingObject>(ramp));
  // The lock is set on the object itself, before any copying, so each row of the table starts from
  // the same locked source.
  source->SetCanDelete(kFalse);
  struct Case {
    const char* what;
    Lists lists;
    bool named, unlocked;
  };
  // The second row has two flags for one item. If they were read anyway, the copy would be unnamed
  // and unlocked; the row expects the same as no lists at all.
  const Case cases[] = {
      {"no lists", {}, true, false},
      {"lists of the wrong length", {{kFalse, kFalse}, {kTrue, kTrue}, {}, ""}, true, false},
      {"kept named, unlocked", {{kTrue}, {kTrue}, {}, ""}, true, true},
      {"unnamed, locked", {{kFalse}, {kFalse}, {}, ""}, false, false},
  };
  for (const Case& c : cases) {
    const UID copy = Duplicate(UIDList(db, ramp), c.lists)[0];
    ASSERT_NE(copy, kInvalidUID) << c.what;
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(copy));
    // Name and visibility go together: a copy that does not keep its name is hidden and its name
    // is empty. A named copy must still differ from Ramp, as that name is taken in the list.
    EXPECT_EQ(object->GetVisibility() != kFalse, c.named) << c.what;
    EXPECT_EQ(Name(copy).empty(), !c.named) << c.what;
    if (c.named) {
      EXPECT_NE(Name(copy), "Ramp") << c.what;
    }
    EXPECT_EQ(object->GetCanDelete() != kFalse, c.unlocked) << c.what;
    if (c.unlocked) {
      EXPECT_EQ(object->GetSpecialEditInfo(), 0) << c.what;
    }
  }
}

TEST_F(CopyAndMoveSwatchCmdTest, CopiesIntoAnotherDocumentKeepFreeNamesAndNeverShareOne) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID ramp = NewGradient("Ramp", {sky, swatches->GetPaperSwatchUID()});
  const UID fade = NewGradient("Fade", {sky, swatches->GetPaperSwatchUID()});
  // A second gradient of the same name, outside the list.
  const UID twin = db->NewUID(db->GetClass(ramp));
  // Two sources now have the name Ramp, although only one is in the list. It is the second copy
  // that must give way, not the first.
  Get<IRenderingObject>(twin)->SetSwatchName(RvString("Ramp", RvString::kNoTranslate));
  IDocument* other = NewDocument();
  IDataBase* otherDb = GetDataBase(other);
  InterfacePtr<ISwatchList> otherList(
      static_cast<ISwatchList*>(otherDb->Instantiate(other->GetDocWorkSpace().GetUID(), kSwatchListIID)));
  ASSERT_TRUE(otherList);
  // "Fade" is taken there; "Ramp" is free, but only once.
  const UID taken = otherDb->NewUID(db->GetClass(fade));
  InterfacePtr<IRenderingObject>(static_cast<IRenderingObject*>(otherDb->Instantiate(taken, kRenderingObjectIID)))
      ->SetSwatchName(RvString("Fade", RvString::kNoTranslate));
  otherList->AddSwatch(taken);
  const colortest::Snapshot source = colortest::TakeSnapshot(db);
  UIDList items(db);
  for (UID uid : {ramp, twin, fade}) items.Append(uid);
  // The copies are added to the other list only after all are made. While the second Ramp is
  // named, the list does not yet know the first, so the command must also compare with the names
  // it has just given.
  const UIDList copies = Duplicate(items, {}, otherList.get());
  ASSERT_EQ(copies.Length(), 3);
  EXPECT_EQ(copies.GetDataBase(), otherDb);
  Names names;
  for (UID copy : copies) names.push_back(NameIn(otherDb, copy));
  EXPECT_EQ(names, (Names{"Ramp", "Ramp 2", "Fade 2"}));
  for (UID copy : copies) EXPECT_GE(otherList->IndexOf(copy), 0);
  // Copying out of a document must not change it: the snapshot covers the source, while the undo
  // after it is asked of the other database, where the copies were made.
  EXPECT_TRUE(colortest::TakeSnapshot(db) == source);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(otherDb), kSuccess);
  for (UID copy : copies) EXPECT_FALSE(otherDb->IsValidUID(copy));
}

TEST_F(CopyAndMoveSwatchCmdTest, CopiesAServiceDidNotAnswerStayMissing) {
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(kShortProvider, PluginID(0xf9bf4), "short.bosses",
                                                                errors));
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  UIDList items(db);
  for (const char* name : {"Ramp", "Fade"}) items.Append(NewGradient(name, {sky, swatches->GetPaperSwatchUID()}));
  items.Append(sky);
  const UIDList copies = Duplicate(items);
  // The result has one entry per item even though the service answered one copy too few. Sky keeps
  // the third place and is not moved up into the gap.
  ASSERT_EQ(copies.Length(), 3);
  // The one copy goes to the first gradient; the second is not read past the answer.
  EXPECT_NE(copies[0], kInvalidUID);
  EXPECT_EQ(copies[1], kInvalidUID);
  EXPECT_EQ(Name(copies[2]), "Sky 2");
}

TEST_F(CopyAndMoveSwatchCmdTest, WithoutASwatchListNothingIsCopied) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  UIDList made;
  // Without a target list the command has to fail, and no particular error is expected, only that
  // it is not a success and that no stray copy is left in the database.
  EXPECT_NE(Run(kDuplicateSwatchCmdBoss, nullptr, [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, sky)); }, &made),
            kSuccess);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
  // An empty item list is a duplication of nothing.
  EXPECT_TRUE(Duplicate(UIDList(db)).IsEmpty());
}

// -- Moving -----------------------------------------------------------------------------------

TEST_F(CopyAndMoveSwatchCmdTest, AMovedSwatchLandsInFrontOfItsAnchorOrLast) {
  const UID s1 = NewColor("S1", kRGBColorSpace, {0, 0, 0.1});
  const UID s2 = NewColor("S2", kRGBColorSpace, {0, 0, 0.2});
  const UID s3 = NewColor("S3", kRGBColorSpace, {0, 0, 0.3});
  const UID s4 = NewColor("S4", kRGBColorSpace, {0, 0, 0.4});
  // The last argument keeps this swatch out of the displayed ones, so it can serve below both as a
  // swatch and as an anchor that has no position to move from or to.
  const UID hidden = NewColor("Hidden", kRGBColorSpace, {0, 0, 0.5}, kProcessColorModel, false);
  ASSERT_EQ(DisplayNames(), (Names{"S1", "S2", "S3", "S4"}));
  UIDList two(db);
  two.Append(s1);
  two.Append(s2);
  struct Case {
    const char* what;
    UID swatch, anchor;
    UIDList items;
    Names expected;
    bool moves;
  };
  // The anchor counts by what it is and not by its old position. Taking S1 out leaves S2, S3, S4,
  // and S1 goes in front of S4. Had it been put back at S4's old index 3, it would have come last.
  const Case cases[] = {
      {"down in front of S4", s1, s4, {}, {"S2", "S3", "S1", "S4"}, true},
      {"up in front of S2", s4, s2, {}, {"S1", "S4", "S2", "S3"}, true},
      {"no anchor: last", s2, kInvalidUID, {}, {"S1", "S3", "S4", "S2"}, true},
      {"itself as anchor", s3, s3, {}, {"S1", "S2", "S3", "S4"}, false},
      {"only the first item moves", kInvalidUID, s4, two, {"S2", "S3", "S1", "S4"}, true},
      {"a hidden swatch", hidden, s1, {}, {"S1", "S2", "S3", "S4"}, false},
      {"a hidden anchor", s1, hidden, {}, {"S1", "S2", "S3", "S4"}, false},
      {"no item", kInvalidUID, s1, {}, {"S1", "S2", "S3", "S4"}, false},
  };
  for (const Case& c : cases) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // A request that moves nothing is still a success, so the rows with moves set to false are
    // told apart by the unchanged snapshot and not by the result.
    ASSERT_EQ(Move(c.swatch, c.anchor, c.items), kSuccess) << c.what;
    EXPECT_EQ(DisplayNames(), c.expected) << c.what;
    if (!c.moves) {
      EXPECT_TRUE(colortest::TakeSnapshot(db) == before) << c.what;
      continue;
    }
    ExpectUndoRedo(before);
    // ExpectUndoRedo ends with the move done again. This further undo brings back S1 to S4, the
    // order from which the next row starts.
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(DisplayNames(), (Names{"S1", "S2", "S3", "S4"})) << c.what;
  }

  ASSERT_EQ(Move(s1, s4), kSuccess);
  SaveAndReopen("moved.vldb");
  EXPECT_EQ(DisplayNames(), (Names{"S2", "S3", "S1", "S4"}));
}

}  // namespace
}  // namespace swatchtest
