// The save progress function and its routing to the bar of the running save.
#include "DocumentSaveProgress.h"

#include <algorithm>

namespace {

// The bar the running save or creation reports to, with its range. Saves nest only
// through a creation's nested save, so one routed bar per thread is enough; the route
// keeps the outer one and puts it back.
struct RoutedBar {
  BaseProgressBar* bar = nullptr;
  int32 minimum = 0;
  int32 maximum = 100;
};
thread_local RoutedBar gRouted;

}  // namespace

int32 ProgressPosition(int32 minimum, int32 maximum, int32 done, int32 total) {
  if (total <= 0 || maximum <= minimum) return minimum;
  const int64 clamped = std::clamp<int64>(done, 0, total);
  const int64 span = static_cast<int64>(maximum) - minimum;
  return static_cast<int32>(minimum + clamped * span / total);
}

bool16 DocumentSaveProgress(int32 done, int32 total) {
  BaseProgressBar* bar = gRouted.bar;
  if (!bar) return kFalse;
  if (total > 0) bar->SetPosition(ProgressPosition(gRouted.minimum, gRouted.maximum, done, total));
  return bar->WasCancelled(kTrue);
}

SaveProgressRoute::SaveProgressRoute(IDataBase* db, BaseProgressBar& bar) : fDataBase(db), fOuterBar(gRouted.bar) {
  if (!fDataBase) return;
  const bool registered = bar.WasRegisterSuccessful();
  fPrevious = fDataBase->SetProgressCallback(registered ? &DocumentSaveProgress : nullptr);
  if (registered) gRouted = {&bar, 0, 100};
}

SaveProgressRoute::~SaveProgressRoute() {
  if (!fDataBase) return;
  fDataBase->SetProgressCallback(fPrevious);
  gRouted.bar = fOuterBar;
}
