// Books: bringing the styles of a book's style source into its other documents through
// every style-sync service, and the providers' record those services are found by.
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IStyleSyncService.h"
#include "vellora/FileUtils.h"
#include "vlhost/Books.h"
#include "vlhost/HostImplementation.h"

namespace {

// Walks a book's documents and runs the registered style-sync services on those that are open, one
// command sequence per document. SynchronizeBook matches the book's files against the open
// documents and hands each target to SynchronizeBookDocument. Both carry on after a failure and
// report the first one, as the return value and in the global error code.
constexpr ImplementationID kStyleSyncServiceProviderImpl{0xf3d00};

class StyleSyncServiceProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kStyleSyncService; }
};

// Searches from the last document down and passes over those without a database or file. A nil
// list finds nothing.
IDocument* FindOpenDocument(IDocumentList* list, const VlFile& file) {
  if (!list || file.IsEmpty()) return nullptr;
  for (int32 i = list->GetDocCount(kFalse) - 1; i >= 0; --i) {
    IDocument* document = list->GetNthDoc(i);
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    const VlFile* own = db ? db->GetSysFile() : nullptr;
    if (own && !own->IsEmpty() && FileUtils::IsEqual(*own, file)) return document;
  }
  return nullptr;
}

}  // namespace

VL_HOST_IMPLEMENTATION(StyleSyncServiceProvider, kStyleSyncServiceProviderImpl);

namespace vlhost {

ErrorCode SynchronizeBookDocument(const VlFile& styleSource, IDocument* target) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  if (!registry || !target) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  // An error left from earlier would be taken for the first service's failure.
  ErrorUtils::RvClearGlobalError();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Synchronize Book", RvString::kNoTranslate));
  ErrorCode first = kSuccess;
  const int32 count = registry->GetServiceProviderCount(kStyleSyncService);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kStyleSyncService, i));
    InterfacePtr<IStyleSyncService> service(provider, kStyleSyncServiceIID);
    if (!service) continue;
    service->SyncStyles(styleSource, target);
    // A failed step was rolled back alone; what the others did stays in the one step.
    if (const ErrorCode left = ErrorUtils::RvGetGlobalErrorCode(); left != kSuccess) {
      if (first == kSuccess) first = left;
      // Cleared before the next service runs, and before the sequence ends: ending under an error
      // would roll back the other services' styles too.
      ErrorUtils::RvClearGlobalError();
    }
  }
  if (sequence) CmdUtils::EndCommandSequence(sequence);
  if (first != kSuccess) ErrorUtils::RvSetGlobalErrorCode(first);
  return first;
}

ErrorCode SynchronizeBook(const Book& book) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  // The source must be open before any target is touched, although the services receive only its
  // file.
  if (!FindOpenDocument(list.get(), book.styleSource)) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  ErrorCode first = kSuccess;
  for (const VlFile& file : book.documents) {
    if (FileUtils::IsEqual(file, book.styleSource)) continue;
    IDocument* target = FindOpenDocument(list.get(), file);
    // A book document that is not open is skipped without counting as a failure.
    if (!target) continue;
    const ErrorCode code = SynchronizeBookDocument(book.styleSource, target);
    if (first == kSuccess) first = code;
  }
  // Each call clears the global code on entry, so an earlier failure must be put back: with
  // results 0, 5, 0 the last call wipes the 5 and this restores it.
  if (first != kSuccess) ErrorUtils::RvSetGlobalErrorCode(first);
  return first;
}

}  // namespace vlhost
