// The document protection level of the application defaults, and the data of the
// command that sets it.
#include "documents/IDocProtectionPrefs.h"
#include "documents/IDocProtectionPrefsCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"
#include "vellora/MLocaleSetting.h"

namespace {

constexpr ImplementationID kDocProtectionPrefsImpl{0xe10};
constexpr ImplementationID kDocProtectionPrefsCmdDataImpl{0xe12};

constexpr uint32 kLevelCount = 3;

bool IsLevel(int32 level) { return static_cast<uint32>(level) < kLevelCount; }

// The server edition and an undetermined product start at 1, the others at 2.
int32 InitialLevel() {
  const uint16 product = MLocaleSetting::GetLocale().GetFeatureSet() & 0xff00;
  return product == 0xff00 || product == 0x0400 ? 1 : 2;
}

class DocProtectionPrefs : public CRvUnknown<IDocProtectionPrefs> {
 public:
  explicit DocProtectionPrefs(IRvUnknown* boss) : CRvUnknown(boss), fLevel(InitialLevel()) {}

  void SetLevel(int32 level) override {
    if (level == fLevel || !IsLevel(level)) return;
    PreDirty(kDocProtectionPrefsImpl);
    fLevel = level;
  }
  int32 GetLevel() const override { return fLevel; }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 level = fLevel;
    stream->XferInt32(level);
    if (!stream->IsReading() || stream->GetError() != 0 || !IsLevel(level)) return;
    fLevel = level;
  }

 private:
  int32 fLevel;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DocProtectionPrefs, kDocProtectionPrefsImpl);

namespace {

class DocProtectionPrefsCmdData : public CRvUnknown<IDocProtectionPrefsCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetLevel(int32 level) override { fLevel = level; }
  int32 GetLevel() const override { return fLevel; }

 private:
  int32 fLevel = 0;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocProtectionPrefsCmdData, kDocProtectionPrefsCmdDataImpl);
