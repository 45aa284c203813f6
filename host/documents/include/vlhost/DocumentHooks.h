// Test seams of the read-only utility and the document-list hooks.
#pragma once
#include "vellora/IRvUnknown.h"

namespace vlhost {
// Documents (their bosses) the host treats as read-only, or as hidden; nil clears.
VL_API void SetHostReadOnlyDocument(IRvUnknown* document);
VL_API void SetHiddenDocument(IRvUnknown* document);
// How often the document list asked for a flush.
VL_API int32 CountDocumentListFlushes();
}  // namespace vlhost
