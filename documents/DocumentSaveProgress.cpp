// The save progress function and its routing to the bar of the running save.
#include "DocumentSaveProgress.h"

#include <algorithm>
#include <memory>

#include "vellora/VlThreading.h"

namespace {

// The bar the running save or creation reports to, with its range. Saves nest only
// through a creation's nested save, so one routed bar per thread is enough; the route
// keeps the outer one and puts it back.
// The host's thread-local keys, not the language's: this library is unloaded before the
// process ends, and the host gives its keys' objects back at that unload.
struct RoutedBar {
  BaseProgressBar* bar = nullptr;
  int32 minimum = 0;
  int32 maximum = 100;
};
ThreadLocalSmartPointerKey<std::shared_ptr<RoutedBar>> gRoutedKey;

RoutedBar& Routed() {
  std::shared_ptr<RoutedBar> routed = gRoutedKey.Get();
  if (!routed) {
    routed = std::make_shared<RoutedBar>();
    gRoutedKey.Set(routed);
  }
  return *routed;  // the key's entry keeps it
}

}  // namespace

int32 ProgressPosition(int32 minimum, int32 maximum, int32 done, int32 total) {
  if (total <= 0 || maximum <= minimum) return minimum;
  const int64 clamped = std::clamp<int64>(done, 0, total);
  const int64 span = static_cast<int64>(maximum) - minimum;
  return static_cast<int32>(minimum + clamped * span / total);
}

bool16 DocumentSaveProgress(int32 done, int32 total) {
  const RoutedBar& routed = Routed();
  BaseProgressBar* bar = routed.bar;
  if (!bar) return kFalse;
  if (total > 0) bar->SetPosition(ProgressPosition(routed.minimum, routed.maximum, done, total));
  return bar->WasCancelled(kTrue);
}

SaveProgressRoute::SaveProgressRoute(IDataBase* db, BaseProgressBar& bar) : fDataBase(db), fOuterBar(Routed().bar) {
  if (!fDataBase) return;
  const bool registered = bar.WasRegisterSuccessful();
  fPrevious = fDataBase->SetProgressCallback(registered ? &DocumentSaveProgress : nullptr);
  if (registered) Routed() = {&bar, 0, 100};
}

SaveProgressRoute::~SaveProgressRoute() {
  if (!fDataBase) return;
  fDataBase->SetProgressCallback(fPrevious);
  Routed().bar = fOuterBar;
}
