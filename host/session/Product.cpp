// The running product's code and the session's locale, both settable by tests and the CLI.
#include <atomic>
#include <mutex>

#include "vellora/MLocaleSetting.h"
#include "vellora/Product.h"
#include "vlhost/Services.h"

namespace {

// Keeps the product code in a lone atomic and the locale behind a mutex, so getters and host-side
// setters may run on different threads. The reset puts both back through the ordinary setters.
std::atomic<ProductCode> gProduct{kVelloraProductCode};

struct LocaleState {
  std::mutex mutex;
  VlLocale locale;
};

LocaleState& Locale() {
  static LocaleState state;
  return state;
}

}  // namespace

ProductCode Product::Get() { return gProduct.load(); }

VlLocale MLocaleSetting::GetLocale() {
  std::lock_guard lock(Locale().mutex);
  return Locale().locale;
}

namespace vlhost {

void SetProductCode(ProductCode code) { gProduct.store(code); }

// Changes one field and leaves the rest of the locale as it was; GetLocale copies under the same
// mutex, so it can't see a half-written value.
void SetFeatureSet(uint16 featureSet) {
  std::lock_guard lock(Locale().mutex);
  Locale().locale.fFeatureSet = featureSet;
}

void SetLocale(const VlLocale& locale) {
  std::lock_guard lock(Locale().mutex);
  Locale().locale = locale;
}

void ResetProductAndLocale() {
  SetProductCode(kVelloraProductCode);
  SetLocale(VlLocale{});
}

}  // namespace vlhost
