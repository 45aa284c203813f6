// The steps of bringing a book's style source's swatches and ink aliases into another of
// its documents, shared by the style-sync service and its swatch steps.
#pragma once
#include "vellora/ErrorUtils.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IInkList;
class ISwatchList;

namespace facade::booksync {

// The walk goes on past a failed step: each call starts with no global error, and the
// first one a step left is set again when the synchronisation ends.
class ErrorKeeper {
 public:
  // Takes the global error a step left, if any.
  void Settle() {
    const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode();
    if (left == kSuccess) return;
    if (fFirst == kSuccess) fFirst = left;
    ErrorUtils::RvClearGlobalError();
  }
  void Finish() {
    Settle();
    if (fFirst != kSuccess) ErrorUtils::RvSetGlobalErrorCode(fFirst);
  }

 private:
  ErrorCode fFirst = kSuccess;
};

// The source's named color swatches but its reserved ones: spot colors, then mixed-ink
// groups, then mixed-ink swatches, then every other color, each in list order.
UIDList CollectSourceSwatches(ISwatchList* source);
void SyncSwatches(ISwatchList* target, const UIDList& collected, ErrorKeeper& errors);
void SyncInksByName(IInkList* source, IInkList* target, ErrorKeeper& errors);
void SyncGradients(ISwatchList* source, ISwatchList* target, ErrorKeeper& errors);
void DeleteEmptyMixedInkGroups(ISwatchList* target, ErrorKeeper& errors);

}  // namespace facade::booksync
