// The rendering object of color swatches on a real document: names to display and tool
// tips of every kind of swatch, equality, the update test over bases, aliases and
// components (damaged loops included), and local copies made by the swatch creation.
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/AttributeBossList.h"
#include "vellora/IComponentSwatchListData.h"

namespace swatchtest {
namespace {

// Builds swatches in a document through the fixture's commands and checks what their rendering
// objects answer about names, tips, equality, updates and local copies. The helpers here make what
// the fixture's own creators don't: reserved swatches, unnamed hidden colors, and links set
// directly on the objects, with no command between. Most tests first create their swatches, then
// run a table of cases whose label is printed on failure. The links in a table's swatches must be
// set before its loop runs, since the answers follow them.
class ColorNamesTest : public SwatchUtilsFixture {
 protected:
  // A reserved swatch as the list's fill makes it: a named color of its own type.
  UID Reserved(const char* name, int32 type, int32 model = kProcessColorModel) {
    // Only Paper gets no black; the other reserved types get full black, even the process-ink one,
    // so the values of such a swatch say nothing about its name.
    const UID uid = NewColor(name, kCMYKColorSpace, {0, 0, 0, type == kPaperColorType ? 0.0 : 1.0}, model);
    // The type is set after creation because the swatch starts as an ordinary named color. It is
    // what separates "[Black]" from a color that merely carries the name Black.
    Get<IColorOverrides>(uid)->SetColorType(type);
    return uid;
  }
  InterfacePtr<IRenderingObject> Rendering(UID uid) const { return Get<IRenderingObject>(uid, kRenderingObjectIID); }
  std::string UIName(UID uid) const { return RvString(Rendering(uid)->GetSwatchUIName()).GetUTF8String(); }
  std::string Tip(UID uid) const { return Rendering(uid)->GetTipText().GetUTF8String(); }
  UID Ink(const char* name) {
    // Looks before adding, so repeated calls with one name give the same ink and not a second one
    // of that name. The name is marked as not translatable so that it is matched as written.
    const UID found = inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
    return found != kInvalidUID ? found : AddInk(name, -1, true);
  }

  // An unnamed local color: made by the command, kept out of the list.
  UID Local(int32 space, Q7Vector<RvReal> values, int32 model = kProcessColorModel, UIDList inkUIDs = UIDList()) {
    UIDList made;
    EXPECT_EQ(Run(
                  kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
                    InterfacePtr<IInkData> data(cmd, kInkDataIID);
                    data->SetColorModel(model);
                    // Ink UIDs are handed over only when the caller gave some; plain colors leave
                    // the command's ink list untouched.
                    if (!inkUIDs.IsEmpty()) data->SetInkUIDs(inkUIDs);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetVisibility(kFalse);
                  },
                  &made),
              kSuccess);
    // A failed command is reported by the expectation above but doesn't stop the helper, so
    // callers can receive kInvalidUID and have to check for it.
    return made.IsEmpty() ? kInvalidUID : made.First();
  }
  UIDList Inks(std::initializer_list<UID> list) const {
    UIDList out(db);
    for (UID uid : list) out.Append(uid);
    return out;
  }
  bool Equal(UID a, UID b) const { return Rendering(a)->IsEqual(Rendering(b).get()); }

  // Damages the database the way a broken file would: links set behind the commands.
  void SetBase(UID swatch, UID base) { Get<IPersistUIDData>(swatch, kBaseUIDDataIID)->SetUID(base); }
  // Takes swatch UIDs, not inks: Inks() serves here only to build a UIDList on the document's
  // database.
  void SetComponents(UID swatch, std::initializer_list<UID> list) {
    Get<IComponentSwatchListData>(swatch, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(Inks(list)));
  }
};

TEST_F(ColorNamesTest, NamesAndTipsOfEveryKindOfSwatch) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0.5});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID lab = NewColor("Clay", kLABColorSpace, {50, 20, -10});
  // InkOf needs the spot color to exist already, so gold is created first.
  const UID cyan = Ink("Process Cyan"), goldInk = InkOf(gold);
  ASSERT_NE(cyan, kInvalidUID);
  ASSERT_NE(goldInk, kInvalidUID);
  const UID mix = NewMix("Mix", Inks({cyan, goldInk}), {0.2, 0.8});
  // Same two inks as the mix, with the group flag on. Its amounts of 0.5 must not turn up in the
  // tip.
  const UID group = NewMix("Group", Inks({cyan, goldInk}), {0.5, 0.5}, true);
  const UID member = NewMember("Member", group, {0.3, 0.6});
  const UID black = Reserved("Black", kBlackColorType), paper = Reserved("Paper", kPaperColorType);
  const UID registration = Reserved("Registration", kRegistrationColorType, kRegistrationColorModel);

  struct Case {
    const char* what;
    UID swatch;
    const char* name;
    const char* uiName;
    // Null where the tip is not checked; the loop then skips the comparison.
    const char* tip;
  };
  // RGB tips scale by 255 and round: 0.5 gives 127.5, shown as 128. Tints move towards white with
  // the full tint, not the one cut for the name: at 33.7 green is 255 - 255 * 0.337 = 169.07,
  // shown as 169, where 33 would give 171. For a tint of a tint the name lists both steps, but the
  // values take only the outer 50 on the root color, hence the same tip as the plain 50.
  const std::vector<Case> cases = {
      {"RGB, in 0 to 255", red, "Red", "Red", "R=255, G=0, B=128"},
      {"a tint cut at its decimal point", NewTint(red, 33.7), "Red", "Red 33%", "R=255, G=169, B=212"},
      {"a tint of 50", NewTint(red, 50), "Red", "Red 50%", "R=255, G=128, B=191"},
      {"a tint of a tint shows both", NewTint(NewTint(red, 40), 50), "Red", "Red 40% 50%", "R=255, G=128, B=191"},
      {"a spot color in percent", gold, "Gold", "Gold", "C=0, M=20, Y=100, K=0"},
      {"a tint of a spot color", NewTint(gold, 40), "Gold", "Gold 40%", "C=0, M=8, Y=40, K=0"},
      {"LAB as stored", lab, "Clay", "Clay", "L=50, A=20, B=-10"},
      {"a mixed ink: letters of process inks, names of spot inks", mix, "Mix", "Mix", "C=20, Gold=80"},
      {"a group lists its inks alone", group, "Group", "Group", "Process Cyan, Gold"},
      {"a member keeps its own name and values", member, "Member", "Member", "C=30, Gold=60"},
      {"Black in brackets", black, "Black", "[Black]", "C=0, M=0, Y=0, K=100"},
      {"a tint of Black", NewTint(black, 50), "Black", "[Black] 50%", "C=0, M=0, Y=0, K=50"},
      {"Paper in brackets", paper, "Paper", "[Paper]", nullptr},
      {"Registration in brackets", registration, "Registration", "[Registration]", nullptr},
      {"a process-ink swatch in brackets", Reserved("Cyan", kProcessInkColorType), "Cyan", "[Cyan]", nullptr},
  };
  for (const Case& c : cases) {
    // Stops at a swatch that could not be made, since the helpers below would query an object that
    // doesn't exist.
    ASSERT_NE(c.swatch, kInvalidUID) << c.what;
    EXPECT_EQ(Name(c.swatch), c.name) << c.what;
    EXPECT_EQ(UIName(c.swatch), c.uiName) << c.what;
    if (c.tip) {
      EXPECT_EQ(Tip(c.swatch), c.tip) << c.what;
    }
    // Both texts are finished, made of swatch names and numbers, so neither may be marked for
    // translation.
    EXPECT_FALSE(Rendering(c.swatch)->GetSwatchUIName().IsTranslatable()) << c.what;
    EXPECT_FALSE(Rendering(c.swatch)->GetTipText().IsTranslatable()) << c.what;
  }

  // The form with values takes them as they are given.
  InterfacePtr<IRenderingObject> object(Rendering(red));
  // Nothing is scaled here, unlike in the form without arguments: 100 stays 100 and an RGB value
  // of 1 stays 1. Rounding still applies, so 0.5 shows as 1.
  EXPECT_EQ(object->GetTipText(kCMYKColorSpace, {0, 100, 50, 0}).GetUTF8String(), "C=0, M=100, Y=50, K=0");
  EXPECT_EQ(object->GetTipText(kRGBColorSpace, {1, 0.5, 0}).GetUTF8String(), "R=1, G=1, B=0");
  // Values pair by position with the mix's own inks: 7 goes to cyan, the first, and 9 to Gold.
  EXPECT_EQ(Rendering(mix)->GetTipText(kMixedInkColorSpace, {7, 9}).GetUTF8String(), "C=7, Gold=9");
  // Fewer values than inks: the missing ones are left out.
  EXPECT_EQ(Rendering(mix)->GetTipText(kMixedInkColorSpace, {7}).GetUTF8String(), "C=7, Gold");
}

// Cutting differs from rounding at 99.99, which must show 99 and not 100. 1e-7 covers a number
// that common formatting writes with an exponent; it has to come out as 0.
TEST_F(ColorNamesTest, TintTextsAreCutAtTheDecimalPoint) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const struct {
    RvReal tint;
    const char* shown;
  } cases[] = {{33.7, "Red 33%"}, {50, "Red 50%"},         {0.5, "Red 0%"}, {99.99, "Red 99%"},
               {100, "Red 100%"}, {12.0000001, "Red 12%"}, {1e-7, "Red 0%"}};
  for (const auto& c : cases) EXPECT_EQ(UIName(NewTint(red, c.tint)), c.shown) << c.tint;
}

TEST_F(ColorNamesTest, EqualityOfColorsTintsAndMixedInks) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  // Same values as red but unnamed, so the pair shows that equal components are not enough.
  const UID otherRed = Local(kRGBColorSpace, {1, 0, 0});
  const UID cyan = Ink("Process Cyan"),
            gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
  const UID magenta = Ink("Process Magenta");
  auto mixed = [&](UIDList list, Q7Vector<RvReal> values) {
    return Local(kMixedInkColorSpace, values, kMixedInkColorModel, list);
  };
  const UID aliased = Local(kRGBColorSpace, {0.2, 0.4, 0.6});
  // The alias points at red while the stored values stay 0.2, 0.4, 0.6. Equality has to go by
  // those stored values.
  Rendering(aliased)->SetSwatchAliasUID(red);
  const UID black = Local(kCMYKColorSpace, {0, 0, 0, 1});
  // Values, space and model match the plain color it is compared with; the color type is what
  // differs.
  Get<IColorOverrides>(black)->SetColorType(kBlackColorType);

  struct Case {
    const char* what;
    UID a, b;
    bool equal;
  };
  // The tolerance lies between the two value cases: 1e-9 apart is equal, 1e-6 is not. Bases of
  // tints are compared by content, so two separate greens count as one base. Mixed inks are
  // matched by ink and not by position: cyan 0.2 with gold 0.8 equals gold 0.8 with cyan 0.2. The
  // number of inks counts too, even when the extra one has the amount 0.
  const std::vector<Case> cases = {
      {"the same values", Local(kRGBColorSpace, {0.2, 0.4, 0.6}), Local(kRGBColorSpace, {0.2, 0.4, 0.6}), true},
      {"values within 1e-8", Local(kRGBColorSpace, {0.2, 0.4, 0.6}), Local(kRGBColorSpace, {0.2, 0.4 + 1e-9, 0.6}),
       true},
      {"values 1e-6 apart", Local(kRGBColorSpace, {0.2, 0.4, 0.6}), Local(kRGBColorSpace, {0.2, 0.400001, 0.6}), false},
      {"another space", Local(kRGBColorSpace, {0, 0, 0}), Local(kCMYKColorSpace, {0, 0, 0}), false},
      {"another model", Local(kCMYKColorSpace, {0, 0, 0, 1}),
       Local(kCMYKColorSpace, {0, 0, 0, 1}, kRegistrationColorModel), false},
      {"another name", red, otherRed, false},
      {"an alias is not compared", aliased, Local(kRGBColorSpace, {0.2, 0.4, 0.6}), true},
      {"a plain color and Black of the same values", Local(kCMYKColorSpace, {0, 0, 0, 1}), black, false},
      {"two tints of one base at 40", NewTint(red, 40), NewTint(red, 40), true},
      {"tints 40 and 41", NewTint(red, 40), NewTint(red, 41), false},
      {"tints 40 and 40.000000001", NewTint(red, 40), NewTint(red, 40.000000001), true},
      {"tints of equal bases", NewTint(Local(kRGBColorSpace, {0, 1, 0}), 30),
       NewTint(Local(kRGBColorSpace, {0, 1, 0}), 30), true},
      {"tints of other bases", NewTint(Local(kRGBColorSpace, {0, 1, 0}), 30),
       NewTint(Local(kRGBColorSpace, {0, 1, 1}), 30), false},
      {"mixed inks in opposite orders", mixed(Inks({cyan, gold}), {0.2, 0.8}), mixed(Inks({gold, cyan}), {0.8, 0.2}),
       true},
      {"one ink 0.001 off", mixed(Inks({cyan, gold}), {0.2, 0.8}), mixed(Inks({gold, cyan}), {0.801, 0.2}), false},
      {"another ink", mixed(Inks({cyan, gold}), {0.2, 0.8}), mixed(Inks({magenta, gold}), {0.2, 0.8}), false},
      {"two inks and three", mixed(Inks({cyan, gold}), {0.2, 0.8}), mixed(Inks({cyan, gold, magenta}), {0.2, 0.8, 0}),
       false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.a != kInvalidUID && c.b != kInvalidUID) << c.what;
    EXPECT_EQ(Equal(c.a, c.b), c.equal) << c.what;
    // Asked both ways because a one-sided comparison could pass: both inks of the two-ink mix are
    // found in the three-ink one, but not the reverse.
    EXPECT_EQ(Equal(c.b, c.a), c.equal) << c.what << ", the other way";
  }
  EXPECT_FALSE(Rendering(red)->IsEqual(nullptr));
}

TEST_F(ColorNamesTest, AChangeConcernsASwatchThroughItsBaseAliasAndComponents) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID tint = NewTint(red, 40), tintOfTint = NewTint(tint, 50);
  const UID aliased = NewColor("Aliased", kRGBColorSpace, {0, 1, 0});
  // Aliasing a tint instead of a color gives a path of two kinds of link: aliased to tint by
  // alias, then tint to red by base.
  Rendering(aliased)->SetSwatchAliasUID(tint);
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID mix = NewMix("Mix", Inks({InkOf(gold)}), {0.5});
  // Blue is a component but not among the mix's inks, so its case can only succeed through the
  // component list.
  SetComponents(mix, {blue, gold});
  const UID unrelated = NewColor("Green", kRGBColorSpace, {0, 1, 0});

  struct Case {
    const char* what;
    // The question runs one way: does a change to `changed` concern `swatch`? A tint depends on
    // its base, not the base on its tint.
    UID swatch, changed;
    bool concerned;
  };
  const std::vector<Case> cases = {
      {"itself", red, red, true},
      {"another swatch", red, blue, false},
      {"a tint's base", tint, red, true},
      {"the root of a tint of a tint", tintOfTint, red, true},
      {"the middle of the chain", tintOfTint, tint, true},
      {"a tint and another color", tint, blue, false},
      {"an alias", aliased, tint, true},
      {"the alias's base", aliased, red, true},
      {"an alias stands for the swatch's components", aliased, blue, false},
      {"a component", mix, gold, true},
      {"the other component", mix, blue, true},
      {"not a component", mix, unrelated, false},
  };
  for (const Case& c : cases) EXPECT_EQ(bool(Rendering(c.swatch)->NeedUpdate(c.changed)), c.concerned) << c.what;
}

// A walk that follows links without remembering where it has been would never end here, so
// returning at all is part of what is tested.
TEST_F(ColorNamesTest, LinksThatLoopInADamagedDocumentAnswerFalse) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID outside = NewColor("Outside", kRGBColorSpace, {0, 1, 0});
  // Both start as valid tints of red; the next two calls then point them at each other, which
  // leaves red out of the chain.
  const UID a = NewTint(red, 40), b = NewTint(red, 60);
  SetBase(a, b);
  SetBase(b, a);
  const UID c = NewColor("C", kRGBColorSpace, {0, 0, 1}), d = NewColor("D", kRGBColorSpace, {0, 0, 0.5});
  Rendering(c)->SetSwatchAliasUID(d);
  Rendering(d)->SetSwatchAliasUID(c);
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID m = NewMix("M", Inks({InkOf(gold)}), {0.5}), n = NewMix("N", Inks({InkOf(gold)}), {0.4});
  // The order matters: n comes before gold. Starting from n, the walk reaches m, meets n again,
  // and must go on to gold. Giving up at the first repeated swatch would miss it.
  SetComponents(m, {n, gold});
  SetComponents(n, {m});
  const UID self = NewTint(red, 20);
  // The shortest loop: one swatch that is its own base.
  SetBase(self, self);

  struct Case {
    const char* what;
    UID swatch, changed;
    bool concerned;
  };
  const std::vector<Case> cases = {
      {"bases in a loop", a, outside, false},      {"a base in the loop", a, b, true},
      {"aliases in a loop", c, outside, false},    {"an alias in the loop", d, c, true},
      {"components in a loop", m, outside, false}, {"a component past the loop", n, gold, true},
      {"its own base", self, outside, false},
  };
  for (const Case& k : cases) EXPECT_EQ(bool(Rendering(k.swatch)->NeedUpdate(k.changed)), k.concerned) << k.what;
  // Names and tips of the looping tints stay answerable.
  EXPECT_EQ(Name(a), "");
  // Only has to return; its text is not compared.
  Tip(a);
  EXPECT_EQ(Name(self), "");

  // The same from the damaged file opened again.
  const std::filesystem::path path = folder / "looping links.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  // The reopened document has its own database, so the links are now read from the file and not
  // from the objects changed above.
  IDataBase* reopened = GetDataBase(OpenDocument(path, false));
  ASSERT_TRUE(reopened);
  // The table still holds the UIDs from before saving. They are looked up in the reopened
  // database, so the check relies on saving to keep them.
  for (const Case& k : cases) {
    InterfacePtr<IRenderingObject> object(
        static_cast<IRenderingObject*>(reopened->Instantiate(k.swatch, kRenderingObjectIID)));
    ASSERT_TRUE(object) << k.what;
    EXPECT_EQ(bool(object->NeedUpdate(k.changed)), k.concerned) << k.what << ", opened again";
  }
}

TEST_F(ColorNamesTest, ALocalCopyIsMadeByTheSwatchCreationInOneUndoStep) {
  const UID cmyk = NewColor("Sky", kCMYKColorSpace, {0.2, 0.4, 0.6, 0.8});
  const UID tint = NewTint(cmyk, 30);
  struct Case {
    const char* what;
    UID swatch;
    // -1 asks for a copy without a tint.
    RvReal tint;
    Q7Vector<RvReal> values;
  };
  // The last case shows which tint wins. The swatch has its own 30, so 0.2 becomes 0.2 * 0.3 =
  // 0.06; the requested 80 is ignored, as it would give 0.16 alone or 0.048 combined with 30.
  const std::vector<Case> cases = {
      {"no tint keeps the values", cmyk, -1, {0.2, 0.4, 0.6, 0.8}},
      {"50 halves CMYK", cmyk, 50, {0.1, 0.2, 0.3, 0.4}},
      {"a tint copies its base at its own tint", tint, 80, {0.06, 0.12, 0.18, 0.24}},
  };
  auto& manager = vlhost::CommandManager::Get();
  for (const Case& c : cases) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // Read again for each case, because the expected count is relative to the state just before
    // the copy.
    const int32 steps = manager.CountUndoSteps(db);
    // Cleared first so that the code read after the copy can't be left over from earlier work.
    ErrorUtils::RvClearGlobalError();
    const UID copy = Rendering(c.swatch)->DuplicateAsLocal(c.tint);
    ASSERT_NE(copy, kInvalidUID) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what;
    InterfacePtr<IColorData> color(Get<IColorData>(copy));
    ASSERT_TRUE(color) << c.what;
    EXPECT_EQ(color->GetColorSpace(), kCMYKColorSpace) << c.what;
    ASSERT_EQ(color->GetComponents().size(), c.values.size()) << c.what;
    // Compared with a small tolerance because products such as 0.2 * 0.3 are not exact in floating
    // point.
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(color->GetComponents()[i], c.values[i], 1e-9) << c.what;
    // Local: hidden, unnamed, a process color, held by the list but not displayed in it.
    EXPECT_FALSE(Rendering(copy)->GetVisibility()) << c.what;
    EXPECT_TRUE(Rendering(copy)->GetSwatchName().IsEmpty()) << c.what;
    EXPECT_EQ(Get<IInkData>(copy)->GetColorModel(), kProcessColorModel) << c.what;
    EXPECT_GE(swatches->IndexOf(copy), 0) << c.what << ": the list holds the copy";
    EXPECT_LT(swatches->GetDisplayPosition(copy), 0) << c.what;
    // An assertion, since the lines below act on the latest undo step and would otherwise undo
    // something other than the copy.
    ASSERT_EQ(manager.CountUndoSteps(db), steps + 1) << c.what;
    EXPECT_EQ(manager.GetUndoStep(db).name.GetUTF8String(), "New Swatch") << c.what;
    ExpectUndoRedo(before);
    // Takes the copy out again, so the next case starts from the same document.
    ASSERT_EQ(manager.Undo(db), kSuccess);
  }
}

}  // namespace
}  // namespace swatchtest
