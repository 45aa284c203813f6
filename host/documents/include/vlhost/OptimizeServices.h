// Host-side control of the stand-ins behind optimizing a document: the master pages the
// master-page utilities call unused, what the delete command was given, and what the
// removal of unused XML tags answers. The state belongs to the running host. For tests.
#pragma once
#include <vector>

#include "vellora/UIDList.h"

namespace vlhost {

// Answered for every document, on the document's database.
VL_API void SetUnusedMasterPages(const std::vector<UID>& pages);
// The item lists the delete-master-pages command ran with, in order.
VL_API std::vector<std::vector<UID>> DeletedMasterPages();
// What RemoveUnusedTags answers (0 at start), and how often it was called.
VL_API void SetXMLTagRemovalResult(ErrorCode result);
VL_API int32 CountXMLTagRemovals();

}  // namespace vlhost
