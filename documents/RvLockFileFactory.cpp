// The utility that makes lock file objects.
#include "documents/IRvLockFileFactory.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/ObjectModel.h"

namespace {
// Creates a lock file object on request and hands it back as its IRvLockFile interface, while
// interface queries and reference counting go to the boss.
constexpr ImplementationID kRvLockFileFactoryImpl{0x16304};
}  // namespace

class RvLockFileFactory : public IRvLockFileFactory {
 public:
  explicit RvLockFileFactory(IRvUnknown* boss) : fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  // The new object has no paths yet: RvLockFile answers kFalse from Lock until Init has given it a
  // document file.
  IRvLockFile* CreateLockFile() const override { return CreateObject<IRvLockFile>(kRvLockFileBoss, kRvLockFileIID); }

 private:
  IRvUnknown* fBoss;
};
QUIRE_IMPLEMENTATION(RvLockFileFactory, kRvLockFileFactoryImpl);
