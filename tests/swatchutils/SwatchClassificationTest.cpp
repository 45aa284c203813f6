// The swatch utilities' lists, reserved swatches, classification and relations, and the
// equivalence of mixed inks across documents, on swatches made by the plug-in's commands.
#include "swatchutils/SwatchUtilsFixture.h"

namespace swatchtest {
namespace {

using SwatchListsTest = SwatchUtilsFixture;

TEST_F(SwatchListsTest, TheListOfADocumentAndItsReservedSwatches) {
  const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  // The type is set by hand, for black and again for cyan, and both are in place before
  // InitializeList runs. A reserved swatch is thus told by its color type as well as its name; red
  // gets no type and serves as the ordinary color.
  Get<IColorOverrides>(black)->SetColorType(kBlackColorType);
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  Get<IColorOverrides>(cyan)->SetColorType(kProcessInkColorType);
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  swatches->InitializeList();

  InterfacePtr<ISwatchList> served(utils->QuerySwatchList(db));
  // The pointers themselves are compared: the utilities must hand out the document's own list, not
  // a second object with equal contents.
  EXPECT_EQ(served.get(), swatches.get());
  // With no database given, the two queries must agree on one list. The test fixes that they
  // agree, not which list it is.
  InterfacePtr<ISwatchList> active(utils->QueryActiveSwatchList(nullptr)), nilDb(utils->QuerySwatchList(nullptr));
  EXPECT_EQ(active.get(), nilDb.get());
  EXPECT_EQ(utils->GetBlackSwatchUID(db), black);
  // No registration swatch was made here, so this is the miss case: kInvalidUID, with no error
  // set, as the last check confirms.
  EXPECT_EQ(utils->GetRegistrationSwatchUID(db), kInvalidUID);
  EXPECT_EQ(utils->FindSwatchUIDByName(RvString("Red", RvString::kNoTranslate), db), red);
  EXPECT_EQ(utils->FindSwatchUIDByName(RvString("Rouge", RvString::kNoTranslate), db), kInvalidUID);
  EXPECT_EQ(utils->GetSwatchName(db, red).GetUTF8String(), "Red");
  EXPECT_TRUE(utils->GetSwatchName(db, kInvalidUID).IsEmpty());

  // The last argument makes this a mixed-ink group rather than a mixed ink. It stands in the table
  // below as a swatch that is not a color and must not count as reserved.
  const UID group = NewMix("Group", UIDList(db, {AddInk("Gold")}), {0}, true);
  struct Reserved {
    UID swatch;
    bool reserved;
  };
  // Black and cyan, the two given a color type above, are the reserved ones. An invalid UID
  // answers false like any ordinary swatch, so callers need not test for it first.
  for (const Reserved& r : std::vector<Reserved>{
           {black, true}, {cyan, true}, {red, false}, {group, false}, {kInvalidUID, false}})
    EXPECT_EQ(utils->IsReservedSwatch(db, r.swatch), r.reserved) << r.swatch;
  // The same UID was reserved in its own document just above, so the false comes from the missing
  // database alone.
  EXPECT_FALSE(utils->IsReservedSwatch(nullptr, black));
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "lookups set no error";
}

using SwatchKindsTest = SwatchUtilsFixture;

TEST_F(SwatchKindsTest, EveryFamilyOfSwatchIsToldApart) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID tint = NewTint(red, 50);
  // This tint's base is the other tint, not red. The table below expects that nearest base, so
  // nothing here may walk on to the root color.
  const UID tintOfTint = NewTint(tint, 50);
  const UID blue = NewColor("Blue", kCMYKColorSpace, {1, 0.5, 0, 0}, kSpotColorModel);
  const UID registration = NewColor("All", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  const UID cyanInk = AddInk("Process Cyan", 0, true);
  const UID gold = AddInk("Gold");
  const UID mix = NewMix("Mix", UIDList(db, {cyanInk, gold}), {0.5, 0.25});
  const UID group = NewMix("Group", UIDList(db, {cyanInk, gold}), {0, 0}, true);
  const UID member = NewMember("Member", group, {0.3, 0.6});
  const UID gradient = NewGradient("Ramp", {red, blue});
  // The none swatch is made straight from its class, with no command and no entry put in the
  // swatch list. The queries below take a UIDRef, so they need no listing.
  const UID none = db->NewUID(kNoneSwatchBoss);
  const UID blueInk = InkOf(blue);
  // The spot row of the table expects a printing swatch, which depends on this flag being set on
  // its ink. It is cleared after the loop to show the other answer.
  Get<IRvInkBossData>(blueInk)->SetInkFlag3(kTrue);

  // The base is what GetSwatchKind must write through its second argument; the flags are the
  // expected answers of the matching yes-or-no queries.
  struct Case {
    const char* what;
    UID swatch;
    SwatchKind kind;
    UID base;
    bool tint, mixed, group, spot, derived, printing;
  };
  // The families overlap in few places. A member counts as mixed and as derived but not as a
  // group, while a group is neither mixed nor derived. Derived holds for exactly the three rows
  // that have a base: both tints and the member.
  const std::vector<Case> cases{
      {"color", red, kColorSwatchKind, kInvalidUID, false, false, false, false, false, true},
      {"tint", tint, kTintSwatchKind, red, true, false, false, false, true, true},
      {"tint of a tint", tintOfTint, kTintSwatchKind, tint, true, false, false, false, true, true},
      {"spot", blue, kColorSwatchKind, kInvalidUID, false, false, false, true, false, true},
      {"registration", registration, kColorSwatchKind, kInvalidUID, false, false, false, false, false, false},
      {"mixed ink", mix, kMixedInkSwatchKind, kInvalidUID, false, true, false, false, false, false},
      {"group", group, kMixedInkGroupSwatchKind, kInvalidUID, false, false, true, false, false, false},
      {"member", member, kGroupedMixedInkSwatchKind, group, false, true, false, false, true, false},
      {"gradient", gradient, kGradientSwatchKind, kInvalidUID, false, false, false, false, false, false},
      {"none", none, kNoneSwatchKind, kInvalidUID, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The odd starting value shows whether the call writes its output at all. For plain red the
    // expected base is kInvalidUID, so a call that left the variable alone would fail here.
    UID base{0x7777};
    EXPECT_EQ(utils->GetSwatchKind(Ref(c.swatch), &base), c.kind);
    EXPECT_EQ(base, c.base);
    UID tintBase{0x7777}, group{0x7777};
    EXPECT_EQ(utils->IsTintSwatch(Ref(c.swatch), &tintBase), c.tint);
    // Each query fills in the base of its own family. For the member, whose base is the group,
    // IsTintSwatch must still give kInvalidUID, and IsMixedInkSwatch just below gives the group.
    EXPECT_EQ(tintBase, c.tint ? c.base : kInvalidUID);
    EXPECT_EQ(utils->IsMixedInkSwatch(Ref(c.swatch), &group), c.mixed);
    // An ungrouped mixed ink answers true with an invalid group, so a caller must test the UID and
    // not rely on the result alone.
    EXPECT_EQ(group, c.kind == kGroupedMixedInkSwatchKind ? c.base : kInvalidUID);
    EXPECT_EQ(utils->IsMixedInkGroup(Ref(c.swatch)), c.group);
    EXPECT_EQ(utils->IsSpotColor(Ref(c.swatch)), c.spot);
    EXPECT_EQ(utils->IsDerivedSwatch(Ref(c.swatch)), c.derived);
    EXPECT_EQ(utils->IsPrintingSwatch(Ref(c.swatch)), c.printing);
  }
  // A spot ink without its third flag does not print.
  Get<IRvInkBossData>(blueInk)->SetInkFlag3(kFalse);
  EXPECT_FALSE(utils->IsPrintingSwatch(Ref(blue)));

  // A tint within 1e-8 of none is none; a tint whose base is gone is still a tint kind.
  Get<IColorOverrides>(tint)->SetTint(-0.999999995);
  EXPECT_FALSE(utils->IsTintSwatch(Ref(tint)));
  // The strength stays at 50 and the base alone is cleared. IsTintSwatch then says no and resets
  // its output, while GetSwatchKind goes on calling it a tint, so the two must not be used in
  // place of each other.
  Get<IPersistUIDData>(tintOfTint, kBaseUIDDataIID)->SetUID(kInvalidUID);
  UID base{0x7777};
  EXPECT_FALSE(utils->IsTintSwatch(Ref(tintOfTint), &base));
  EXPECT_EQ(base, kInvalidUID);
  EXPECT_EQ(utils->GetSwatchKind(Ref(tintOfTint), &base), kTintSwatchKind);

  // Global, locked and aliased.
  EXPECT_TRUE(utils->IsGlobalSwatch(db, red));
  EXPECT_TRUE(utils->IsUnaliasedGlobalSwatch(db, red));
  // The alias is set after the first pair of checks, so the same swatch is seen both ways: it was
  // unaliased a line ago and now answers with blue.
  Get<IRenderingObject>(red)->SetSwatchAliasUID(blue);
  EXPECT_EQ(utils->GetSwatchAliasUID(db, red), blue);
  EXPECT_FALSE(utils->IsUnaliasedGlobalSwatch(db, red));
  EXPECT_FALSE(utils->IsSwatchLocked(db, red));
  // Clearing the delete permission is enough to make a swatch count as locked; no other mark is
  // touched here.
  Get<IRenderingObject>(red)->SetCanDelete(kFalse);
  EXPECT_TRUE(utils->IsSwatchLocked(db, red));
  EXPECT_FALSE(utils->IsSwatchLocked(nullptr, red));
}

using SwatchRelationsTest = SwatchUtilsFixture;

TEST_F(SwatchRelationsTest, TintsMembersDependentsAliasesAndComponents) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID redHalf = NewTint(red, 50);
  const UID redQuarter = NewTint(redHalf, 50);
  const UID spot = NewColor("Spot", kCMYKColorSpace, {0, 1, 0, 0}, kSpotColorModel);
  const UID spotTint = NewTint(spot, 30);
  const UID gold = AddInk("Gold");
  const UID group = NewMix("Group", UIDList(db, {gold}), {0}, true);
  const UID one = NewMember("One", group, {0.5});
  const UID two = NewMember("Two", group, {0.7});
  const UID alias = NewColor("Alias", kRGBColorSpace, {0, 0, 0});
  // The alias has black components of its own and is tied to red by this UID alone.
  Get<IRenderingObject>(alias)->SetSwatchAliasUID(red);

  UIDList tints(db);
  Q7Vector<RvReal> values;
  // Both red and its 50 % tint are given as bases. redHalf is a tint of red but also one of the
  // bases, so redQuarter is all that remains.
  utils->CollectTintsOf(swatches.get(), UIDList(db, {red, redHalf}), &tints, &values);
  EXPECT_EQ(tints, UIDList(db, {redQuarter})) << "a tint that is itself a base is left out";
  // Both outputs are emptied so that the next comparison sees the results of the second call
  // alone.
  tints.Clear();
  values.clear();
  utils->CollectTintsOf(swatches.get(), UIDList(db, {red}), &tints, &values);
  EXPECT_EQ(tints, UIDList(db, {redHalf}));
  EXPECT_EQ(values, (Q7Vector<RvReal>{50}));
  // Only the direct tint counts. redQuarter hangs on redHalf, and the alias points at red, yet
  // neither is listed.
  EXPECT_EQ(utils->GetDependentSwatches(db, red), UIDList(db, {redHalf}));
  EXPECT_EQ(utils->GetDependentSwatches(db, redHalf), UIDList(db)) << "a tint has no dependents";
  // The group has two members by now, and still they are not its dependents; they are asked for
  // through GetMixedInkGroupMembers.
  EXPECT_EQ(utils->GetDependentSwatches(db, group), UIDList(db));

  UIDList groups(db), members(db), derived(db);
  utils->GetMixedInkGroups(swatches.get(), &groups);
  EXPECT_EQ(groups, UIDList(db, {group}));
  utils->GetMixedInkGroupMembers(swatches.get(), Ref(group), &members);
  EXPECT_EQ(members, UIDList(db, {one, two}));
  // Red brings its alias and its direct tint, the group its two members. redQuarter is missing
  // because its base is redHalf, which was not asked for.
  utils->CollectAliasedAndDerivedSwatches(swatches.get(), UIDList(db, {red, group}), &derived);
  EXPECT_EQ(derived, UIDList(db, {alias, one, redHalf, two})) << "in list order, by name";

  // A gradient's stops: a stop's own components first, then the stop; each once.
  const UID ramp = NewGradient("Ramp", {spotTint, redQuarter, spotTint});
  // The list starts with an invalid entry to show that the call replaces what it is given. The
  // later calls reuse the list without clearing it and rely on the same rule.
  UIDList parts(db, {kInvalidUID});
  utils->CollectComponentSwatches(Ref(ramp), &parts);
  // spotTint adds spot and then itself, redQuarter adds redHalf and then itself, and the repeated
  // third stop adds nothing. Red is absent because the walk goes one base deep, not to the root.
  EXPECT_EQ(parts, UIDList(db, {spot, spotTint, redHalf, redQuarter}));
  utils->CollectComponentSwatches(Ref(redQuarter), &parts);
  EXPECT_EQ(parts, UIDList(db, {redHalf})) << "a tint gives only its base";
  utils->CollectComponentSwatches(Ref(one), &parts);
  // The checks of the first and last entries need a list of known length, so a wrong count ends
  // the test here.
  ASSERT_EQ(parts.Length(), 2);
  EXPECT_EQ(parts.First(), group);
  // The variable gold holds the UID of the ink, not of a swatch, so the spot color that belongs to
  // it has to be looked up by name.
  EXPECT_EQ(parts.Last(), utils->FindSwatchUIDByName(RvString("Gold", RvString::kNoTranslate), db))
      << "the group's component list: the spot color of its ink";
}

// Two documents whose groups hold the same inks in opposite orders.
class ColorEquivalenceTest : public SwatchUtilsFixture {
 protected:
  // A UID means something only within its own database, so the two travel together.
  struct Side {
    IDataBase* db;
    UID group, member;
  };

  // The fixture's helpers work on its current database, swatch list and ink list. These three are
  // pointed at the other document while the side is built and then put back, so tests can go on
  // using the first document. The values follow the order of the ink names.
  Side MakeSide(IDocument* doc, const std::vector<std::string>& inkNames, Q7Vector<RvReal> values) {
    IDataBase* saved = db;
    InterfacePtr<ISwatchList> savedSwatches = std::move(swatches);
    InterfacePtr<IInkList> savedInks = std::move(inks);
    db = GetDataBase(doc);
    const UID ws = doc->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(ws, kSwatchListIID));
    inks = InterfacePtr<IInkList>(At<IInkList>(ws, kInkListIID));
    UIDList inkUIDs(db);
    for (const std::string& name : inkNames) inkUIDs.Append(AddInk(name));
    // The group gets one zero for each ink; the real percentages belong to the member made from
    // it.
    Side side{db, NewMix("Group", inkUIDs, Q7Vector<RvReal>(inkNames.size(), 0.0), true), kInvalidUID};
    side.member = NewMember("Member", side.group, values);
    db = saved;
    swatches = std::move(savedSwatches);
    inks = std::move(savedInks);
    return side;
  }

  // Each swatch is instantiated from its own side's database, and the two pointers keep the
  // objects alive during the call.
  bool Equivalent(const Side& a, UID swatchA, const Side& b, UID swatchB, Q7Vector<RvReal>* out) {
    InterfacePtr<IRenderingObject> ra(static_cast<IRenderingObject*>(a.db->Instantiate(swatchA, kRenderingObjectIID)));
    InterfacePtr<IRenderingObject> rb(static_cast<IRenderingObject*>(b.db->Instantiate(swatchB, kRenderingObjectIID)));
    return utils->AreColorsEquivalent(a.db, b.db, ra.get(), rb.get(), out);
  }
};

TEST_F(ColorEquivalenceTest, MixedInksOfTheSameInksInOtherOrdersAndEachNameOnce) {
  const Side a = MakeSide(document, {"Gold", "Teal"}, {0.1, 0.1});
  const Side b = MakeSide(NewDocument(), {"Teal", "Gold"}, {0.2, 0.7});
  const Side c = MakeSide(NewDocument(), {"Teal", "Rose"}, {0.2, 0.7});
  const Side d = MakeSide(NewDocument(), {"Teal", "Gold", "Rose"}, {0.2, 0.7, 0.1});
  // The leftover 9 would show up in the comparisons if a call failed to replace or empty the
  // output.
  Q7Vector<RvReal> out{9};
  EXPECT_TRUE(Equivalent(a, a.member, b, b.member, &out));
  // The second swatch's values come back in the first one's ink order: b stores Teal 0.2 and Gold
  // 0.7, a lists Gold before Teal, so the result is 0.7, 0.2. The member of a holds 0.1 for both,
  // which shows that the percentages need not match.
  EXPECT_EQ(out, (Q7Vector<RvReal>{0.7, 0.2}));
  EXPECT_FALSE(Equivalent(a, a.member, c, c.member, &out)) << "one name differs";
  EXPECT_TRUE(out.empty());
  // Both inks of the first are among the three of the second, so matching in one direction would
  // not be enough.
  EXPECT_FALSE(Equivalent(a, a.member, d, d.member, &out)) << "another count";
  EXPECT_TRUE(Equivalent(a, a.group, b, b.member, &out)) << "a group and a member of another database";
  EXPECT_FALSE(Equivalent(a, a.group, a, a.member, &out)) << "within one database";
  EXPECT_FALSE(Equivalent(a, a.group, b, b.group, &out)) << "groups have no base";
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  EXPECT_FALSE(Equivalent(a, red, a, NewTint(red, 50), &out));
  EXPECT_FALSE(Equivalent(a, a.member, a, red, &out));

  // Damaged data: the second group names one ink twice, which must not stand for both
  // inks of the first.
  InterfacePtr<IInkData> groupInks(static_cast<IInkData*>(b.db->Instantiate(b.group, kInkDataIID)));
  // The first ink of the second group is Teal. Renamed, that group reads Gold, Gold against Gold,
  // Teal: the counts agree and each of its names occurs in the first, so only pairing every name
  // once tells them apart.
  InterfacePtr<IRvInkBossData> teal(
      static_cast<IRvInkBossData*>(b.db->Instantiate(groupInks->GetInkUIDs().First(), kInkBossDataIID)));
  teal->SetInkName(RvString("Gold", RvString::kNoTranslate));
  EXPECT_FALSE(Equivalent(a, a.member, b, b.member, &out));
}

}  // namespace
}  // namespace swatchtest
