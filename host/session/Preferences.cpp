// Preferences lookup: the document's workspace through the document model's finders,
// else the session workspace.
#include "vellora/Preferences.h"

#include "vellora/IActiveContext.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Preferences.h"

namespace {
vlhost::DocumentWorkspaceFinder& WorkspaceFinder() {
  static vlhost::DocumentWorkspaceFinder finder;
  return finder;
}
vlhost::ContextDocumentFinder& DocumentFinder() {
  static vlhost::ContextDocumentFinder finder;
  return finder;
}
}  // namespace

namespace vlhost {
void SetDocumentWorkspaceFinder(DocumentWorkspaceFinder finder) { WorkspaceFinder() = std::move(finder); }
void SetContextDocumentFinder(ContextDocumentFinder finder) { DocumentFinder() = std::move(finder); }
}  // namespace vlhost

IRvUnknown* QuerySessionPreferences(const RvIID& iid) {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IRvUnknown> workspace(session->QueryWorkspace());
  return workspace ? workspace->QueryInterface(iid) : nullptr;
}

IRvUnknown* QueryPreferences(const RvIID& iid, IDocument* document) {
  if (!document) return QuerySessionPreferences(iid);
  if (!WorkspaceFinder()) return nullptr;
  InterfacePtr<IRvUnknown> workspace(WorkspaceFinder()(document));
  return workspace ? workspace->QueryInterface(iid) : nullptr;
}

IRvUnknown* QueryPreferences(const RvIID& iid, IActiveContext* context) {
  // A finder the document model set decides; the session's own context knows its front
  // document; any other context has none.
  IDocument* document = !context            ? nullptr
                        : DocumentFinder()  ? DocumentFinder()(context)
                        : vlhost::IsSessionContext(context) ? context->GetContextDocument()
                                                            : nullptr;
  return QueryPreferences(iid, document);
}
