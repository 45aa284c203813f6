// The facade's operations, one group per source file; SwatchFacadeImpl forwards to them.
#pragma once
#include "facade/ISwatchFacade.h"

namespace facade {

// Creating color, gradient and tint swatches.
ErrorCode AddSwatch(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch, int32 flags);
// The tint goes in through a non-const pointer, so the callee may write to it; pass a variable
// whose value need not survive the call. The new swatch comes back only through outSwatch, as the
// answer itself is the error code.
ErrorCode NewTintSwatch(ISwatchList* list, const UID& base, RvReal* tint, UID* outSwatch, int32 flags);

// Creating mixed-ink swatches and groups.
ErrorCode NewMixedInkSwatch(IRvUnknown* ignored, const RvString& name, const UID& group, const UIDList& inks,
                            const Q7Vector<RvReal>& tints, UID* outSwatch);
// The vectors come as starts, repeats, increments, while the new-group command's SetInkInfo takes
// start, increment, repeat for one ink. An int32 converts to RvReal silently, so match single
// entries by meaning when passing them on.
ErrorCode NewMixedInkGroup(ISwatchList* list, const RvString& name, const UIDList& inks,
                           const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeats,
                           const Q7Vector<RvReal>& increments, UID* outGroup);

// Property setters.
ErrorCode ReplaceSwatchColor(const UIDRef& target, const UIDRef& source, uint32 flags);
ErrorCode RenameSwatch(IRvUnknown* swatch, const RvString& name);
// Model and space are both plain int32, so the compiler accepts one for the other: kSpotColorModel
// belongs here, kCMYKColorSpace in SetColorSpace.
ErrorCode SetColorModel(const UIDList& swatches, int32 model);
ErrorCode SetColorSpace(const UIDList& swatches, int32 space);
// The vector doesn't say which space it is in, so its length has to suit the swatch's: {0, 0.5, 1}
// is an RGB color, {0.6, 0, 1, 0.1} a CMYK one.
ErrorCode SetColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values);
ErrorCode SetAlternateColorSpace(const UIDList& swatches, int32 space);
ErrorCode SetAlternateColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values);
ErrorCode ReplaceMixedInkGroupInks(IRvUnknown* group, const UIDList& inks);
// The tint is a reference and so can't be left out, as it can in ChangeTint. By the range of
// kValueOutOfRangeError, 0 and 99.5 are fitting tints, 100 and -1 are not.
ErrorCode SetTintValue(const UIDList& swatches, const RvReal& tint);

// Deleting and merging.
ErrorCode DeleteSwatches(ISwatchList* list, UIDList* swatches, const UID* replacement, int16 mode,
                         int16 dialogOption);
ErrorCode MergeSwatches(ISwatchList* list, UIDList* sources, const UID& target);

// Duplicating.
ErrorCode DuplicateSwatches(ISwatchList* list, const UIDList& swatches, UIDList* outNew);

// Loading and saving.
ErrorCode LoadSwatches(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts);
ErrorCode AddAllUnnamedColors(IDataBase* db, UIDList* outNew);
ErrorCode SaveSwatchesToFile(const VlFile& file, const UIDList& swatches, bool16 ignored);

// Changing color swatches.
ErrorCode ChangeColor(const UIDList& swatches, const UID* alias, const RvString* name, const int32* colorModel,
                      const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                      const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                      const int32* specialEditInfo, const UIDList* inks, const int32* creatorID, const int32* option,
                      const int32* altColorSpace, const Q7Vector<RvReal>* altValues);

// Changing tints and mixed inks.
ErrorCode ChangeTint(const UIDList& swatches, const RvReal* tint, const UID* base);
// Visible, canDelete and canEdit share one pointer type, and so do colorModel, colorSpace, option
// and processOption. Swapping two of a kind still compiles, so check each call against this order.
ErrorCode ChangeMixedInk(const UIDList& swatches, const RvString* name, const UID* group, const int32* colorModel,
                         const UIDList* inks, const int32* colorSpace, const Q7Vector<RvReal>* inkTints,
                         const int32* option, const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                         const int32* processOption);

// Changing mixed-ink groups.
ErrorCode ChangeMixedInkGroup(const UIDList& groups, const RvString* name, int16 convertToProcess,
                              const UIDList* inks);

// Changing gradients.
ErrorCode ChangeGradient(const UIDList& swatches, const RvString* name, const int32* type, const UIDList* stopColors,
                         const Q7Vector<RvReal>* stopLocations, const Q7Vector<RvReal>* midpoints,
                         const bool16* visible, const bool16* canDelete, const bool16* canEdit);

}  // namespace facade
