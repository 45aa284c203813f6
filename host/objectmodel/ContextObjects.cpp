// The session's current context: a reference per interface ID, and the broadcast of a
// change on the session's subject.
#include <map>

#include "vellora/CRvUnknown.h"
#include "vellora/IContextObjects.h"
#include "vellora/ISubject.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kContextObjectsImpl{0xf1500};
// The change class of a context broadcast.
constexpr ClassID kContextChangedMsg{0xfa200};

class ContextObjects : public CRvUnknown<IContextObjects> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ContextObjects() override {
    for (auto& [iid, object] : fObjects) object->Release();
  }

  IRvUnknown* GetContextObject(const RvIID& iid) const override {
    auto it = fObjects.find(iid.Get());
    return it == fObjects.end() ? nullptr : it->second;
  }

  void SetContextObject(const RvIID& iid, IRvUnknown* object) override {
    if (object) object->AddRef();
    auto it = fObjects.find(iid.Get());
    if (it != fObjects.end()) {
      it->second->Release();
      fObjects.erase(it);
    }
    if (object) fObjects.emplace(iid.Get(), object);
    RvIID changed = iid;
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject) subject->Change(kContextChangedMsg, kContextIID, &changed);
  }

 private:
  std::map<uint32, IRvUnknown*> fObjects;
};
VL_HOST_IMPLEMENTATION(ContextObjects, kContextObjectsImpl);

}  // namespace
