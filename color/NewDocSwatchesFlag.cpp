#include "color/NewDocSwatchesFlag.h"

namespace color {
namespace {

// Allocated while the library loads and given back when it is unloaded.
class FlagKey {
 public:
  FlagKey() : fKey(VlThreading::PublicThreadLocalStorageAllocKey()) {}
  ~FlagKey() { VlThreading::PublicThreadLocalStorageRealeaseKey(fKey); }
  FlagKey(const FlagKey&) = delete;
  FlagKey& operator=(const FlagKey&) = delete;
  VlThreading::TLSKey Get() const { return fKey; }

 private:
  VlThreading::TLSKey fKey;
};

const FlagKey gFlagKey;

}  // namespace

VlThreading::TLSKey NewDocSwatchesFlagKey() { return gFlagKey.Get(); }

bool16 IsFillingNewDocSwatches() {
  return VlThreading::PublicThreadLocalStorageGet(gFlagKey.Get(), 0) != 0 ? kTrue : kFalse;
}

}  // namespace color
