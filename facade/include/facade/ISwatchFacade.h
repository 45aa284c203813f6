// The one place where the user interface and scripts perform a swatch operation in a
// single call; found on the utilities boss under kSwatchFacadeIID.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"
#include "vellora/VlFile.h"

// Declares the facade as one abstract class, together with the error codes its operations answer.
// Operations answer an ErrorCode and hand new swatches back through out pointers, queries answer
// their value directly, and filters cut down the caller's own list. A swatch travels either as an
// interface pointer, for a single object, or in a UIDList, which brings its database along.
// Callers reach the methods through their position in the class, so a method added, removed or
// moved in the middle breaks code built against the old order.
class IDataBase;
class ISwatchList;

// Also the class's kDefaultIID below, so a query that names no interface ID asks for this one.
constexpr RvIID kSwatchFacadeIID{0x1f22};

// The facade's own error codes (texts in the plug-in's string resource 3300).
constexpr ErrorCode kSwatchNotCreatedError = 0x1f04;
constexpr ErrorCode kNoGradientsError = 0x1f05;
constexpr ErrorCode kNoSwatchesToLoadError = 0x1f06;
constexpr ErrorCode kSwatchOperationNotAllowedError = 0x16309;
constexpr ErrorCode kRegistrationModelNotSettableError = 0x1630e;
// One of the four refusals of ValidateSwatchName, with kSwatchNameExistsError,
// kSwatchNameConflictError and kReservedSwatchNameError. They aren't one unbroken range: 0x16315,
// 0x16316, 0x1631b and 0x16321 lie between them and mean other things, so test for each code by
// itself.
constexpr ErrorCode kEmptySwatchNameError = 0x16310;
constexpr ErrorCode kSwatchNameExistsError = 0x16311;
constexpr ErrorCode kColorValuesNotApplicableError = 0x16315;
constexpr ErrorCode kTintValueExistsError = 0x16316;
constexpr ErrorCode kSwatchNotEditableError = 0x1631b;
constexpr ErrorCode kSwatchNameConflictError = 0x16320;
constexpr ErrorCode kSwatchesNotMergeableError = 0x16321;
constexpr ErrorCode kReservedSwatchNameError = 0x16323;
constexpr ErrorCode kMixedInkGroupNotCreatedError = 0x16324;
constexpr ErrorCode kTooManyMixedInkCombinationsError = 0x16325;
constexpr ErrorCode kLoadSwatchesFromActiveDocError = 0x16332;
constexpr ErrorCode kLoadSwatchesOpenDocError = 0x16333;
constexpr ErrorCode kSaveSwatchesFailedError = 0x16335;

// The user-action category of every recorded facade operation.
constexpr UserActionCategoryID kFacadeUserActionCategory{0x16301};

// The operations after the three identity ones, in the interface's order.
class ISwatchFacade : public IRvUnknown {
 public:
  // The templates Of and At in FacadeSupport.h take this as their default argument, so
  // Of<ISwatchFacade>(object) needs no ID. Without it such a call would not compile.
  static constexpr RvIID kDefaultIID = kSwatchFacadeIID;

  // Creating. AddSwatch flags: 0x8 keeps the new swatch from becoming the default.
  virtual ErrorCode AddSwatch(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch, int32 flags) = 0;
  virtual ErrorCode NewTintSwatch(ISwatchList* list, const UID& base, RvReal* tint, UID* outSwatch,
                                  int32 flags) = 0;
  // Group is a reference, so it can't be omitted; kInvalidUID is the value for no object.
  virtual ErrorCode NewMixedInkSwatch(IRvUnknown* ignored, const RvString& name, const UID& group,
                                      const UIDList& inks, const Q7Vector<RvReal>& tints, UID* outSwatch) = 0;
  virtual ErrorCode NewMixedInkGroup(ISwatchList* list, const RvString& name, const UIDList& inks,
                                     const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeats,
                                     const Q7Vector<RvReal>& increments, UID* outGroup) = 0;
  // The arguments match those of AddSwatch type for type, so calling the wrong one of the two
  // compiles without a warning.
  virtual ErrorCode AddSwatchAlias(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch,
                                   int32 flags) = 0;

  // Setters.
  virtual ErrorCode ReplaceSwatchColor(const UIDRef& target, const UIDRef& source, uint32 flags) = 0;
  virtual ErrorCode RenameSwatch(IRvUnknown* swatch, const RvString& name) = 0;
  virtual ErrorCode SetColorModel(const UIDList& swatches, int32 model) = 0;
  virtual ErrorCode SetColorSpace(const UIDList& swatches, int32 space) = 0;
  virtual ErrorCode SetColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) = 0;
  virtual ErrorCode SetAlternateColorSpace(const UIDList& swatches, int32 space) = 0;
  virtual ErrorCode SetAlternateColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) = 0;
  virtual ErrorCode ReplaceMixedInkGroupInks(IRvUnknown* group, const UIDList& inks) = 0;
  virtual ErrorCode SetTintValue(const UIDList& swatches, const RvReal& tint) = 0;
  virtual ErrorCode SetGradientType(const UIDList& swatches, int32 type) = 0;
  // Keeps a place in the method order. Counted from 0 with the three identity methods first,
  // AddSwatch is 3, SetGradientType 17 and this one 18; taking it out would move each query and
  // operation below it up by one. It is pure virtual, so an implementing class has to define it.
  virtual int32 Reserved18() = 0;

  // Queries: neutral values for a swatch without the data asked for.
  virtual RvString GetSwatchName(IRvUnknown* swatch) = 0;
  virtual int32 GetColorModel(IRvUnknown* swatch) = 0;
  virtual int32 GetColorSpace(IRvUnknown* swatch) = 0;
  // Answered by value, so the caller has a vector of its own and changing it doesn't touch the
  // swatch; SetColorValues is the way back.
  virtual Q7Vector<RvReal> GetColorValues(IRvUnknown* swatch) = 0;
  virtual int32 GetAlternateColorSpace(IRvUnknown* swatch) = 0;
  virtual Q7Vector<RvReal> GetAlternateColorValues(IRvUnknown* swatch) = 0;
  virtual RvReal GetTintValue(IRvUnknown* swatch) = 0;
  // A bare UID names no database, so the caller has to look it up in the one the swatch came from.
  // At in FacadeSupport.h does that and gives an empty pointer for kInvalidUID.
  virtual UID GetTintBase(IRvUnknown* swatch) = 0;
  virtual UIDList GetMixedInkInks(IRvUnknown* swatch) = 0;
  virtual UID GetMixedInkGroup(IRvUnknown* swatch) = 0;
  virtual int32 GetGradientType(IRvUnknown* swatch) = 0;
  virtual int32 GetGradientStopCount(IRvUnknown* swatch) = 0;
  virtual UID GetGradientStopColor(IRvUnknown* swatch, int32 index) = 0;
  virtual UIDList GetGradientStopColors(IRvUnknown* swatch) = 0;
  virtual UID FindGradientStopColor(IRvUnknown* swatch, const RvString& name) = 0;

  // Filters: edit the list in place; true when something is left.
  virtual bool16 RemoveUndeletableSwatches(UIDList* swatches) = 0;
  // The name reads like a plain question, yet sources is changed. Copy the list first when the
  // user's full choice is still needed after the test.
  virtual bool16 CanMergeSwatches(UIDList* sources, const UID& target) = 0;
  virtual bool16 RemoveNonDuplicableSwatches(UIDList* swatches) = 0;

  // Deleting, duplicating, merging, loading.
  virtual ErrorCode DeleteSwatches(ISwatchList* list, UIDList* swatches, const UID* replacement, int16 mode,
                                   int16 dialogOption) = 0;
  virtual ErrorCode DuplicateSwatches(ISwatchList* list, const UIDList& swatches, UIDList* outNew) = 0;
  virtual ErrorCode MergeSwatches(ISwatchList* list, UIDList* sources, const UID& target) = 0;
  virtual ErrorCode LoadSwatches(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts) = 0;
  virtual ErrorCode GetUnusedSwatches(IDataBase* db, UIDList* outUnusedNamed, UIDList* outUnusedUnnamed) = 0;
  virtual ErrorCode AddAllUnnamedColors(IDataBase* db, UIDList* outNew) = 0;

  // Changing; a null pointer leaves that value as it is.
  virtual ErrorCode ChangeColor(const UIDList& swatches, const UID* alias, const RvString* name,
                                const int32* colorModel, const int32* colorSpace, const Q7Vector<RvReal>* values,
                                const int32* colorType, const bool16* visible, const bool16* canDelete,
                                const bool16* canEdit, const int32* specialEditInfo, const UIDList* inks,
                                const int32* creatorID, const int32* option, const int32* altColorSpace,
                                const Q7Vector<RvReal>* altValues) = 0;
  // Null and empty differ here: a null stopColors leaves the stops alone, while a pointer to an
  // empty list is a value that was given. The same holds for the locations and midpoints.
  virtual ErrorCode ChangeGradient(const UIDList& swatches, const RvString* name, const int32* type,
                                   const UIDList* stopColors, const Q7Vector<RvReal>* stopLocations,
                                   const Q7Vector<RvReal>* midpoints, const bool16* visible, const bool16* canDelete,
                                   const bool16* canEdit) = 0;
  // Tint and base are independent: passing only a base moves the tint to another swatch and keeps
  // its value.
  virtual ErrorCode ChangeTint(const UIDList& swatches, const RvReal* tint, const UID* base) = 0;
  // To leave the group alone pass null; a pointer to kInvalidUID counts as a group given.
  virtual ErrorCode ChangeMixedInk(const UIDList& swatches, const RvString* name, const UID* group,
                                   const int32* colorModel, const UIDList* inks, const int32* colorSpace,
                                   const Q7Vector<RvReal>* inkTints, const int32* option, const bool16* visible,
                                   const bool16* canDelete, const bool16* canEdit, const int32* processOption) = 0;
  // Unlike name and inks, convertToProcess is passed by value and has no null state, so each call
  // states a choice for it, even one meant only to rename.
  virtual ErrorCode ChangeMixedInkGroup(const UIDList& groups, const RvString* name, int16 convertToProcess,
                                        const UIDList* inks) = 0;
  virtual ErrorCode SaveSwatchesToFile(const VlFile& file, const UIDList& swatches, bool16 ignored) = 0;
};
