// A list's tints kept open for many resolutions answer what the walk of every named swatch
// answers: the first named tint in list order, after tints are listed between others,
// after a change the caller reports, and after a change of the list it does not report.
#include <gtest/gtest.h>

#include "color/IColorOverrides.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "swatchutils/TintIndex.h"

namespace swatchtest {
namespace {

class OpenTintsTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
    blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
    red40 = NewTint(red, 40);
    blue40 = NewTint(blue, 40);
    red70 = NewTint(red, 70);
  }

  UID Found(UID base, RvReal tint) {
    UIDRef found = UIDRef::gNull;
    return utils->FindTintSwatch(base, tint, swatches.get(), &found) ? found.GetUID() : kInvalidUID;
  }
  // Of two swatches, the one the list holds first.
  UID FirstListed(UID a, UID b) const { return swatches->IndexOf(a) < swatches->IndexOf(b) ? a : b; }

  UID red = kInvalidUID, blue = kInvalidUID, red40 = kInvalidUID, blue40 = kInvalidUID, red70 = kInvalidUID;
};

TEST_F(OpenTintsTest, TheOpenReadingAnswersAsTheWalkDoes) {
  swatchutils::OpenTints open(swatches.get());
  ASSERT_EQ(swatchutils::OpenTints::For(swatches.get()), &open);
  EXPECT_EQ(Found(red, 40), red40);
  EXPECT_EQ(Found(blue, 40), blue40);
  EXPECT_EQ(Found(red, 70), red70);
  EXPECT_EQ(Found(red, 100), red) << "the color is its own full tint";
  EXPECT_EQ(Found(red, 55), kInvalidUID);

  // Listed one at a time, wherever the list puts them, and reported.
  const UID red10 = NewTint(red, 10);
  open.Listed(red10);
  const UID blue55 = NewTint(blue, 55);
  open.Listed(blue55);
  EXPECT_EQ(Found(red, 10), red10);
  EXPECT_EQ(Found(blue, 55), blue55);
  EXPECT_EQ(Found(red, 55), kInvalidUID);
  // A second tint of one value: the first in list order is the one found.
  const UID another40 = NewTint(red, 40);
  open.Listed(another40);
  EXPECT_EQ(Found(red, 40), FirstListed(red40, another40));

  // A tint changed in place and reported.
  InterfacePtr<IColorOverrides>(Get<IColorOverrides>(red70))->SetTint(25);
  open.Invalidate();
  EXPECT_EQ(Found(red, 70), kInvalidUID);
  EXPECT_EQ(Found(red, 25), red70);

  // A swatch listed without a report: the list's count moved, so it is read again.
  const UID blue10 = NewTint(blue, 10);
  EXPECT_EQ(Found(blue, 10), blue10);
}

TEST_F(OpenTintsTest, ItIsOpenOnlyForItsListAndWhileItLasts) {
  {
    swatchutils::OpenTints open(swatches.get());
    swatchutils::OpenTints inner(nullptr);
    EXPECT_EQ(swatchutils::OpenTints::For(swatches.get()), &open);
    EXPECT_EQ(swatchutils::OpenTints::For(nullptr), nullptr);
  }
  EXPECT_EQ(swatchutils::OpenTints::For(swatches.get()), nullptr);
  EXPECT_EQ(Found(red, 40), red40);
}

}  // namespace
}  // namespace swatchtest
