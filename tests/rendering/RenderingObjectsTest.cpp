// The rendering objects of color swatches, color commands, the None swatch and solid-color
// meta-data on real bosses: what their setters dirty by the host's record, their stored
// records through the registry and through a saved file, the None mark by pixels and the
// port's log, and the equality of solid-color meta-data.
#include "color/ColorTestSupport.h"
#include "color/IColorCmdDataFlags.h"
#include "documents/StoredFormSupport.h"
#include "vellora/CRenderingObject.h"
#include "vellora/IGraphicMetaDataObject.h"
#include "vellora/IRealAttrData.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Drawing.h"

namespace colortest {
namespace {

// Builds real bosses in the fixture's document and checks them through IRenderingObject from
// several sides: the getters, the PreDirty calls a setter causes, the bytes of the stored record,
// and the object read back from a saved file. The implementation IDs below tie the first kind of
// evidence to the second, since they pick the record to write and read and are matched against
// recorded dirty calls. Objects are made first and then changed, because later checks in a test
// often rely on values that earlier steps left on the same object. SolidMetaTest adds a builder
// that turns plain values into a complete meta-data boss, so that equality can be tested as a
// table.
constexpr ImplementationID kColorRenderingObjectImpl{0x1f10};
constexpr ImplementationID kNoneRenderingObjectImpl{0x1f30};
constexpr ImplementationID kSolidMetaRenderingObjectImpl{0x1f1f};
constexpr ClassID kSolidColorMetaDataBoss{0x1f15};
constexpr ClassID kGradientSwatchBoss{0x5503};

class RenderingObjectsTest : public ColorFixture {
 protected:
  // Calls PreDirty itself, so create objects before handing a change to DirtyCalls; otherwise this
  // call could be counted with those of the setter under test.
  UID NewObject(ClassID cls) {
    const UID uid = db->NewUID(cls);
    db->PreDirty(uid, kInvalidImpl, kFalse);
    return uid;
  }
  InterfacePtr<IRenderingObject> Rendering(UID uid) { return Get<IRenderingObject>(uid, kRenderingObjectIID); }

  // The PreDirty calls the change made.
  template <class F>
  std::vector<vlhost::PreDirtyCall> DirtyCalls(F change) {
    vlhost::RecordPreDirtyCalls(true);
    // Discards what was recorded earlier, so that the list returned below holds the calls of this
    // one change only.
    vlhost::TakePreDirtyCalls();
    change();
    std::vector<vlhost::PreDirtyCall> calls = vlhost::TakePreDirtyCalls();
    vlhost::RecordPreDirtyCalls(false);
    return calls;
  }

  // Saves the document to a file and opens it again; answers the reopened database.
  IDataBase* SaveAndReopen(const std::string& name) {
    const std::filesystem::path path = folder / name;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // cannot be used in a function that returns a pointer.
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    IDocument* reopened = OpenDocument(path, false);
    return GetDataBase(reopened);
  }
};

// The defaults checked first are also the input of the table below: a setter that is given the
// default again must cause no PreDirty call, while a new value must cause exactly one, for this
// UID and this implementation.
TEST_F(RenderingObjectsTest, AColorSwatchsObjectStoresAliasEditInfoAndCreatorAndDirtiesOnlyOnAChange) {
  const UID uid = NewObject(kColorBoss);
  InterfacePtr<IRenderingObject> render(Rendering(uid));
  ASSERT_TRUE(render);
  EXPECT_EQ(render->GetSwatchAliasUID(), kInvalidUID);
  EXPECT_EQ(render->GetSpecialEditInfo(), 0);
  EXPECT_EQ(render->GetCreatorID(), 0x1f01);
  EXPECT_EQ(render->GetRenderingClass(), kColorBoss);

  // "same" passes the value the object already holds and "changed" passes a different one.
  struct Case {
    const char* what;
    std::function<void()> same, changed;
  };
  // The changed values stay on the object. The stored record, the second object and the reopened
  // file are later checked for the same 77, 0x1d and 0x5500, so a new value here has to be changed
  // there too.
  const std::vector<Case> cases = {
      {"alias", [&] { render->SetSwatchAliasUID(kInvalidUID); }, [&] { render->SetSwatchAliasUID(UID(77)); }},
      {"edit info", [&] { render->SetSpecialEditInfo(0); }, [&] { render->SetSpecialEditInfo(0x1d); }},
      {"creator", [&] { render->SetCreatorID(0x1f01); }, [&] { render->SetCreatorID(0x5500); }},
  };
  for (const Case& c : cases) {
    // Has to run before the changed call: once the alias is 77, setting kInvalidUID would be a
    // real change and would dirty the object.
    EXPECT_TRUE(DirtyCalls(c.same).empty()) << c.what;
    const std::vector<vlhost::PreDirtyCall> calls = DirtyCalls(c.changed);
    // Fatal, because the lines below index calls[0].
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].uid, uid);
    EXPECT_EQ(calls[0].impl, kColorRenderingObjectImpl);
    EXPECT_TRUE(calls[0].modified);
  }
  render->SetSwatchName(RvString("Sky", RvString::kNoTranslate));

  // Base record first, then edit info, the alias as a 32-bit reference and the creator.
  const storedtest::Bytes bytes = storedtest::WriteStored(render.get(), kColorRenderingObjectImpl);
  // The flag word has all three bits set although no setter here touched them; they are the state
  // of a new object. The whole record is the name "Sky", the flags, 0x1d, 77 and 0x5500, in that
  // order.
  const storedtest::Bytes expected = storedtest::StoredBytes()
                                         .String("Sky")
                                         .Int32(CRenderingObject::kVisibleFlag | CRenderingObject::kCanDeleteFlag |
                                                CRenderingObject::kCanEditFlag)
                                         .Int32(0x1d)
                                         .Int32(77)
                                         .Int32(0x5500)
                                         .Take();
  EXPECT_EQ(bytes, expected);
  // A second object starts from the defaults checked above, so these three values can only have
  // come from the bytes read into it.
  InterfacePtr<IRenderingObject> fresh(Rendering(NewObject(kColorBoss)));
  EXPECT_EQ(storedtest::ReadStored(fresh.get(), kColorRenderingObjectImpl, bytes), 0);
  EXPECT_EQ(fresh->GetSwatchAliasUID(), UID(77));
  EXPECT_EQ(fresh->GetSpecialEditInfo(), 0x1d);
  EXPECT_EQ(fresh->GetCreatorID(), 0x5500);

  IDataBase* reopened = SaveAndReopen("color-object.vldoc");
  // The UID from the first document is asked of the reopened database, which works because an
  // object keeps its UID through the save.
  InterfacePtr<IRenderingObject> back(static_cast<IRenderingObject*>(reopened->Instantiate(uid, kRenderingObjectIID)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetSwatchAliasUID(), UID(77));
  EXPECT_EQ(back->GetSpecialEditInfo(), 0x1d);
  EXPECT_EQ(back->GetCreatorID(), 0x5500);
  EXPECT_EQ(RvString(back->GetSwatchName()).GetUTF8String(), "Sky");
}

// Runs the same setters on a command's rendering object and on a boss without a flag mask, then
// uses the second as the fixed partner for the equality table.
TEST_F(RenderingObjectsTest, CommandRenderDataStoresWithoutComparingAndRaisesBitsOnlyWhereTheBossHasAMask) {
  // This class maps a single interface, the rendering object, and therefore has no
  // IColorCmdDataFlags. The setters called on it below must cope with that absence.
  storedtest::DefineClasses(fHost.GetHost(), "boss 0xf9e80 kBareRenderDataBoss {\n  0x14c -> 0x1f5c\n}\n", "test");
  InterfacePtr<IRenderingObject> bare(::CreateObject<IRenderingObject>(ClassID(0xf9e80), kRenderingObjectIID));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
  InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
  InterfacePtr<IColorCmdDataFlags> flags(cmd, kColorCmdDataFlagsIID);
  ASSERT_TRUE(bare && data && flags);

  // Its own fields take the value every time without a dirty mark.
  for (IRenderingObject* object : {bare.get(), data.get()}) {
    EXPECT_TRUE(DirtyCalls([&] {
                  object->SetSwatchAliasUID(UID(5));
                  object->SetCreatorID(9);
                  object->SetSpecialEditInfo(3);
                }).empty());
    EXPECT_EQ(object->GetSwatchAliasUID(), UID(5));
    EXPECT_EQ(object->GetCreatorID(), 9);
    EXPECT_EQ(object->GetSpecialEditInfo(), 3);
  }
  // Three setters were called on the command's object, so three bits are up and those for name,
  // visibility, can-edit and can-delete are still down.
  EXPECT_EQ(flags->GetFlags(), kColorCmdFlagAliasUID | kColorCmdFlagCreatorID | kColorCmdFlagSpecialEditInfo);
  // The creator is already 9 and its bit already raised. A repeated call must leave the mask as it
  // was, neither toggling nor clearing the bit.
  data->SetCreatorID(9);
  EXPECT_EQ(flags->GetFlags(), kColorCmdFlagAliasUID | kColorCmdFlagCreatorID | kColorCmdFlagSpecialEditInfo);
  bare->SetSwatchName(RvString("Named", RvString::kNoTranslate));
  // This false stays in place for the rest of the test. The equality loop resets only visibility
  // and can-edit on the bare object and sets can-delete to false on the other one to match.
  bare->SetCanDelete(kFalse);
  EXPECT_EQ(RvString(bare->GetSwatchName()).GetUTF8String(), "Named");
  EXPECT_FALSE(bare->GetCanDelete());

  // It draws nothing, names no tool tip and makes no copies.
  EXPECT_TRUE(data->GetTipText().IsEmpty());
  EXPECT_TRUE(data->GetTipText(0, {0.5}).IsEmpty());
  EXPECT_EQ(data->DuplicateAsLocal(50.0), kInvalidUID);
  EXPECT_FALSE(data->NeedUpdate(UID(5)));
  // The port is new and nothing else draws into it, so an entry in its log would have to come from
  // InstallPreview.
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(4, 4));
  data->InstallPreview(port.get(), RvRect(0, 0, 4, 4));
  EXPECT_TRUE(vlhost::PortLog(port.get()).empty());

  // Equal by class, the three flags and the edit info; names, aliases and creators aside.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool equal;
  };
  // In the first case the two objects differ in name ("Other" and "Named"), alias (8 and 5) and
  // creator (1 and 9) and must still be equal. Each later case alters one compared value, so a
  // wrong result points to that value.
  const std::vector<Case> cases = {
      {"name, alias and creator", [&] {
         data->SetSwatchName(RvString("Other", RvString::kNoTranslate));
         data->SetSwatchAliasUID(UID(8));
         data->SetCreatorID(1);
       }, true},
      {"visibility", [&] { data->SetVisibility(kFalse); }, false},
      {"can delete", [&] { data->SetCanDelete(kTrue); }, false},
      {"can edit", [&] { data->SetCanEdit(kFalse); }, false},
      {"edit info", [&] { data->SetSpecialEditInfo(4); }, false},
  };
  // Brings both objects back to equal before each case. Name, alias and creator are not reset: the
  // first case leaves them different, which must not matter to the others.
  for (const Case& c : cases) {
    data->SetVisibility(kTrue);
    data->SetCanDelete(kFalse);
    data->SetCanEdit(kTrue);
    // Matches the 3 that the bare object has held since the setter loop near the top.
    data->SetSpecialEditInfo(3);
    bare->SetVisibility(kTrue);
    bare->SetCanEdit(kTrue);
    c.change();
    // The two objects sit on different boss classes and one case still expects equality, so the
    // class that counts is not that of the boss.
    EXPECT_EQ(bool(data->IsEqual(bare.get())), c.equal) << c.what;
  }
}

// The change-color command carries the same data: each setter of its rendering object
// raises its own bit, starting from none, and the defaults are those of a new object.
TEST_F(RenderingObjectsTest, TheChangeColorCommandsRenderDataRaisesOneBitPerSetter) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
  InterfacePtr<IColorCmdDataFlags> flags(cmd, kColorCmdDataFlagsIID);
  ASSERT_TRUE(cmd && data && flags);
  // The table below adds bits to this mask, so it has to start from zero.
  EXPECT_EQ(flags->GetFlags(), 0);
  EXPECT_TRUE(data->GetSwatchName().IsEmpty());
  EXPECT_TRUE(data->GetVisibility() && data->GetCanEdit() && data->GetCanDelete());
  struct Case {
    const char* what;
    std::function<void()> set;
    int32 bit;
  };
  // Visibility and can-delete are set to the true they already have, and their bits are expected
  // all the same. The mask records that a setter was called, not that a value changed.
  const std::vector<Case> cases = {
      {"name", [&] { data->SetSwatchName(RvString("Sky", RvString::kNoTranslate)); }, kColorCmdFlagName},
      {"visibility", [&] { data->SetVisibility(kTrue); }, kColorCmdFlagVisibility},
      {"can edit", [&] { data->SetCanEdit(kFalse); }, kColorCmdFlagCanEdit},
      {"can delete", [&] { data->SetCanDelete(kTrue); }, kColorCmdFlagCanDelete},
      {"creator", [&] { data->SetCreatorID(7); }, kColorCmdFlagCreatorID},
      {"alias", [&] { data->SetSwatchAliasUID(UID(3)); }, kColorCmdFlagAliasUID},
      {"edit info", [&] { data->SetSpecialEditInfo(1); }, kColorCmdFlagSpecialEditInfo},
  };
  // Builds up over the cases: after the second one the mask must be exactly kColorCmdFlagName |
  // kColorCmdFlagVisibility. A setter that raises a foreign bit or drops an earlier one fails at
  // its own case.
  int32 expected = 0;
  for (const Case& c : cases) {
    c.set();
    expected |= c.bit;
    EXPECT_EQ(flags->GetFlags(), expected) << c.what;
  }
  EXPECT_EQ(RvString(data->GetSwatchName()).GetUTF8String(), "Sky");
  EXPECT_FALSE(data->GetCanEdit());
  // Processed, the command gives a swatch what it carries; an alias is not among what
  // a full change writes.
  const UID blue = NewColor("Blue", 5, {0, 0, 1});
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  // The command needs both the swatch list as its target and the swatch in its item list before it
  // is processed.
  target->Set(swatches.get());
  cmd->SetItemList(UIDList(db, blue));
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(RvString(Rendering(blue)->GetSwatchName()).GetUTF8String(), "Sky");
  EXPECT_FALSE(Rendering(blue)->GetCanEdit());
  EXPECT_EQ(Rendering(blue)->GetCreatorID(), 7);
  // The command carried alias 3 with its bit raised, so the unchanged alias shows that the command
  // leaves this field out, not that it was never set.
  EXPECT_EQ(Rendering(blue)->GetSwatchAliasUID(), kInvalidUID);
}

// Covers the bracketed UI name, equality, the preview drawing and the stored record on one object,
// whose name is changed on the way.
TEST_F(RenderingObjectsTest, TheNoneSwatchShowsItsBracketedNameOnceAndDrawsTheNoneMark) {
  const UID uid = NewObject(kNoneSwatchBoss);
  InterfacePtr<IRenderingObject> none(Rendering(uid));
  ASSERT_TRUE(none);
  none->SetSwatchName(RvString("None", RvString::kNoTranslate));
  EXPECT_EQ(RvString(none->GetSwatchUIName()).GetUTF8String(), "[None]");
  // Made once per object: a later name does not change it.
  none->SetSwatchName(RvString("Renamed", RvString::kNoTranslate));
  EXPECT_EQ(RvString(none->GetSwatchUIName()).GetUTF8String(), "[None]");
  EXPECT_FALSE(none->GetSwatchUIName().IsTranslatable());

  InterfacePtr<IRenderingObject> other(Rendering(NewObject(kNoneSwatchBoss)));
  InterfacePtr<IRenderingObject> color(Rendering(NewObject(kColorBoss)));
  // The other swatch was never given a name while this one is now "Renamed", so names play no part
  // in the equality of None swatches.
  EXPECT_TRUE(none->IsEqual(other.get()));
  EXPECT_FALSE(none->IsEqual(color.get()));
  EXPECT_FALSE(none->NeedUpdate(uid));

  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(40, 30));
  // A blue ground lets the pixel checks tell untouched area from the white box, and leaves a
  // current color that the mark has to restore.
  port->SetRGBColor(0, 0, 1);
  port->RectFill(0, 0, 40, 30);
  none->InstallPreview(port.get(), RvRect(10, 10, 30, 20));
  const std::vector<std::string>& log = vlhost::PortLog(port.get());
  // The mark is the last 13 entries, from SaveState to RestoreState; the entries before it belong
  // to the blue fill. If the drawing gains or loses a call, this number changes with it.
  const std::vector<std::string> mark(log.end() - 13, log.end());
  // RectFill takes a width and a height: the box from (10, 10) to (30, 20) becomes 10 10 20 10.
  // The thick line is inset by one at both ends, from (11, 19) to (29, 11), while the thin one
  // runs from (10, 19) to (29, 10), touching the left and top edges.
  EXPECT_EQ(mark, (std::vector<std::string>{"SaveState", "SetRGBColor 1 1 1", "RectFill 10 10 20 10",
                                            "SetRGBColor 1 0 0", "SetLineWidth 2", "MoveTo 11 19", "LineTo 29 11",
                                            "Stroke", "SetLineWidth 1", "MoveTo 10 19", "LineTo 29 10", "Stroke",
                                            "RestoreState"}));
  const vlhost::Pixel white{255, 255, 255, 255}, blue{0, 0, 255, 255};
  // Accepts a range instead of pure red, since a pixel that a line covers only in part may be
  // blended with the white below it.
  auto red = [](vlhost::Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; };
  // Outside the box the blue stays; inside it is white but for the two red diagonals.
  EXPECT_EQ(vlhost::PixelAt(port.get(), 5, 5), blue);
  EXPECT_EQ(vlhost::PixelAt(port.get(), 35, 25), blue);
  // Both lines rise from the lower left to the upper right, so the points near the upper left and
  // lower right corners stay white.
  EXPECT_EQ(vlhost::PixelAt(port.get(), 12, 11), white);
  EXPECT_EQ(vlhost::PixelAt(port.get(), 28, 18), white);
  EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 20, 14)));   // the 2-wide line's middle
  EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 11, 18)));   // near (11, 19)
  EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 28, 11)));   // near (29, 11)
  EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 10, 18)));   // the 1-wide line starts at (10, 19)
  EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 28, 10)));   // and ends at (29, 10)
  // The state is restored: a fill after the mark is in the caller's color again.
  port->RectFill(0, 0, 2, 2);
  EXPECT_EQ(vlhost::PixelAt(port.get(), 1, 1), blue);

  // The record is the base's alone.
  const storedtest::Bytes bytes = storedtest::WriteStored(none.get(), kNoneRenderingObjectImpl);
  // The record holds the current name "Renamed", although the UI name still reads "[None]". The
  // text made for display is not stored.
  EXPECT_EQ(bytes, storedtest::StoredBytes()
                       .String("Renamed")
                       .Int32(CRenderingObject::kVisibleFlag | CRenderingObject::kCanDeleteFlag |
                              CRenderingObject::kCanEditFlag)
                       .Take());
}

class SolidMetaTest : public RenderingObjectsTest {
 protected:
  // Plain values for one meta-data object, in the order the brace initializers of the tests rely
  // on.
  struct Meta {
    int16 flag;
    // A bare number that Make wraps in a UID; no object is created for it.
    uint32 referenced;
    Q7Vector<RvReal> color;
    RvReal tint;
    int32 model;
    // Ink names in list order. Make creates a new ink object for each.
    std::vector<const char*> inks;
  };
  // Makes a new ink at every call, so two lists with equal names hold different UIDs. That is what
  // lets the tests tell a comparison by name from one by UID.
  UID InkNamed(const char* name) {
    const UID uid = NewObject(kInkBoss);
    InterfacePtr<IRvInkBossData> ink(Get<IRvInkBossData>(uid, kInkBossDataIID));
    ink->SetInkName(RvString(name, RvString::kNoTranslate));
    return uid;
  }
  // Spreads the values over the interfaces of a single new boss and returns its rendering object,
  // whose IsEqual is then expected to take them into account.
  InterfacePtr<IRenderingObject> Make(const Meta& m) {
    const UID uid = NewObject(kSolidColorMetaDataBoss);
    InterfacePtr<IGraphicMetaDataObject> meta(Get<IGraphicMetaDataObject>(uid, kGraphicMetaDataObjectIID));
    meta->SetFlag(m.flag);
    meta->SetReferencedUID(UID(m.referenced));
    Get<IColorData>(uid, RvIID(0x1f0b))->SetColorData(kRGBColorSpace, m.color);
    Get<IRealAttrData>(uid, kRealAttrDataIID)->SetValue(m.tint);
    InterfacePtr<IInkData> inks(Get<IInkData>(uid, RvIID(0x1f11)));
    inks->SetColorModel(m.model);
    // Keeps the order of the names, which matters for mixed inks. Without names an empty list is
    // set.
    UIDList list(db);
    for (const char* name : m.inks) list.Append(InkNamed(name));
    inks->SetInkUIDs(list);
    return Rendering(uid);
  }
};

// Each row states two sets of values and whether their objects must be equal; both objects are
// built anew, so they never share a UID.
TEST_F(SolidMetaTest, EqualityByReferenceUnderTheSameFlagElseByColorTintModelAndInks) {
  const Meta base{0, 40, {0.1, 0.2, 0.3}, 50, kProcessColorModel, {}};
  // Changes a copy, so base stays intact and each row names only what differs from it.
  auto with = [&](auto change) {
    Meta m = base;
    change(m);
    return m;
  };
  struct Case {
    const char* what;
    Meta a, b;
    bool equal;
  };
  // With flag 1 on both sides and reference 40 on both, the differing color and tint are ignored.
  // With references 40 and 41 the comparison goes on to the values, which match, so the result is
  // still equal. For the tint, a difference of 1e-9 is accepted and one of 0.001 is not, which
  // puts the tolerance between them.
  const std::vector<Case> cases = {
      {"flag 1, same reference, other colors", with([](Meta& m) { m.flag = 1; }),
       with([](Meta& m) { m.flag = 1; m.color = {0.9, 0.9, 0.9}; m.tint = 10; }), true},
      {"flags 1 and 2", with([](Meta& m) { m.flag = 1; }), with([](Meta& m) { m.flag = 2; }), false},
      {"flag 1, other reference, same color", with([](Meta& m) { m.flag = 1; }),
       with([](Meta& m) { m.flag = 1; m.referenced = 41; }), true},
      {"flag 0, same values", base, with([](Meta& m) { m.referenced = 99; }), true},
      {"flag 0, other color", base, with([](Meta& m) { m.color = {0.1, 0.2, 0.4}; }), false},
      {"tint within the tolerance", base, with([](Meta& m) { m.tint = 50 + 1e-9; }), true},
      {"tint outside it", base, with([](Meta& m) { m.tint = 50.001; }), false},
      {"other model", base, with([](Meta& m) { m.model = kSpotColorModel; }), false},
      {"mixed inks of the same names", with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"A", "B"}; }),
       with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"A", "B"}; }), true},
      {"mixed inks in another order", with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"A", "B"}; }),
       with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"B", "A"}; }), false},
      {"mixed inks of other counts", with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"A"}; }),
       with([](Meta& m) { m.model = kMixedInkColorModel; m.inks = {"A", "B"}; }), false},
      {"process inks are not compared", with([](Meta& m) { m.inks = {"A"}; }), with([](Meta& m) { m.inks = {"B"}; }),
       true},
  };
  for (const Case& c : cases) {
    InterfacePtr<IRenderingObject> a(Make(c.a)), b(Make(c.b));
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_EQ(bool(a->IsEqual(b.get())), c.equal) << c.what;
  }
  // Another class is never equal, even with the same rendering class.
  InterfacePtr<IRenderingObject> meta(Make(base));
  InterfacePtr<IRenderingObject> color(Rendering(NewObject(kColorBoss)));
  EXPECT_FALSE(meta->IsEqual(color.get()));
  // Null is an accepted argument and counts as unequal.
  EXPECT_FALSE(meta->IsEqual(nullptr));
}

TEST_F(SolidMetaTest, EditInfoAndCreatorAreNeitherDirtiedNorStored) {
  InterfacePtr<IRenderingObject> meta(Make({0, 1, {0, 0, 0}, -1, kProcessColorModel, {}}));
  const UID uid = ::GetUID(meta.get());
  // The boss is kSolidColorMetaDataBoss, yet it reports the color class as its rendering class.
  EXPECT_EQ(meta->GetRenderingClass(), kColorBoss);
  EXPECT_FALSE(meta->NeedUpdate(uid));
  EXPECT_EQ(meta->GetCreatorID(), 0x1f01);
  // Both values differ from the defaults, so the empty list is not due to an unchanged value. The
  // getters below show that they are nevertheless kept in memory.
  EXPECT_TRUE(DirtyCalls([&] {
                meta->SetSpecialEditInfo(0x1d);
                meta->SetCreatorID(3);
              }).empty());
  EXPECT_EQ(meta->GetSpecialEditInfo(), 0x1d);
  EXPECT_EQ(meta->GetCreatorID(), 3);
  meta->SetSwatchName(RvString("M", RvString::kNoTranslate));
  const int32 flags = CRenderingObject::kVisibleFlag | CRenderingObject::kCanDeleteFlag | CRenderingObject::kCanEditFlag;
  EXPECT_EQ(storedtest::WriteStored(meta.get(), kSolidMetaRenderingObjectImpl),
            storedtest::StoredBytes().String("M").Int32(flags).Take());

  // The name "M" comes back from the file, which shows the object was stored, while edit info and
  // creator are at their defaults again: 0 instead of 0x1d and 0x1f01 instead of 3.
  IDataBase* reopened = SaveAndReopen("solid-meta.vldoc");
  InterfacePtr<IRenderingObject> back(static_cast<IRenderingObject*>(reopened->Instantiate(uid, kRenderingObjectIID)));
  ASSERT_TRUE(back);
  EXPECT_EQ(RvString(back->GetSwatchName()).GetUTF8String(), "M");
  EXPECT_EQ(back->GetSpecialEditInfo(), 0);
  EXPECT_EQ(back->GetCreatorID(), 0x1f01);
}

}  // namespace
}  // namespace colortest
