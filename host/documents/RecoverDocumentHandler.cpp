// The handler of the host's recover-document command.
#include "vlhost/RecoverDocumentHandler.h"

namespace vlhost {
namespace {
RecoverDocumentHandler& Handler() {
  static RecoverDocumentHandler handler;
  return handler;
}
}  // namespace

void SetRecoverDocumentHandler(RecoverDocumentHandler handler) { Handler() = std::move(handler); }

const RecoverDocumentHandler& GetRecoverDocumentHandler() { return Handler(); }

}  // namespace vlhost
