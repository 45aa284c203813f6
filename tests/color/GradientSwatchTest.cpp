// Gradient and shade swatches in a document's list: found by their stops, changed by the
// change-gradient command with undo, deleted through their render-object service.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"
#include "vellora/IGradientData.h"
#include "vellora/IShadeData.h"

namespace colortest {
namespace {

class GradientSwatchTest : public ColorFixture {
 protected:
  // Makes a two-stop gradient by writing its data directly and then lists it. Initialize sets the
  // number of stops, so it comes before the stop colors.
  UID NewGradient(const std::string& name, UID from, UID to) {
    const UID uid = db->NewUID(kGradientSwatchBoss);
    InterfacePtr<IGradientData> gradient(Get<IGradientData>(uid));
    gradient->Initialize(2);
    gradient->SetStopColor(0, from);
    gradient->SetStopColor(1, to);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString(name, RvString::kNoTranslate));
    AddToList(UIDList(db, uid));
    return uid;
  }
};

TEST_F(GradientSwatchTest, AGradientIsFoundByItsStopsAndChangedWithUndo) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID one = NewGradient("Sunset", red, blue);
  const UID two = NewGradient("Dawn", blue, red);
  EXPECT_EQ(Get<IRenderingObject>(one)->GetRenderingClass(), kGradientSwatchBoss);

  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeGradientCmdBoss));
  InterfacePtr<IGradientData> wanted(cmd, kGradientDataIID);
  // The command's own data serves first as the pattern to search for and later as the value to
  // apply. Sunset runs red to blue and Dawn blue to red, so finding Dawn shows that the order of
  // the stops counts.
  wanted->CopyFrom(Get<IGradientData>(two).get());
  EXPECT_EQ(swatches->FindSwatchByGradient(wanted.get()).GetUID(), two);
  wanted->SetMidpoint(0, 0.5 + 5e-9);
  EXPECT_EQ(swatches->FindSwatchByGradient(wanted.get()).GetUID(), two) << "within the tolerance";
  // The type is part of the match, and neither listed gradient is radial, so the search comes back
  // empty.
  wanted->SetType(IGradientData::kRadial);
  EXPECT_EQ(swatches->FindSwatchByGradient(wanted.get()), UIDRef::gNull);

  const Snapshot before = TakeSnapshot(db);
  // Only Sunset is in the item list. It takes over the pattern's data, so its first stop goes from
  // red to blue along with the new type.
  cmd->SetItemList(UIDList(db, one));
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(Get<IGradientData>(one)->GetType(), IGradientData::kRadial);
  EXPECT_EQ(Get<IGradientData>(one)->GetStopColor(0), blue);
  ExpectUndoRedo(before);

  // The stored stops read back; a count the bytes cannot hold reads none.
  InterfacePtr<IGradientData> gradient(Get<IGradientData>(two));
  const storedtest::Bytes bytes = storedtest::WriteStored(gradient.get(), ImplementationID(0xf0b10));
  InterfacePtr<IGradientData> copy(Get<IGradientData>(db->NewUID(kGradientSwatchBoss)));
  EXPECT_EQ(storedtest::ReadStored(copy.get(), ImplementationID(0xf0b10), bytes), 0);
  EXPECT_TRUE(copy->IsEqual(gradient.get()));
  // The copy still holds two stops from the good read. The failed read of ten bytes must clear
  // them instead of leaving old or half-read stops behind.
  const storedtest::Bytes damaged(bytes.begin(), bytes.begin() + 10);
  EXPECT_NE(storedtest::ReadStored(copy.get(), ImplementationID(0xf0b10), damaged), 0);
  EXPECT_EQ(copy->GetStopCount(), 0);
}

TEST_F(GradientSwatchTest, GradientsAndShadesGoThroughTheirOwnServices) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID gradient = NewGradient("Sunset", red, red);
  const UID shade = db->NewUID(kShadeSwatchBoss);
  Get<IShadeData>(shade)->SetPlateSwatches(UIDList(db, red));
  Get<IRenderingObject>(shade)->SetSwatchName(RvString("Shade", RvString::kNoTranslate));
  AddToList(UIDList(db, shade));
  EXPECT_EQ(Get<IShadeData>(shade)->GetPlateSwatches(), UIDList(db, red));
  const Snapshot before = TakeSnapshot(db);
  // One command deletes swatches of two classes, and its undo has to bring both back.
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(),
                [&](ICommand* c) { c->SetItemList(UIDList(db, {gradient, shade})); }),
            kSuccess);
  EXPECT_FALSE(db->IsValidUID(gradient));
  EXPECT_FALSE(db->IsValidUID(shade));
  EXPECT_TRUE(db->IsValidUID(red)) << "a shade's plates are not its own";
  // Red is still listed: NewColor put it there, and it was not among the items to delete.
  EXPECT_EQ(swatches->CountSwatches(), 1);
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace colortest
