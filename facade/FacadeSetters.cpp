// The property setters and name validation.
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"

namespace facade {

ErrorCode ReplaceSwatchColor(const UIDRef&, const UIDRef&, uint32) { return kFailure; }
ErrorCode RenameSwatch(IRvUnknown*, const RvString&) { return kFailure; }
ErrorCode SetColorModel(const UIDList&, int32) { return kFailure; }
ErrorCode SetColorSpace(const UIDList&, int32) { return kFailure; }
ErrorCode SetColorValues(const UIDList&, const Q7Vector<RvReal>&) { return kFailure; }
ErrorCode SetAlternateColorSpace(const UIDList&, int32) { return kFailure; }
ErrorCode SetAlternateColorValues(const UIDList&, const Q7Vector<RvReal>&) { return kFailure; }
ErrorCode ReplaceMixedInkGroupInks(IRvUnknown*, const UIDList&) { return kFailure; }
ErrorCode SetTintValue(const UIDList&, const RvReal&) { return kFailure; }

}  // namespace facade
