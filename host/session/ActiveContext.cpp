// The session's one active context and its front document.
#include <atomic>

#include "vellora/IActiveContext.h"

namespace {

std::atomic<IDocument*> gFront{nullptr};

class SessionContext final : public IActiveContext {
 public:
  IDocument* GetContextDocument() const override { return gFront.load(); }
};

SessionContext gContext;

}  // namespace

IActiveContext* GetActiveContext() { return &gContext; }

namespace vlhost {
void SetFrontDocument(IDocument* document) { gFront.store(document); }
bool IsSessionContext(const IActiveContext* context) { return context == &gContext; }
}  // namespace vlhost
