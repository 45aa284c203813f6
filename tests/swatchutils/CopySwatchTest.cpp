// Color swatches copied into another document: what they rest on brought along once a
// transfer, the target's equal or transferred swatches taken, questions scripted, and the
// documents after a cancellation or a failure; copies saved, reopened, undone and redone.
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/ISwatchConversionQuery.h"

namespace swatchtest {
namespace {

using Names = std::vector<std::string>;

// The fixture adds the session's transfer map and the conversion question to the two documents
// here and there. Copies go from here to there. The read-back helpers open objects through
// there.db directly, so they work whichever document Use() selected last.
class CopySwatchTest : public SwatchTransferFixture {
 protected:
  void SetUp() override {
    SwatchTransferFixture::SetUp();
    map = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    ASSERT_TRUE(map);
    question = Fetch<ISwatchConversionQuery>();
    ASSERT_TRUE(question);
    question->NotifyPasteStart();
  }
  // Injected failures sit in the shared command manager, so they are cleared here too: a test that
  // stops at an ASSERT never reaches its own clearing call and would pass the failure on to the
  // next test. Both interfaces are released before the base fixture tears down.
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    map = InterfacePtr<IUIDTransferMap>();
    question = InterfacePtr<ISwatchConversionQuery>();
    SwatchTransferFixture::TearDown();
  }

  // Opens no transfer of its own. A test whose copies must share bases or components puts
  // BeginTransfer and EndTransfer around the calls. With resolve at kFalse an equal swatch in the
  // target is not taken.
  UIDRef Copy(UID source, bool16 resolve = kTrue) {
    return utils->CopySwatchToDatabase(UIDRef(here.db, source), there.owner.get(), resolve, kFalse, 0);
  }

  // What a swatch of there is, read back: "NAME space values tint base-name".
  template <class T>
  InterfacePtr<T> There(UID uid, RvIID iid = T::kDefaultIID) const {
    // An invalid UID gives a null pointer without asking the database. The helpers below turn null
    // into an empty or invalid value, so a missing swatch shows up as a failed expectation and not
    // as a crash.
    return InterfacePtr<T>(uid == kInvalidUID ? nullptr : static_cast<T*>(there.db->Instantiate(uid, iid)));
  }
  Q7Vector<RvReal> ValuesThere(UID uid) const {
    InterfacePtr<IColorData> color = There<IColorData>(uid);
    return color ? color->GetComponents() : Q7Vector<RvReal>();
  }
  // kInvalidUID stands both for a missing swatch and for one without a base, which is how
  // CountNamed tells plain swatches from tints.
  UID BaseThere(UID uid) const {
    InterfacePtr<IPersistUIDData> base = There<IPersistUIDData>(uid, kBaseUIDDataIID);
    return base ? base->GetUID() : kInvalidUID;
  }
  Names InkNamesThere(UID uid) const {
    InterfacePtr<IInkData> data = There<IInkData>(uid);
    Names names;
    for (UID ink : data ? data->GetInkUIDs() : UIDList()) {
      InterfacePtr<IRvInkBossData> inkData = There<IRvInkBossData>(ink);
      // An ink without ink data still takes its place as "?", so the count and order of the names
      // match the ink list.
      names.push_back(inkData ? RvString(inkData->GetInkName()).GetUTF8String() : "?");
    }
    return names;
  }
  // Swatches of the name that are no tints (a tint answers its base's name).
  int32 CountNamed(const std::string& name) const {
    int32 n = 0;
    for (int32 i = 0; i < there.swatches->CountSwatches(); ++i) {
      const UID uid = there.swatches->GetNthSwatch(i).GetUID();
      InterfacePtr<IRenderingObject> object = There<IRenderingObject>(uid);
      if (object && BaseThere(uid) == kInvalidUID && RvString(object->GetSwatchName()).GetUTF8String() == name) ++n;
    }
    return n;
  }
  Names UndoNames(IDataBase* d) const {
    Names names;
    auto& manager = vlhost::CommandManager::Get();
    for (int32 i = 0; i < manager.CountUndoSteps(d); ++i) names.push_back(manager.GetUndoStep(d, i).name.GetUTF8String());
    return names;
  }

  InterfacePtr<IUIDTransferMap> map;
  InterfacePtr<ISwatchConversionQuery> question;
};

TEST_F(CopySwatchTest, ColorsTintsAndMixedInksArriveWithWhatTheyRestOn) {
  const UID lone = NewColor("Lone", kLABColorSpace, {50, 20, -20});
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID tealHalf = NewTint(teal, 50);
  const UID cyan = AddInk("Cyan", -1, true);
  // Cyan is the process ink here, which the target must hold under the same name. Teal and Rust
  // are spot inks, and only those two are listed as component swatches.
  const UID blend = NewMix("Blend", UIDList(db, {cyan, InkOf(teal), InkOf(rust)}), {0.5, 0.4, 0.3});
  Get<IComponentSwatchListData>(blend)->SetComponentSwatches(new UIDList(db, {teal, rust}));
  Use(there);
  AddInk("Cyan", -1, true);
  NewColor("Other", kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4});
  Use(here);
  // Taken after the target's own Cyan and Other are in place, so undoing the five copy steps must
  // lead back to a document that still has both.
  const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);

  map->BeginTransfer(here.db, there.db);
  // The declarators run left to right, and the order matters: the tint brings Teal along and
  // records it, then the blend finds Teal in the transfer and has only Rust left to bring.
  const UIDRef loneCopy = Copy(lone), tintCopy = Copy(tealHalf), blendCopy = Copy(blend);
  // Teal and Rust were never copied by a direct call, so their copies are looked up in the map,
  // while the transfer is still open.
  const UID tealCopy = map->FindTransferredUID(here.db, there.db, teal);
  const UID rustCopy = map->FindTransferredUID(here.db, there.db, rust);
  map->EndTransfer();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  for (const UIDRef& copy : {loneCopy, tintCopy, blendCopy}) {
    EXPECT_EQ(copy.GetDataBase(), there.db);
    EXPECT_NE(copy.GetUID(), kInvalidUID);
    EXPECT_GE(there.swatches->IndexOf(copy.GetUID()), 0) << "in the target's list";
  }
  // The plain color.
  EXPECT_EQ(NameIn(there, loneCopy.GetUID()), "Lone");
  EXPECT_EQ(ValuesThere(loneCopy.GetUID()), (Q7Vector<RvReal>{50, 20, -20}));
  // The tint's base came first, once, and was recorded; the component Teal was not
  // copied again for the mixed ink.
  ASSERT_NE(tealCopy, kInvalidUID);
  EXPECT_EQ(CountNamed("Teal"), 1);
  EXPECT_EQ(BaseThere(tintCopy.GetUID()), tealCopy);
  EXPECT_NEAR(colors->GetTint(tintCopy), 50, 1e-8);
  EXPECT_TRUE(utils->IsSpotColor(UIDRef(there.db, tealCopy)));
  // The mixed ink: the process ink by name, the spot inks of the component copies.
  ASSERT_NE(rustCopy, kInvalidUID);
  EXPECT_EQ(InkNamesThere(blendCopy.GetUID()), (Names{"Cyan", "Teal", "Rust"}));
  EXPECT_EQ(InkNamesThere(tealCopy), (Names{"Teal"}));
  InterfacePtr<IInkData> blendInks = There<IInkData>(blendCopy.GetUID());
  EXPECT_EQ(blendInks->GetColorModel(), kMixedInkColorModel);
  // Index 1 is Teal in the order Cyan, Teal, Rust. Comparing UIDs shows that the blend uses the
  // very ink of the copied Teal, which equal names alone would not prove.
  EXPECT_EQ(blendInks->GetInkUIDs()[1], InterfacePtr<IInkData>(There<IInkData>(tealCopy))->GetInkUIDs()[0]);
  EXPECT_TRUE(There<IRenderingObject>(blendCopy.GetUID())->GetVisibility());
  // Each swatch made is its own step: Lone, Teal, the tint, Rust, Blend.
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db) - steps, 5);
  EXPECT_EQ(UndoNames(there.db)[0], "New Swatch");
  Use(there);
  ExpectUndoRedo(before, 5);
  Use(here);

  // Saved and opened again.
  const std::filesystem::path path = folder / "there.vldb";
  ASSERT_EQ(there.db->SaveAs(VlFile(path), kFalse), kSuccess);
  // The document pointer is kept aside because resetting there drops it with the rest of what
  // there holds, and this has to happen before the document is closed. The UIDRefs from above name
  // the old database, so the swatches are found again by name.
  IDocument* closing = there.document;
  there = Doc();
  List()->CloseDoc(closing);
  Keep(there, OpenDocument(path));
  const UID lone2 = FindIn(there, "Lone"), teal2 = FindIn(there, "Teal"), blend2 = FindIn(there, "Blend");
  EXPECT_EQ(ValuesThere(lone2), (Q7Vector<RvReal>{50, 20, -20}));
  EXPECT_EQ(InkNamesThere(blend2), (Names{"Cyan", "Teal", "Rust"}));
  UIDRef tint2 = UIDRef::gNull;
  // A tint answers its base's name, so it is looked up by base and percentage instead.
  EXPECT_TRUE(utils->FindTintSwatch(teal2, 50, there.owner.get(), &tint2));
  EXPECT_EQ(BaseThere(tint2.GetUID()), teal2);
}

TEST_F(CopySwatchTest, TheTargetsEqualOrTransferredSwatchIsTaken) {
  const UID sky = NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0});
  const UID lone = NewColor("Lone", kLABColorSpace, {50, 20, -20});
  Use(there);
  const UID skyThere = NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0});
  const UID other = NewColor("Other", kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4});
  Use(here);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);

  EXPECT_EQ(Copy(sky), UIDRef(there.db, skyThere));
  map->BeginTransfer(here.db, there.db);
  // Other differs from Lone in name and values, so only this record can lead the copy to it. Sky
  // above was matched with no transfer open.
  map->RecordTransferredUID(here.db, there.db, lone, other);
  EXPECT_EQ(Copy(lone), UIDRef(there.db, other)) << "the transfer holds it";
  map->EndTransfer();
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db), steps) << "nothing made";
  EXPECT_TRUE(fHost.GetAlerts().empty());

  // Without resolution a new swatch, under a free name.
  const UIDRef fresh = Copy(sky, kFalse);
  EXPECT_NE(fresh.GetUID(), skyThere);
  EXPECT_EQ(NameIn(there, fresh.GetUID()), "Sky 2");
  EXPECT_EQ(ValuesThere(fresh.GetUID()), (Q7Vector<RvReal>{0.7, 0.2, 0, 0}));
}

TEST_F(CopySwatchTest, ACancelOrAFailureLeavesTheTargetAsItWas) {
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID rustTint = NewTint(rust, 30);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID tealTint = NewTint(teal, 40);
  Use(there);
  // Same name as the source's Rust, but 0.5 against 0.6 in the second component, so the copy
  // cannot simply take it and has to ask.
  NewColor("Rust", kCMYKColorSpace, {0, 0.5, 0.9, 0.2}, kSpotColorModel);
  Use(here);
  auto& manager = vlhost::CommandManager::Get();
  const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
  const int32 steps = manager.CountUndoSteps(there.db);

  // The question about the tint's base, cancelled.
  fHost.QueueAlertAnswers({3});
  EXPECT_EQ(Copy(rustTint), UIDRef::gNull);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel);
  EXPECT_EQ(fHost.GetAlerts().size(), 1u);
  EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before);
  EXPECT_EQ(manager.CountUndoSteps(there.db), steps);
  ErrorUtils::RvClearGlobalError();

  // The tint's own creation fails: its base, made in a step of its own, stays, and the
  // transfer hands it to the next copy.
  map->BeginTransfer(here.db, there.db);
  vlhost::InjectedFailure failure;
  failure.commandClass = kNewColorCmdBoss;
  // Skipping one lets the first new-color command, the one for base Teal, go through and fails the
  // second, the one for the tint.
  failure.skip = 1;
  manager.InjectFailure(failure);
  EXPECT_EQ(Copy(tealTint).GetUID(), kInvalidUID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  manager.ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();
  const UID tealCopy = map->FindTransferredUID(here.db, there.db, teal);
  ASSERT_NE(tealCopy, kInvalidUID);
  EXPECT_EQ(manager.CountUndoSteps(there.db), steps + 1);
  EXPECT_EQ(UndoNames(there.db)[0], "New Swatch");
  // The retry takes the base from the transfer and makes just the tint, which brings the total to
  // two steps.
  EXPECT_EQ(BaseThere(Copy(tealTint).GetUID()), tealCopy);
  EXPECT_EQ(CountNamed("Teal"), 1);
  map->EndTransfer();
  Use(there);
  ExpectUndoRedo(before, 2);
  // The redo half of the check above left both swatches in place, so two undos bring the target
  // back to the snapshot for the next part.
  ASSERT_EQ(manager.Undo(there.db), kSuccess);
  ASSERT_EQ(manager.Undo(there.db), kSuccess);
  Use(here);

  // Inside a sequence that fails the whole copy goes, and the transfer no longer hands
  // out the base it had recorded: the next copy makes it again.
  map->BeginTransfer(here.db, there.db);
  // The same failure as before, base made and tint refused, but now within a sequence: ending it
  // returns kFailure and takes back the base as well, which stayed when it was a step of its own.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  failure.skip = 1;
  manager.InjectFailure(failure);
  EXPECT_EQ(Copy(tealTint).GetUID(), kInvalidUID);
  manager.ClearInjectedFailures();
  EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kFailure);
  EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before);
  // The record has to go with the base. If it stayed, the next tint in this transfer would be
  // given a base UID that no longer exists in the target.
  EXPECT_EQ(map->FindTransferredUID(here.db, there.db, teal), kInvalidUID);
  ErrorUtils::RvClearGlobalError();
  const UIDRef again = Copy(tealTint);
  EXPECT_NE(again.GetUID(), kInvalidUID);
  const UID base = BaseThere(again.GetUID());
  EXPECT_TRUE(there.db->IsValidUID(base));
  EXPECT_EQ(NameIn(there, base), "Teal");
  map->EndTransfer();
}

TEST_F(CopySwatchTest, AColorToBeConvertedIsCopiedThenConverted) {
  const UID dusk = NewColor("Dusk", kRGBColorSpace, {0.9, 0.1, 0.1});
  auto& manager = vlhost::CommandManager::Get();
  struct Case {
    int16 button;  // 1 Convert, 2 Keep Values
    bool converted;
  };
  // Both rounds use the same target. The undo at the end of a round removes the copy, so the
  // second round does not meet a Dusk left by the first.
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.button);
    question->NotifyPasteStart();
    const int32 steps = manager.CountUndoSteps(there.db);
    fHost.QueueAlertAnswers({c.button});
    const UIDRef copy = Copy(dusk);
    // Must hold before the values are compared: a missing copy reads back as an empty list, which
    // also differs from the source values and would pass for a conversion.
    ASSERT_NE(copy.GetUID(), kInvalidUID);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    const Q7Vector<RvReal> values = ValuesThere(copy.GetUID());
    EXPECT_EQ(values != (Q7Vector<RvReal>{0.9, 0.1, 0.1}), c.converted);
    EXPECT_EQ(manager.CountUndoSteps(there.db), steps + 1) << "made and converted in one step";
    EXPECT_EQ(UndoNames(there.db)[0], "New Swatch");
    // One undo removes the copy altogether, so the conversion has left no step of its own behind.
    ASSERT_EQ(manager.Undo(there.db), kSuccess);
    EXPECT_FALSE(there.db->IsValidUID(copy.GetUID()));
  }
}

}  // namespace
}  // namespace swatchtest
