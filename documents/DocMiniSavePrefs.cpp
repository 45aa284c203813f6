// The mini-save interval of a workspace, which it hands on to its database, and the
// data of the command that sets it.
#include "documents/IDocMiniSavePrefs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"

namespace {

constexpr ImplementationID kDocMiniSavePrefsImpl{0xe11};
constexpr ImplementationID kDocMiniSavePrefsCmdDataImpl{0xe14};

constexpr int32 kDefaultInterval = 60000;
constexpr int32 kMinInterval = 0;
constexpr int32 kMaxInterval = 300000;

bool InRange(int32 interval) {
  const auto value = static_cast<uint32>(interval);
  return value >= static_cast<uint32>(kMinInterval) && value <= static_cast<uint32>(kMaxInterval);
}

class DocMiniSavePrefs : public CRvUnknown<IDocMiniSavePrefs> {
 public:
  using CRvUnknown::CRvUnknown;

  void SetInterval(int32 interval) override {
    if (interval == fInterval) return;
    PreDirty(kDocMiniSavePrefsImpl);
    fInterval = interval;
    IDataBase* db = GetDataBase(this);
    if (!db) return;
    db->SetMiniSaveInterval(interval);
    fInterval = db->GetMiniSaveInterval();
  }
  int32 GetInterval() const override { return fInterval; }

  // Only an interval the command could have set is taken from stored data. What is read
  // (a stored document, an undo) reaches the database too, so the two never disagree.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 interval = fInterval;
    stream->XferInt32(interval);
    if (!stream->IsReading() || stream->GetError() != 0 || !InRange(interval)) return;
    fInterval = interval;
    if (IDataBase* db = GetDataBase(this)) db->SetMiniSaveInterval(interval);
  }

 private:
  int32 fInterval = kDefaultInterval;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DocMiniSavePrefs, kDocMiniSavePrefsImpl);

namespace {

class DocMiniSavePrefsCmdData : public CRvUnknown<IDocMiniSavePrefsCmdData> {
 public:
  using CRvUnknown::CRvUnknown;

  void SetTarget(IRvUnknown* target) override { fTarget = target; }
  IRvUnknown* GetTarget() const override { return fTarget; }
  void SetInterval(int32 interval) override { fInterval = interval; }
  int32 GetInterval() const override { return fInterval; }
  int32 GetMinInterval() const override { return kMinInterval; }
  int32 GetMaxInterval() const override { return kMaxInterval; }
  bool16 IsValid() const override { return InRange(fInterval) ? kTrue : kFalse; }

 private:
  IRvUnknown* fTarget = nullptr;
  int32 fInterval = 0;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocMiniSavePrefsCmdData, kDocMiniSavePrefsCmdDataImpl);
