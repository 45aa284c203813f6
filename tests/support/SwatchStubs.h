// Bases for stand-ins of the swatch list and swatch utilities: every operation answers
// nothing, so a stand-in overrides only what its test looks at.
#pragma once
#include "color/ISwatchList.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/UIDList.h"

namespace quiretest {

// Answers every swatch-list and swatch-utility call with a fixed neutral value, so code under test
// can run without real swatches. Lookups give a null reference, an invalid UID, -1 or a null
// pointer, counts give zero and yes-or-no questions give kFalse. Calls that return an ErrorCode
// are the exception: they report kSuccess although they did nothing. Neither class adds state, so
// an answer never depends on earlier calls and no call order is needed. The two are also
// independent, as the utilities ignore the list they are handed.
class SwatchListStub : public CRvUnknown<ISwatchList> {
 public:
  using CRvUnknown::CRvUnknown;
  void InitializeList() override {}
  UIDRef FindSwatchByName(const RvString&) override { return UIDRef::gNull; }
  UIDRef FindSwatchByColorValues(const int32&, const Q7Vector<RvReal>&) override { return UIDRef::gNull; }
  UIDRef FindSwatchByColorData(const IColorData*) override { return UIDRef::gNull; }
  UIDRef FindSwatchByGradient(const IGradientData*) override { return UIDRef::gNull; }
  // The position is -1 and not 0, because 0 would read as a real place in a list whose counts are
  // zero.
  int32 IndexOf(const UID&) const override { return -1; }
  int32 GetDisplayPosition(const UID&) const override { return -1; }
  // The zero counts agree with the null references below: a loop from 0 up to the count makes no
  // pass and never asks for the nth swatch.
  int32 CountSwatches() const override { return 0; }
  int32 CountDisplayed() const override { return 0; }
  int32 CountNamedSwatches() const override { return 0; }
  UIDRef GetNthSwatch(int32) const override { return UIDRef::gNull; }
  UIDRef GetNthDisplayedSwatch(int32) const override { return UIDRef::gNull; }
  UIDRef GetNthNamedSwatch(int32) const override { return UIDRef::gNull; }
  // Additions are dropped: after AddSwatch(uid), IndexOf(uid) is still -1 and CountSwatches()
  // still 0. A test that must see its additions has to override the readers together with the
  // writers.
  void AddSwatch(const UID&) override {}
  void RemoveSwatch(const UID&) override {}
  void RemoveSwatches(const UIDList&) override {}
  void MoveSwatch(int32, int32) override {}
  void ResetDisplayOrder() override {}
  UID GetBlackSwatchUID() override { return kInvalidUID; }
  UID GetPaperSwatchUID() override { return kInvalidUID; }
  UID GetRegistrationSwatchUID() override { return kInvalidUID; }
  UID GetNoneSwatchUID() override { return kInvalidUID; }
  void ReadWrite(IRvStream*, const ImplementationID&) override {}
};

// Parameters are unnamed because none is read. Output pointers are not written either: what the
// caller put there before the call is what it finds afterwards.
class SwatchUtilsStub : public CRvUnknown<ISwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // clang-format off
  RvString GetUniqueSwatchName(ISwatchList*, const RvString&, const RvString&, bool16, bool16, UniqueNameCache*) override { return {}; }
  // Both naming calls give the same empty string each time, so a test that creates several
  // swatches by name must supply distinct names itself.
  RvString GetValueSwatchName(ISwatchList*, int32, const Q7Vector<RvReal>&, bool16) override { return {}; }
  // With a null list from both queries, a test that needs one overrides the query its code uses,
  // for example to return a SwatchListStub subclass.
  ISwatchList* QueryActiveSwatchList(IActiveContext*) override { return nullptr; }
  ISwatchList* QuerySwatchList(IDataBase*) override { return nullptr; }
  UID CreateSwatch(const ClassID&, IRvUnknown*, IDataBase*, bool16, int32) override { return kInvalidUID; }
  UID CreateSwatchForOwner(const ClassID&, IRvUnknown*, IRvUnknown*, bool16, int32) override { return kInvalidUID; }
  UIDList DuplicateSwatches(const UIDList&, IRvUnknown*, bool16, bool16, bool16, int32, const RvString&, bool16, bool16, int32) override { return {}; }
  // kSuccess here does not mean that anything was deleted, and the UIDList keeps its entries.
  ErrorCode DeleteSwatchesWithReplacement(UIDList*, const UID&) override { return kSuccess; }
  ErrorCode DeleteSwatches(UIDList*) override { return kSuccess; }
  bool16 PromoteLocalColor(ISwatchList*, const UID&, UID*) override { return kFalse; }
  // The collecting calls append nothing and clear nothing: a list passed in with two UIDs still
  // holds those two.
  void CollectAliasedAndDerivedSwatches(ISwatchList*, const UIDList&, UIDList*) override {}
  void CollectTintsOf(ISwatchList*, const UIDList&, UIDList*, Q7Vector<RvReal>*) override {}
  void GetMixedInkGroups(ISwatchList*, UIDList*) override {}
  void GetMixedInkGroupMembers(ISwatchList*, const UIDRef&, UIDList*) override {}
  UID GetOrCreateTintSwatch(const UIDRef&, const RvReal&) override { return kInvalidUID; }
  // The color components are ignored, so values that a real implementation might refuse also end
  // in kInvalidUID. Callers see a failed creation, not an error code.
  UID CreateProcessCMYKSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  UID CreateProcessRGBSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  UID CreateProcessLABSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  UID CreateSpotCMYKSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  UID CreateSpotRGBSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  UID CreateSpotLABSwatch(IRvUnknown*, const RvString&, const RvReal&, const RvReal&, const RvReal&) override { return kInvalidUID; }
  // Success is reported with both swatches unchanged, so a test cannot take this result as proof
  // of a match.
  ErrorCode ChangeSwatchToMatch(const UIDRef&, const UIDRef&, uint16) override { return kSuccess; }
  ErrorCode ChangeGradientToMatch(const UIDRef&, const UIDRef&) override { return kSuccess; }
  // The answer is kFalse even when the same object is passed on both sides. Code that looks for an
  // equivalent color therefore finds none until this is overridden.
  bool16 AreColorsEquivalent(IDataBase*, IDataBase*, IRenderingObject*, IRenderingObject*, Q7Vector<RvReal>*) override { return kFalse; }
  bool16 FindTintSwatch(const UID&, const RvReal&, IRvUnknown*, UIDRef*) override { return kFalse; }
  bool16 IsGlobalSwatch(IDataBase*, const UID&) override { return kFalse; }
  bool16 IsUnaliasedGlobalSwatch(IDataBase*, const UID&) override { return kFalse; }
  bool16 IsSwatchLocked(IDataBase*, const UID&) override { return kFalse; }
  UID GetSwatchAliasUID(IDataBase*, const UID&) override { return kInvalidUID; }
  bool16 IsReservedSwatch(IDataBase*, const UID&) override { return kFalse; }
  bool16 IsSpotColor(const UIDRef&) override { return kFalse; }
  bool16 IsDerivedSwatch(const UIDRef&) override { return kFalse; }
  // The answers about kind agree with each other: not a tint, not mixed ink, not a group, and
  // kOtherSwatchKind below. An override of one usually calls for the matching override of
  // GetSwatchKind.
  bool16 IsTintSwatch(const UIDRef&, UID*) override { return kFalse; }
  bool16 IsMixedInkSwatch(const UIDRef&, UID*) override { return kFalse; }
  bool16 IsMixedInkGroup(const UIDRef&) override { return kFalse; }
  bool16 IsPrintingSwatch(const UIDRef&) override { return kFalse; }
  SwatchKind GetSwatchKind(const UIDRef&, UID*) override { return kOtherSwatchKind; }
  UID GetBaseSwatchUID(const UIDRef&) override { return kInvalidUID; }
  UID GetNoneSwatchUID(IDataBase*) override { return kInvalidUID; }
  UID GetBlackSwatchUID(IDataBase*) override { return kInvalidUID; }
  UID GetPaperSwatchUID(IDataBase*) override { return kInvalidUID; }
  UID GetRegistrationSwatchUID(IDataBase*) override { return kInvalidUID; }
  UID FindSwatchUIDByName(const RvString&, IDataBase*) override { return kInvalidUID; }
  RvString GetSwatchName(IDataBase*, const UID&) override { return {}; }
  UIDList GetDependentSwatches(IDataBase*, const UID&) override { return {}; }
  // The result is 0 and both output pointers stay unwritten, so a caller that reads them must have
  // initialized them.
  int32 ResolveSwatchInTarget(const UIDRef&, ISwatchList*, bool16, int32, UIDRef*, int32*) override { return 0; }
  void RebaseDependentSwatches(IRvUnknown*, const UIDRef&, const UID&) override {}
  void MergeSpotInks(IRvUnknown*, const UIDRef&, const UID&) override {}
  void SetSwatchAlias(IRvUnknown*, const UID&, const UID&) override {}
  UID ReplaceSwatch(const UIDRef&, ISwatchList*, const UIDRef&, int32, int32) override { return kInvalidUID; }
  UID UpdateOrReplaceSwatchColor(ISwatchList*, const UIDRef&, const RvString&, const RvString&, int32, const Q7Vector<RvReal>&, const int32&, bool16, int32) override { return kInvalidUID; }
  int32 ShowColorNameExistsAlert() override { return 0; }
  // No dialog opens, which keeps a test from waiting for input, and the name passed by reference
  // stays as it was.
  int32 AskSwatchConflict(const int32&, RvString&, bool16, bool16, const RvString&) override { return 0; }
  UID GetOrCreateSwatchForInkName(ISwatchList*, const RvString&, int32, const Q7Vector<RvReal>&) override { return kInvalidUID; }
  UIDRef CopySwatchToDatabase(const UIDRef&, IRvUnknown*, bool16, bool16, int32) override { return UIDRef::gNull; }
  UIDRef CopyGradientToDatabase(const UIDRef&, IRvUnknown*, UIDList*, bool16, bool16) override { return UIDRef::gNull; }
  UID CreateSwatchFromColorBook(IRvUnknown*, const UIDRef&, int32, const RvString&, bool16) override { return kInvalidUID; }
  RvString GetColorBookName(const RvString&) override { return {}; }
  int32 FindSwatchForInkName(ISwatchList*, const RvString&, UIDRef*, RvString*) override { return 0; }
  RvString GetAlternateColorBookSuffix(const RvString&) override { return {}; }
  ErrorCode ConvertSwatchValuesToTarget(IRvUnknown*, const UIDList&, const UIDList&, IDataBase*) override { return kSuccess; }
  int32 ConvertSwatchForTarget(int32, bool16, const UIDRef&, ISwatchList*, UIDRef*, bool16) override { return 0; }
  bool16 IsSwatchUsed(IDataBase*, const UID&, int32) override { return kFalse; }
  void GetUsedAndUnusedSwatches(IDataBase*, UIDList*, UIDList*, intptr_t, bool16, int32) override {}
  void CollectComponentSwatches(const UIDRef&, UIDList*) override {}
  // clang-format on
};

}  // namespace quiretest
