// Gradients copied into another document: process stops become new unnamed colors (a
// tinted one at its tint), spot and reserved stops are copied with resolution, and a stop
// that cannot be brought over fails the copy.
#include "swatchutils/SwatchTransferFixture.h"

namespace swatchtest {
namespace {

class CopyGradientTest : public SwatchTransferFixture {
 protected:
  UIDRef CopyGradient(UID gradient, UIDList* stops, bool16 resolve = kTrue) {
    return utils->CopyGradientToDatabase(UIDRef(here.db, gradient), there.owner.get(), stops, resolve, kFalse);
  }
  InterfacePtr<IGradientData> GradientThere(UID uid) const {
    return InterfacePtr<IGradientData>(static_cast<IGradientData*>(there.db->Instantiate(uid, kGradientDataIID)));
  }
  // A stop's color in there: its space, values and whether it is a named swatch.
  struct StopColor {
    int32 space;
    Q7Vector<RvReal> values;
    bool named;
  };
  StopColor StopThere(UID uid) const {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(there.db->Instantiate(uid, kColorDataIID)));
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(there.db->Instantiate(uid, kRenderingObjectIID)));
    return {color ? color->GetColorSpace() : -1, color ? color->GetComponents() : Q7Vector<RvReal>(),
            object && object->GetVisibility()};
  }
  UIDRef Black(const Doc& doc, Q7Vector<RvReal> values) {
    return UIDRef(doc.db, In(doc, [&] {
                    const UID uid = NewColor("Black", kCMYKColorSpace, values);
                    Get<IColorOverrides>(uid)->SetColorType(kBlackColorType);
                    return uid;
                  }));
  }
};

TEST_F(CopyGradientTest, StopsBecomeColorsOrCopiesOfTheTarget) {
  const UID sky = NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0});
  const UID local = NewColor("", kRGBColorSpace, {0.3, 0.5, 0.7}, kProcessColorModel, false);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID black = Black(here, {0, 0, 0, 1}).GetUID();
  const UID skyHalf = NewTint(sky, 50);
  const UID fade = NewGradient("Fade", {sky, local, teal, black, skyHalf});
  Get<IGradientData>(fade)->SetStopLocation(1, 30);
  const UID tealThere = In(there, [&] { return NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel); });
  const UID blackThere = Black(there, {0, 0, 0, 0.9}).GetUID();
  const UID skyThere = In(there, [&] { return NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0}); });
  In(there, [&] { return NewGradient("Fade", {skyThere}); });  // another gradient of the name
  auto& manager = vlhost::CommandManager::Get();
  const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
  const int32 steps = manager.CountUndoSteps(there.db);

  UIDList stops;
  const UIDRef copy = CopyGradient(fade, &stops);
  ASSERT_NE(copy.GetUID(), kInvalidUID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(NameIn(there, copy.GetUID()), "Fade 2");
  EXPECT_GE(there.swatches->IndexOf(copy.GetUID()), 0);
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(there.db->Instantiate(copy.GetUID(), kRenderingObjectIID)));
  EXPECT_TRUE(object->GetVisibility());
  InterfacePtr<IGradientData> made = GradientThere(copy.GetUID());
  ASSERT_EQ(made->GetStopCount(), 5);
  EXPECT_NEAR(made->GetStopLocation(1), 30, 1e-8);
  // The spot and the reserved stop: the target's own swatches, in the copied-stop list.
  EXPECT_EQ(made->GetStopColor(2), tealThere);
  EXPECT_EQ(made->GetStopColor(3), blackThere);
  EXPECT_EQ(stops, UIDList(there.db, {tealThere, blackThere}));
  // The process stops: new unnamed colors of their values, even where there has an equal.
  for (int16 stop : {0, 1, 4}) EXPECT_NE(made->GetStopColor(stop), skyThere) << stop;
  const StopColor first = StopThere(made->GetStopColor(0)), second = StopThere(made->GetStopColor(1));
  EXPECT_EQ(first.space, kCMYKColorSpace);
  EXPECT_EQ(first.values, (Q7Vector<RvReal>{0.7, 0.2, 0, 0}));
  EXPECT_FALSE(first.named);
  EXPECT_EQ(second.space, kRGBColorSpace);
  EXPECT_EQ(second.values, (Q7Vector<RvReal>{0.3, 0.5, 0.7}));
  // The tinted process stop keeps its color: the tint is in the values.
  const StopColor tinted = StopThere(made->GetStopColor(4));
  EXPECT_EQ(tinted.values, colors->ApplyTint(kCMYKColorSpace, {0.7, 0.2, 0, 0}, 50));
  EXPECT_NE(tinted.values, first.values);
  // Three colors and the gradient, each one step.
  EXPECT_EQ(manager.CountUndoSteps(there.db) - steps, 4);
  EXPECT_EQ(manager.GetUndoStep(there.db).name.GetUTF8String(), "New Swatch");
  Use(there);
  ExpectUndoRedo(before, 4);
  Use(here);

  // Without resolution the same: new colors again for the process stops.
  UIDList again;
  const UIDRef second_copy = CopyGradient(fade, &again, kFalse);
  ASSERT_NE(second_copy.GetUID(), kInvalidUID);
  EXPECT_NE(GradientThere(second_copy.GetUID())->GetStopColor(0), made->GetStopColor(0));
  EXPECT_EQ(NameIn(there, second_copy.GetUID()), "Fade 3");
}

TEST_F(CopyGradientTest, ACancelledOrMissingStopMakesNoGradient) {
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID none = db->NewUID(kNoneSwatchBoss);
  Get<IRenderingObject>(none)->SetSwatchName(RvString("None", RvString::kNoTranslate));
  const UID cancelled = NewGradient("Dawn", {teal, rust});
  const UID missing = NewGradient("Dusk", {teal, none});
  In(there, [&] { return NewColor("Rust", kCMYKColorSpace, {0, 0.5, 0.9, 0.2}, kSpotColorModel); });
  auto& manager = vlhost::CommandManager::Get();
  const int32 steps = manager.CountUndoSteps(there.db);

  // The question about Rust, cancelled: Teal, copied before, stays.
  fHost.QueueAlertAnswers({3});
  UIDList stops;
  EXPECT_EQ(CopyGradient(cancelled, &stops), UIDRef::gNull);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel);
  const UID tealCopy = FindIn(there, "Teal");
  ASSERT_NE(tealCopy, kInvalidUID);
  EXPECT_EQ(stops, UIDList(there.db, {tealCopy}));
  EXPECT_EQ(FindIn(there, "Dawn"), kInvalidUID);
  EXPECT_EQ(manager.CountUndoSteps(there.db), steps + 1);
  ErrorUtils::RvClearGlobalError();

  // The None stop resolves to nothing in there: no gradient naming another database's
  // swatch is made, and the copy fails.
  stops.Clear();
  EXPECT_EQ(CopyGradient(missing, &stops).GetUID(), kInvalidUID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  EXPECT_EQ(FindIn(there, "Dusk"), kInvalidUID);
  EXPECT_EQ(stops, UIDList(there.db, {tealCopy}));
  EXPECT_EQ(manager.CountUndoSteps(there.db), steps + 1);
}

TEST_F(CopyGradientTest, AnEqualGradientOfTheNameIsTaken) {
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID fade = NewGradient("Fade", {teal});
  const UID tealThere = In(there, [&] { return NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel); });
  const UID fadeThere = In(there, [&] { return NewGradient("Fade", {tealThere}); });
  In(there, [&] { return NewGradient("Other Fade", {kInvalidUID}); });
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);
  UIDList stops(there.db, {fadeThere});
  EXPECT_EQ(CopyGradient(fade, &stops), UIDRef(there.db, fadeThere));
  EXPECT_TRUE(stops.IsEmpty());
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db), steps);
}

}  // namespace
}  // namespace swatchtest
