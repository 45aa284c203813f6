// Books: document files, one of them the style source, whose styles the book brings into
// the others through every style-sync service.
#pragma once
#include <vector>

#include "vellora/Types.h"
#include "vellora/VlFile.h"

class IDocument;

namespace vlhost {

struct Book {
  VlFile styleSource;
  std::vector<VlFile> documents;  // in book order; may hold the style source too
};

// Every kStyleSyncService provider's SyncStyles on the target, in registry order, as one
// undo step "Synchronize Book" of the target's database. The style source must be open:
// the services look for it among the open documents. A step that failed is rolled back
// alone and the others are kept; answers the first error the services left (0: none),
// which is also left as the global error.
VL_API ErrorCode SynchronizeBookDocument(const VlFile& styleSource, IDocument* target);

// Each open document of the book but the style source, in book order; documents not open
// are passed over. Answers the first error, as above.
VL_API ErrorCode SynchronizeBook(const Book& book);

}  // namespace vlhost
