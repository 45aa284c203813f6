// The session workspace's recent-file count.
#include "vellora/CRvUnknown.h"
#include "vellora/IRecentFilePrefs.h"
#include "vellora/IRvStream.h"
#include "vlhost/HostImplementation.h"

namespace {

// Keeps one count that starts at 10, is marked dirty when it really changes, and passes through
// the stream as a single 32-bit integer.
constexpr ImplementationID kRecentFilePrefsImpl{0xf0a00};
constexpr int32 kDefaultRecentFileCount = 10;

class RecentFilePrefs final : public CRvUnknown<IRecentFilePrefs> {
 public:
  explicit RecentFilePrefs(IRvUnknown* boss) : CRvUnknown(boss) {}

  int32 GetRecentFileCount() const override { return fCount; }
  void SetRecentFileCount(int32 count) override {
    // Setting the value it already has returns before PreDirty, so nothing is marked dirty;
    // otherwise PreDirty runs while fCount still holds the old value.
    if (count == fCount) return;
    PreDirty(kRecentFilePrefsImpl);
    fCount = count;
  }
  void ReadWrite(IRvStream* stream, ImplementationID) { stream->XferInt32(fCount); }

 private:
  int32 fCount = kDefaultRecentFileCount;
};

}  // namespace

VL_HOST_PERSISTENT_IMPLEMENTATION(RecentFilePrefs, kRecentFilePrefsImpl);
