// The read-only utility and the document-list hooks: plain, with seams for tests.
#include <atomic>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocReadOnlyUtils.h"
#include "vellora/IDocumentListHooks.h"
#include "vlhost/DocumentHooks.h"
#include "vlhost/HostImplementation.h"

namespace {

// Answers whether a document is read-only or hidden and counts list flushes, all from three
// process-wide atomics that the vlhost functions at the end set and read. The two pointers are
// only compared by address and hold no reference.
constexpr ImplementationID kDocReadOnlyUtilsImpl{0xf190a};
constexpr ImplementationID kDocumentListHooksImpl{0xf190b};

std::atomic<IRvUnknown*> gReadOnly{nullptr};
std::atomic<IRvUnknown*> gHidden{nullptr};
std::atomic<int32> gFlushes{0};

class DocReadOnlyUtils : public CRvUnknown<IDocReadOnlyUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsReadOnly(IRvUnknown* document) override {
    if (!document) return kFalse;
    // The named document is answered before its database is asked, so it counts as read-only even
    // over a writable database.
    if (document == gReadOnly.load()) return kTrue;
    IDataBase* db = ::GetDataBase(document);
    return db && db->IsReadOnly() ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(DocReadOnlyUtils, kDocReadOnlyUtilsImpl);

class DocumentListHooks : public CRvUnknown<IDocumentListHooks> {
 public:
  using CRvUnknown::CRvUnknown;
  void Flush() override { ++gFlushes; }
  // Without the null test, a null document would match gHidden while no hidden document is set.
  bool16 IsHidden(IRvUnknown* document) override { return document && document == gHidden.load() ? kTrue : kFalse; }
};
VL_HOST_IMPLEMENTATION(DocumentListHooks, kDocumentListHooksImpl);

}  // namespace

namespace vlhost {
void SetHostReadOnlyDocument(IRvUnknown* document) { gReadOnly.store(document); }
void SetHiddenDocument(IRvUnknown* document) { gHidden.store(document); }
int32 CountDocumentListFlushes() { return gFlushes.load(); }
}  // namespace vlhost
