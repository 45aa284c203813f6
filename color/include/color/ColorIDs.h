// Identifiers of the color, ink and swatch data model: interfaces, implementations,
// classes and messages. Several numbers are shared between kinds; each is named with
// its kind.
#pragma once
#include "vellora/IDType.h"

// Interfaces.
constexpr RvIID kColorDataIID{0x1f01};
constexpr RvIID kSwatchListIID{0x1f02};
// A number means something only together with its ID type: 0x1f03 is this interface, the class
// kNewColorCmdBoss and the implementation kAppSwatchListImpl.
constexpr RvIID kUIColorListIID{0x1f03};
constexpr RvIID kInkDataIID{0x1f04};
constexpr RvIID kInkListIID{0x1f05};
constexpr RvIID kInkBossDataIID{0x1f08};
// A second IColorData on the same object. IColorData's default ID is kColorDataIID, so a query for
// the alternate must name this one.
constexpr RvIID kAltColorDataIID{0x1f09};
constexpr RvIID kColorOverridesIID{0x1f0e};
constexpr RvIID kTargetSwatchListIID{0x1f0f};
constexpr RvIID kOverprintBlackPreferenceIID{0x1f19};
constexpr RvIID kColorCmdDataFlagsIID{0x1f29};
constexpr RvIID kInkRefCountIID{0x12d};
constexpr RvIID kComponentSwatchesIID{0x102a};

// Classes.
constexpr ClassID kNewColorCmdBoss{0x1f03};
constexpr ClassID kDeleteColorCmdBoss{0x1f04};
constexpr ClassID kColorBoss{0x1f05};
constexpr ClassID kInkBoss{0x1f07};
constexpr ClassID kAddInkCmdBoss{0x1f08};
constexpr ClassID kDeleteInkCmdBoss{0x1f09};
constexpr ClassID kSwatchListChangedNotificationCmdBoss{0x1f0a};
// Serves twice: CreateCommand makes the command from it, and the command passes it to
// ISubject::Change as the change, on protocol kUIColorListIID. Observers tell an added color from
// a changed one by this ID and kSetUIColorCmdBoss.
constexpr ClassID kNewUIColorCmdBoss{0x1f0c};
constexpr ClassID kSetUIColorCmdBoss{0x1f0d};
constexpr ClassID kChangeColorCmdBoss{0x1f0e};
// Equal to kInkAddedMsg, which is a ClassID of 0x1f11 too, so the compiler cannot tell them apart.
// A message has to be judged together with its protocol, kInkBossDataIID.
constexpr ClassID kUIColorBoss{0x1f11};
constexpr ClassID kAddSwatchesCmdBoss{0x1f1a};
constexpr ClassID kDeleteSwatchesCmdBoss{0x1f1e};
constexpr ClassID kNewNoneSwatchCmdBoss{0x1f1f};
constexpr ClassID kSetOverprintBlackCmdBoss{0x1f23};
constexpr ClassID kChangeInkCmdBoss{0x1f25};
constexpr ClassID kNoneSwatchBoss{0x6e0b};

// Implementations.
constexpr ImplementationID kColorDataImpl{0x1f01};
constexpr ImplementationID kSwatchListImpl{0x1f02};
constexpr ImplementationID kAppSwatchListImpl{0x1f03};
constexpr ImplementationID kAppUIColorListImpl{0x1f04};
constexpr ImplementationID kUIColorListImpl{0x1f05};
constexpr ImplementationID kNewColorCmdImpl{0x1f07};
constexpr ImplementationID kDeleteColorCmdImpl{0x1f08};
constexpr ImplementationID kPersistInkDataImpl{0x1f09};
constexpr ImplementationID kAltColorDataImpl{0x1f0a};
constexpr ImplementationID kInkListImpl{0x1f0c};
constexpr ImplementationID kInkBossDataImpl{0x1f0d};
constexpr ImplementationID kAddInkCmdImpl{0x1f11};
constexpr ImplementationID kDeleteInkCmdImpl{0x1f12};
constexpr ImplementationID kSwatchListChangedNotificationCmdImpl{0x1f13};
// Class and implementation numbers do not run in step: this command is class 0x1f0c but
// implementation 0x1f16, so neither can be worked out from the other.
constexpr ImplementationID kNewUIColorCmdImpl{0x1f16};
constexpr ImplementationID kSetUIColorCmdImpl{0x1f17};
constexpr ImplementationID kColorOverridesImpl{0x1f24};
constexpr ImplementationID kTargetSwatchListImpl{0x1f26};
constexpr ImplementationID kAddSwatchesCmdImpl{0x1f28};
constexpr ImplementationID kDeleteSwatchesCmdImpl{0x1f2f};
constexpr ImplementationID kNewNoneSwatchCmdImpl{0x1f32};
constexpr ImplementationID kOverprintBlackPreferenceImpl{0x1f35};
constexpr ImplementationID kSetOverprintBlackCmdImpl{0x1f36};
constexpr ImplementationID kChangeInkCmdImpl{0x1f39};
constexpr ImplementationID kInkDataImpl{0x1f54};
constexpr ImplementationID kColorCmdDataFlagsImpl{0x1f5b};
constexpr ImplementationID kGenericGraphicMetaDataObjectImpl{0x6e2f};
constexpr ImplementationID kSolidColorMetaDataObjectImpl{0x6e99};

// Ink change messages, on protocol kInkBossDataIID.
constexpr ClassID kInkAddedMsg{0x1f11};
constexpr ClassID kInkChangedMsg{0x1f39};

// Color-space codes of a color value.
enum ColorSpaceCode : int32 {
  // The codes have gaps (4 and 8 are not named here), so they cannot serve as indexes into a
  // packed table.
  kNoColorSpace = 3,
  kRGBColorSpace = 5,
  kCMYKColorSpace = 6,
  kLABColorSpace = 7,
  kMixedInkColorSpace = 9,
};

// IColorOverrides color types.
enum ColorType : int32 {
  kNormalColorType = 0,
  kPaperColorType = 1,
  kBlackColorType = 2,
  // Color types and color models are numbered separately: registration is 3 here but 2 in
  // ColorModel, so a value of one must not be compared with the other.
  kRegistrationColorType = 3,
  kProcessInkColorType = 4,
  kMixedInkGroupColorType = 5,
};

// IInkData color models.
enum ColorModel : int32 {
  // Below zero because 0 is already kProcessColorModel; a test for zero finds process colors, not
  // a missing model.
  kNoColorModel = -1,
  kProcessColorModel = 0,
  kSpotColorModel = 1,
  kRegistrationColorModel = 2,
  kMixedInkColorModel = 3,
};

// IColorCmdDataFlags bits: which fields a color command's data sets.
enum ColorCmdFlag : int32 {
  // Each flag is a bit of its own, so fields combine by or: name and visibility together are 0x1 |
  // 0x2 = 0x3. IColorCmdDataFlags offers no way to take a bit back.
  kColorCmdFlagName = 0x1,
  kColorCmdFlagVisibility = 0x2,
  kColorCmdFlagCanEdit = 0x4,
  kColorCmdFlagCanDelete = 0x8,
  kColorCmdFlagCreatorID = 0x10,
  kColorCmdFlagAliasUID = 0x20,
  kColorCmdFlagSpecialEditInfo = 0x40,
  kColorCmdFlagBaseUID = 0x80,
  kColorCmdFlagColorModel = 0x100,
  // The ten flags together make 0x3ff, so a further one would start at 0x400.
  kColorCmdFlagInkList = 0x200,
};

// Reals of colors compare within this.
constexpr double kColorTolerance = 1e-8;
// A component count travels as a signed 16-bit value.
constexpr int32 kMaxColorComponents = 32767;
