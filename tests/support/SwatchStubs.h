// Bases for stand-ins of the swatch list and swatch utilities: every operation answers
// nothing, so a stand-in overrides only what its test looks at.
#pragma once
#include "color/ISwatchList.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/UIDList.h"

namespace quiretest {

class SwatchListStub : public CRvUnknown<ISwatchList> {
 public:
  using CRvUnknown::CRvUnknown;
  void InitializeList() override {}
  UIDRef FindSwatchByName(const RvString&) override { return UIDRef::gNull; }
  UIDRef FindSwatchByColorValues(const int32&, const Q7Vector<RvReal>&) override { return UIDRef::gNull; }
  UIDRef FindSwatchByColorData(const IColorData*) override { return UIDRef::gNull; }
  UIDRef FindSwatchByGradient(const IGradientData*) override { return UIDRef::gNull; }
  int32 IndexOf(const UID&) const override { return -1; }
  int32 GetDisplayPosition(const UID&) const override { return -1; }
  int32 CountSwatches() const override { return 0; }
  int32 CountDisplayed() const override { return 0; }
  int32 CountNamedSwatches() const override { return 0; }
  UIDRef GetNthSwatch(int32) const override { return UIDRef::gNull; }
  UIDRef GetNthDisplayedSwatch(int32) const override { return UIDRef::gNull; }
  UIDRef GetNthNamedSwatch(int32) const override { return UIDRef::gNull; }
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

class SwatchUtilsStub : public CRvUnknown<ISwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  void GetUsedAndUnusedSwatches(IDataBase*, UIDList*, UIDList*, intptr_t, bool16, int32) override {}
  ErrorCode DeleteSwatches(UIDList*) override { return kSuccess; }
  bool16 IsDerivedSwatch(const UIDRef&) override { return kFalse; }
  UID GetBaseSwatchUID(const UIDRef&) override { return kInvalidUID; }
  ISwatchList* QuerySwatchList(IDataBase*) override { return nullptr; }
  RvString GetSwatchName(IDataBase*, const UID&) override { return {}; }
  bool16 IsReservedSwatch(IDataBase*, const UID&) override { return kFalse; }
  UID GetNoneSwatchUID(IDataBase*) override { return kInvalidUID; }
};

}  // namespace quiretest
