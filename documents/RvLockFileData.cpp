// A document's holder of its lock: keeps the lock for as long as the document lives.
#include "documents/IRvLockFileData.h"
#include "plugin/ImplementationFactory.h"

namespace {
constexpr ImplementationID kRvLockFileDataImpl{0x16305};
}  // namespace

class RvLockFileData : public IRvLockFileData {
 public:
  explicit RvLockFileData(IRvUnknown* boss) : fBoss(boss) {}
  ~RvLockFileData() override {
    if (fLockFile) fLockFile->Release();
  }

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void SetLockFile(IRvLockFile* lockFile) override { fLockFile = lockFile; }
  IRvLockFile* GetLockFile() const override { return fLockFile; }

 private:
  IRvLockFile* fLockFile = nullptr;  // one reference, the data's own
  IRvUnknown* fBoss;
};
QUIRE_IMPLEMENTATION(RvLockFileData, kRvLockFileDataImpl);
