// The swatch list's cached reserved swatches when the delete command takes several
// swatches off the list at once: a reserved swatch that went is no longer answered, and
// undo brings it back.
#include "color/ColorTestSupport.h"
#include "color/ColorIDs.h"

namespace colortest {
namespace {

class ReservedSwatchCacheTest : public ColorFixture {};

TEST_F(ReservedSwatchCacheTest, ReservedSwatchesRemovedTogetherAreForgotten) {
  const UID plain = NewColor("Plain", kRGBColorSpace, {0.1, 0.2, 0.3});
  NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  // Asked first, so that the list has them cached.
  const UID black = swatches->GetBlackSwatchUID();
  const UID paper = swatches->GetPaperSwatchUID();
  ASSERT_TRUE(black.IsValid() && paper.IsValid());
  UIDList gone(db);
  gone.Append(paper);
  gone.Append(plain);
  gone.Append(black);
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(gone); }), kSuccess);
  ASSERT_LT(swatches->IndexOf(black), 0);
  ASSERT_LT(swatches->IndexOf(paper), 0);
  EXPECT_EQ(swatches->GetBlackSwatchUID(), kInvalidUID);
  EXPECT_EQ(swatches->GetPaperSwatchUID(), kInvalidUID);

  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(swatches->GetBlackSwatchUID(), black);
  EXPECT_EQ(swatches->GetPaperSwatchUID(), paper);
}

}  // namespace
}  // namespace colortest
