// Which swatch of a target list stands for a swatch of another document (or of its own):
// every decision of the resolution in one table, questions answered through the scripted
// alert service.
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/ISwatchConversionQuery.h"

namespace swatchtest {
namespace {

// The helpers build in whichever document Use() selected last, so the same calls make the sources
// here and the counterparts there.
class ResolveInTargetTest : public SwatchTransferFixture {
 protected:
  // The color type is written straight to the swatch after creation, not through a command.
  UID Reserved(const std::string& name, int32 type, Q7Vector<RvReal> values) {
    const UID uid = NewColor(name, kCMYKColorSpace, std::move(values));
    Get<IColorOverrides>(uid)->SetColorType(type);
    return uid;
  }
};

// What a question's text says, by its kind.
const char* KindWords(int32 kind) {
  // The fragments are distinct, so a match shows which question was asked. The default would match
  // any text, since an empty string is found everywhere; no row of the table uses such a kind.
  switch (kind) {
    case 2: return "already exists. Adding another";  // spot, same values
    case 3: return "already exists with different values";
    case 7: return "same color-book color";
    case 9: return "Convert them to this document's profile";  // the conversion question
    default: return "";
  }
}

// A source and its counterpart share a name, and each pair differs in just what its rows are
// about. A row makes one call and checks the state, the answer, the counterpart written and the
// question asked. The rows share both documents.
TEST_F(ResolveInTargetTest, EveryDecisionOfTheResolution) {
  // Here: the sources.
  const UID sky = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  const UID sea = NewColor("Sea", kRGBColorSpace, {0.1, 0.3, 0.5});
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID moss = NewColor("Moss", kCMYKColorSpace, {0.5, 0, 1, 0.3}, kSpotColorModel);
  const UID slate = NewColor("Slate", kRGBColorSpace, {0.4, 0.4, 0.5});
  // Bears only the last part of its counterpart's name, "QT Ember Red 205 C", so an exact name
  // search misses it and the color-book comparison has to find it.
  const UID ember = NewColor("205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  // Lone and Dusk have no counterpart. The LAB color resolves without a question, while the RGB
  // one has to pass the profile conversion.
  const UID lone = NewColor("Lone", kLABColorSpace, {50, 20, -20});
  const UID dusk = NewColor("Dusk", kRGBColorSpace, {0.9, 0.1, 0.1});
  const UID black = Reserved("Black", kBlackColorType, {0, 0, 0, 1});
  const UID paper = Reserved("Paper", kPaperColorType, {0, 0, 0, 0});
  const UID local = NewColor("", kLABColorSpace, {30, 0, 0}, kProcessColorModel, false);
  // Made from its boss directly, so the name has to be set by hand.
  const UID none = db->NewUID(kNoneSwatchBoss);
  Get<IRenderingObject>(none)->SetSwatchName(RvString("None", RvString::kNoTranslate));
  const UID skyHalf = NewTint(sky, 50);
  const UID tealTint = NewTint(teal, 40);
  const UID seaTint = NewTint(sea, 40);
  const UID rustTint = NewTint(rust, 30);
  // The order matters: here the mix lists Gold before Silver, in the other document Silver before
  // Gold.
  const UID gold = AddInk("Gold"), silver = AddInk("Silver");
  const UID duo = NewMix("Duo", UIDList(db, {gold, silver}), {0, 0}, true);
  const UID duoMid = NewMember("Duo Mid", duo, {0.2, 0.7});
  const UID duoLow = NewMember("Duo Low", duo, {0.1, 0.1});
  const UID duoHigh = NewMember("Duo High", duo, {0.9, 0.9});

  // There: the counterparts.
  Use(there);
  const UID skyThere = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  const UID seaThere = NewColor("Sea", kRGBColorSpace, {0.5, 0.3, 0.1});
  const UID tealThere = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID rustThere = NewColor("Rust", kCMYKColorSpace, {0, 0.5, 0.9, 0.2}, kSpotColorModel);
  const UID mossThere = NewColor("Moss", kCMYKColorSpace, {0.5, 0, 1, 0.3}, kSpotColorModel);
  Get<IRenderingObject>(mossThere)->SetCanEdit(kFalse);  // equal values, unequal swatches
  const UID slateThere = NewColor("Slate", kRGBColorSpace, {0.1, 0.1, 0.1});
  // Makes the match by name an alias, for the row that expects it to be taken as it is.
  Get<IRenderingObject>(slateThere)->SetSwatchAliasUID(seaThere);
  const UID emberThere = NewColor("QT Ember Red 205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  const UID blackThere = Reserved("Black", kBlackColorType, {0, 0, 0, 0.9});
  // The UID is not kept; the Paper row looks the swatch up by name.
  Reserved("Paper", kPaperColorType, {0, 0, 0, 0});
  const UID skyHalfThere = NewTint(skyThere, 50);
  // A second tint of the same base, so that finding the right one depends on the percentage and
  // not on the base alone.
  NewTint(skyThere, 20);
  const UID silverThere = AddInk("Silver"), goldThere = AddInk("Gold");
  const UID duoThere = NewMix("Duo", UIDList(db, {silverThere, goldThere}), {0, 0}, true);
  NewMember("Duo Mid", duoThere, {0.2, 0.2});  // same name, other values: no match
  // Equal to the source's 0.2 Gold and 0.7 Silver, because the inks are listed the other way
  // round. A comparison by position would see 0.7, 0.2 against 0.2, 0.7 and miss it.
  const UID duoMidThere = NewMember("Duo Mid", duoThere, {0.7, 0.2});
  const UID duoLowThere = NewMember("Duo Low", duoThere, {0.5, 0.5});
  // The loop below builds the source reference from db, so the source document must be the current
  // one again.
  Use(here);
  ErrorUtils::RvClearGlobalError();

  // Its database is null like that of the null reference, so only the UID tells a counterpart left
  // alone from one overwritten with null.
  const UIDRef keep(nullptr, UID{0xdead});  // what the caller had: left alone
  const UIDRef null = UIDRef::gNull;
  // Pairs a UID with its document, since equal UIDs may occur in both.
  auto at = [](const Doc& d, UID uid) { return UIDRef(d.db, uid); };
  struct Case {
    const char* what;
    UID source;
    const Doc* target;  // nil: no target list
    // Besides the modes 0 to 3 the table passes 7, which is expected to behave like 0.
    int32 mode;
    bool ask;
    std::vector<int16> buttons;  // 1 Yes, 2 No, 3 Cancel
    int32 kind;                  // the question asked, 0 for none
    // Read from the rows, state 1 is missing, 2 equal, 3 differing, 4 unnamed, 5 a tint found, 6 a
    // tint still to be made, 7 a match by book name. Answer 3 is a cancelled question.
    int32 state, answer;
    UIDRef counterpart;
  };
  // Without asking, the outcome is that of Yes: Dusk gives 4, Teal in mode 1 gives 1, Rust in mode
  // 0 gives 0. The book name is the exception: not asking gives 0, as No does, and Yes gives 5. A
  // tint depends on its base: the Sea tint stops at state 3 in mode 0, but in mode 3 the differing
  // base is accepted and the state is 6 with answer 2, a tint to be made on the counterpart.
  const Case cases[] = {
      // By name, equal or not, process colors.
      {"equal by name", sky, &there, 0, true, {}, 0, 2, 0, at(there, skyThere)},
      // A new swatch for an RGB color passes the conversion check (its lookup writes
      // the counterpart).
      {"equal by name, mode 1, keep values", sky, &there, 1, true, {2}, 9, 2, 1, null},
      {"equal by name, mode 1, convert", sky, &there, 1, true, {1}, 9, 2, 4, null},
      {"equal CMYK by name, mode 1", teal, &there, 1, false, {}, 0, 2, 1, at(there, tealThere)},
      {"missing", lone, &there, 0, true, {}, 0, 1, 1, keep},
      // A missing RGB color meets there's other RGB profile.
      {"missing, convert", dusk, &there, 0, true, {1}, 9, 1, 4, null},
      {"missing, keep values", dusk, &there, 0, true, {2}, 9, 1, 1, null},
      {"missing, cancel the conversion", dusk, &there, 0, true, {3}, 9, 1, 3, null},
      {"missing, not asking", dusk, &there, 0, false, {}, 0, 1, 4, null},
      {"differing process, mode 0", sea, &there, 0, true, {2}, 9, 3, 1, null},
      {"differing process, mode 2", sea, &there, 2, true, {}, 0, 3, 0, at(there, seaThere)},
      {"differing process, mode 3", sea, &there, 3, true, {}, 0, 3, 6, at(there, seaThere)},
      {"mode 7 acts as 0", sea, &there, 7, false, {}, 0, 3, 4, null},
      // Spot colors.
      {"equal spot", teal, &there, 0, true, {}, 0, 2, 0, at(there, tealThere)},
      {"equal spot, mode 1, Yes", teal, &there, 1, true, {1}, 2, 2, 1, at(there, tealThere)},
      {"equal spot, mode 1, No", teal, &there, 1, true, {2}, 2, 2, 0, at(there, tealThere)},
      {"equal spot, mode 1, Cancel", teal, &there, 1, true, {3}, 2, 2, 3, at(there, tealThere)},
      {"equal spot, mode 1, not asking", teal, &there, 1, false, {}, 0, 2, 1, at(there, tealThere)},
      {"spot, other values, not asking", rust, &there, 0, false, {}, 0, 3, 0, at(there, rustThere)},
      {"spot, other values, Yes", rust, &there, 0, true, {1}, 3, 3, 0, at(there, rustThere)},
      {"spot, other values, No", rust, &there, 0, true, {2}, 3, 3, 1, at(there, rustThere)},
      {"spot, other values, Cancel", rust, &there, 0, true, {3}, 3, 3, 3, at(there, rustThere)},
      {"spot, other values, mode 1", rust, &there, 1, false, {}, 0, 3, 1, at(there, rustThere)},
      {"spot, other values, mode 3", rust, &there, 3, false, {}, 0, 3, 6, at(there, rustThere)},
      {"spot, same values, unequal", moss, &there, 0, true, {}, 0, 3, 0, at(there, mossThere)},
      // Reserved swatches of the target are taken.
      {"the target's Black", black, &there, 0, true, {}, 0, 3, 0, at(there, blackThere)},
      {"Black, mode 1", black, &there, 1, true, {}, 0, 3, 0, at(there, blackThere)},
      {"Paper, mode 1", paper, &there, 1, true, {}, 0, 2, 0, at(there, FindIn(there, "Paper"))},
      // Alias and color-book names.
      {"aliasing match, no book name", slate, &there, 2, true, {}, 0, 3, 0, at(there, slateThere)},
      {"book name, not asking", ember, &there, 0, false, {}, 0, 7, 0, at(there, emberThere)},
      {"book name, Yes", ember, &there, 0, true, {1}, 7, 7, 5, at(there, emberThere)},
      {"book name, No", ember, &there, 0, true, {2}, 7, 7, 0, at(there, emberThere)},
      {"book name, Cancel", ember, &there, 0, true, {3}, 7, 7, 3, at(there, emberThere)},
      // At home.
      {"at home, visible", sky, &here, 0, true, {}, 0, 2, 0, at(here, sky)},
      {"at home, mode 1", sky, &here, 1, true, {}, 0, 2, 1, at(here, sky)},
      {"at home, Paper, mode 1", paper, &here, 1, true, {}, 0, 2, 0, at(here, paper)},
      {"at home, spot, mode 1, No", teal, &here, 1, true, {2}, 2, 2, 0, at(here, teal)},
      {"unnamed at home", local, &here, 0, true, {}, 0, 4, 0, at(here, local)},
      {"unnamed elsewhere", local, &there, 0, true, {}, 0, 4, 1, keep},
      {"None", none, &there, 0, true, {}, 0, 2, 0, keep},
      // The derived path.
      {"tint found", skyHalf, &there, 0, true, {}, 0, 5, 0, at(there, skyHalfThere)},
      {"tint missing", tealTint, &there, 0, true, {}, 0, 6, 2, at(there, tealThere)},
      {"tint of a differing base", seaTint, &there, 0, true, {}, 0, 3, 1, at(there, seaThere)},
      {"tint of a differing base, mode 3", seaTint, &there, 3, true, {}, 0, 6, 2, at(there, seaThere)},
      {"tint whose base is cancelled", rustTint, &there, 0, true, {3}, 3, 3, 3, at(there, rustThere)},
      {"group member found", duoMid, &there, 0, true, {}, 0, 2, 0, at(there, duoMidThere)},
      {"group member, other values", duoLow, &there, 0, true, {}, 0, 3, 1, at(there, duoLowThere)},
      {"group member, none of its name", duoHigh, &there, 0, true, {}, 0, 1, 1, null},
      // Nothing to resolve or nowhere to look.
      {"no target list", sky, nullptr, 0, true, {}, 0, 1, 1, keep},
      {"no rendering object", gold, &there, 0, true, {}, 0, 1, 1, keep},
      {"no swatch", kInvalidUID, &there, 0, true, {}, 0, 1, 1, keep},
  };
  InterfacePtr<ISwatchConversionQuery> question = Fetch<ISwatchConversionQuery>();
  ASSERT_TRUE(question);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::AlertService::ClearRecord();
    // An answer left unused by one row would otherwise be given to a question of the next.
    vlhost::AlertService::ClearQueue();
    question->NotifyPasteStart();  // each case asks anew
    ErrorUtils::RvClearGlobalError();
    for (int16 button : c.buttons) fHost.QueueAlertAnswers({button});
    UIDRef counterpart = keep;
    // No row expects -1, so a call that forgets to write the state is noticed.
    int32 state = -1;
    const int32 answer = utils->ResolveSwatchInTarget(UIDRef(db, c.source), c.target ? c.target->swatches.get() : nullptr,
                                                      c.ask ? kTrue : kFalse, c.mode, &counterpart, &state);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(answer, c.answer);
    // Database and UID are compared apart, so a failure shows whether the document or the swatch
    // was wrong.
    EXPECT_EQ(counterpart.GetDataBase(), c.counterpart.GetDataBase());
    EXPECT_EQ(counterpart.GetUID(), c.counterpart.GetUID());
    const std::vector<std::string> texts = fHost.GetAlertTexts();
    // Also catches a second question in a row, and one asked where none is expected.
    EXPECT_EQ(texts.size(), c.kind ? 1u : 0u);
    // The count above is not a fatal check, so an empty list has to be kept from the index.
    if (c.kind && !texts.empty()) {
      EXPECT_NE(texts[0].find(KindWords(c.kind)), std::string::npos) << texts[0];
    }
    // The code was cleared just before the call, so an error found here comes from this row; a
    // cancelled question must not leave one either.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "the resolution sets no error";
  }
}

}  // namespace
}  // namespace swatchtest
