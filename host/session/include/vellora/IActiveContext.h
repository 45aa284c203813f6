// The session's active context: what the person works on now, the front document when
// there is one. Preferences that follow the document in front are looked up through it.
#pragma once
#include "vellora/InterfacePtr.h"

class IDocument;

class VL_API IActiveContext {
 public:
  // The front document, without a reference; nil when no document is open.
  virtual IDocument* GetContextDocument() const = 0;

 protected:
  ~IActiveContext() = default;
};

// The session's active context; never nil.
VL_API IActiveContext* GetActiveContext();

namespace vlhost {
// The document list's owner tells which document is in front (nil for none). A document
// must leave the front before it closes.
VL_API void SetFrontDocument(IDocument* document);
VL_API bool IsSessionContext(const IActiveContext* context);
}  // namespace vlhost
