// The document's database observer: it wants every notification and acts on none.
#include "plugin/ImplementationFactory.h"
#include "vellora/CDatabaseObserver.h"

namespace {

constexpr ImplementationID kDocConsistencyObserverImpl{0xe46};

class DocConsistencyObserver : public CDatabaseObserver {
 public:
  using CDatabaseObserver::CDatabaseObserver;
  int32 GetNotificationFlags() const override { return 7; }
};
QUIRE_IMPLEMENTATION(DocConsistencyObserver, kDocConsistencyObserverImpl);

}  // namespace
