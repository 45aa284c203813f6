// Preferences: interfaces of a workspace, the document's when there is one, else the
// session's.
#pragma once
#include <cstddef>

#include "vellora/InterfacePtr.h"

class IActiveContext;
class IDocument;

// The interface of the context document's workspace, with a reference; the session
// workspace's when the context has no document. Nil when that workspace lacks it (a
// document's missing preference is never answered from the session's).
VL_API IRvUnknown* QueryPreferences(const RvIID& iid, IActiveContext* context);
// The same for a document; nil gives the session's.
VL_API IRvUnknown* QueryPreferences(const RvIID& iid, IDocument* document);
inline IRvUnknown* QueryPreferences(const RvIID& iid, std::nullptr_t) {
  return QueryPreferences(iid, static_cast<IDocument*>(nullptr));
}
// The session workspace's interface, with a reference; nil when it lacks it.
VL_API IRvUnknown* QuerySessionPreferences(const RvIID& iid);

template <class T, class Context>
T* QueryPreferences(Context* context, const RvIID& iid = T::kDefaultIID) {
  return static_cast<T*>(QueryPreferences(iid, context));
}
template <class T>
T* QuerySessionPreferences(const RvIID& iid = T::kDefaultIID) {
  return static_cast<T*>(QuerySessionPreferences(iid));
}
