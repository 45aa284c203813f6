// The display overrides of a document and the interruption of drawing. Both take their
// stamps from the host's processor clock, whose 32-bit readings wrap: differences are
// unsigned.
#include <map>

#include <boost/container/small_vector.hpp>

#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/GlobalTime.h"
#include "vellora/IDisplayOverrideMgr.h"
#include "vellora/IDrawInterruptContext.h"
#include "vellora/IRvStream.h"
#include "vellora/UIDList.h"

namespace {

// Two independent objects that both work with clock stamps. The first keeps a value per UID and
// compares each entry's stamp with that of the last clear, so clearing hides older entries without
// deleting them. The second follows one drawing at a time: Begin takes the object and starts the
// clock, IsInterruptAllowed is asked meanwhile, and End records how long the object took, which
// guides the answers the next time it is drawn.
constexpr ImplementationID kDisplayOverridesMgrImpl{0x16324};
constexpr ImplementationID kDrawInterruptContextImpl{0x16325};

// A stored entry: its value and its UID, four bytes each.
constexpr int32 kStoredEntryBytes = 8;

class DisplayOverridesMgr : public CRvUnknown<IDisplayOverrideMgr> {
 public:
  using CRvUnknown::CRvUnknown;

  // Answers -1 when there is no entry and 0 when the entry is no newer than the last clear. For
  // example, value 3 set at tick 500 reads 0 after a clear at 600, and a value set at 700 is
  // visible again.
  int32 GetOverride(const UID* uid) override {
    if (!uid) return -1;
    const auto it = fOverrides.find(uid->Get());
    if (it == fOverrides.end()) return -1;
    return fClearStamp < it->second.stamp ? it->second.value : 0;
  }

  // Marks the object changed on every call: callers rely on a save after each set.
  void SetOverride(const UID* uid, int32 value) override {
    if (!uid) return;
    PreDirty();
    fOverrides[uid->Get()] = {HostClock::Ticks(), value};
  }

  // Clearing is a state in memory only.
  void SetCleared(bool16 cleared) override { fClearStamp = cleared ? HostClock::Ticks() : 0; }
  bool16 IsCleared() override { return fClearStamp != 0 ? kTrue : kFalse; }

  void SetSetting(int32 setting) override {
    PreDirty();
    fSetting = setting;
  }
  int32 GetSetting() override { return fSetting; }

  // Goes by the stored values, so entries hidden by a clear are collected too. UIDs are added to
  // what the list already holds.
  void CollectUIDsWithValue(int32 value, UIDList* list) override {
    if (!list) return;
    for (const auto& [uid, entry] : fOverrides)
      if (entry.value == value) list->Append(UID(uid));
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    stream->XferInt32(fSetting);
    if (stream->IsReading()) {
      fOverrides.clear();
      // A negative count, or one the remaining bytes cannot hold, reads as damaged data
      // and 0, before anything is allocated.
      int32 count = 0;
      stream->XferCount(count, kStoredEntryBytes);
      for (int32 i = 0; i < count && stream->GetStreamState() < kStreamStateBad; ++i) {
        int32 value = 0;
        stream->XferInt32(value);
        // Stamps are not stored, so an entry read back counts as set at the moment of reading.
        const uint32 stamp = HostClock::Ticks();
        UID uid = kInvalidUID;
        stream->XferReference(uid);
        fOverrides[uid.Get()] = {stamp, value};
      }
      return;
    }
    int32 count = static_cast<int32>(fOverrides.size());
    stream->XferInt32(count);
    for (auto& [key, entry] : fOverrides) {
      // The transfer call takes a variable it may write to, and map keys are constant, so a copy
      // is passed.
      UID uid(key);
      stream->XferInt32(entry.value);
      stream->XferReference(uid);
    }
  }

 private:
  struct Entry {
    uint32 stamp = 0;
    int32 value = 0;
  };

  uint32 fClearStamp = 0;
  std::map<uint32, Entry> fOverrides;
  int32 fSetting = 1;
};

class DrawInterruptContext : public IDrawInterruptContext {
 public:
  explicit DrawInterruptContext(IRvUnknown* boss) : fBoss(boss) {}
  ~DrawInterruptContext() {
    // Gives back the reference of a drawing that was begun but never ended.
    if (fObject) fObject->Release();
  }
  DrawInterruptContext(const DrawInterruptContext&) = delete;
  DrawInterruptContext& operator=(const DrawInterruptContext&) = delete;

  // Interface queries and reference counts all go to the boss, which this object points to without
  // holding a reference.
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  int32 GetState() override { return fState; }
  uint32 GetStartClock() override { return fStart; }
  int32 GetCounter() override { return fCounter; }

  bool16 IsInterruptAllowed(int32 kind) override {
    // Must come first: when idle there is no start clock to measure from.
    if (fState == kIdleState) return kTrue;
    if (fState == 4) return kFalse;
    if (fState == 3 && (kind == 1 || kind == 2)) return kFalse;
    if (const int32 i = IndexOf(fObject); i >= 0) {
      const uint32 d = fDurations[static_cast<size_t>(i)];
      // Unsigned subtraction survives a wrap: from 0xFFFFFFF0 to 0x10 it gives 32 ticks.
      const uint32 elapsed = HostClock::Ticks() - fStart;
      // For a last duration of 300 ticks the bounds are 200 and 400: an elapsed time of 250
      // refuses the interruption, while 200 or 450 goes on to the tests below.
      const uint32 lo = (2u * d) / 3u;
      const uint32 hi = (4u * d) / 3u;
      // Close to how long the object took last time: let it finish.
      if (lo < elapsed && elapsed < hi) return kFalse;
    }
    if (fState == 1) return kFalse;
    if (kind == 0) return kTrue;
    // For the first two seconds any kind that got this far may interrupt; after that only kinds 1
    // and 3 may, besides kind 0 above.
    if (HostClock::Ticks() - fStart < 2u * HostClock::kTicksPerSecond) return kTrue;
    return kind == 1 || kind == 3 ? kTrue : kFalse;
  }

  void Begin(int32 state, IRvUnknown* object) override {
    // Beginning again while an object is held replaces the object but keeps the running clock.
    if (fObject)
      fObject->Release();
    else
      fStart = HostClock::Ticks();
    fObject = object;
    if (fObject) fObject->AddRef();
    fState = state;
  }

  IRvUnknown* GetObject() override { return fObject; }
  void IncrementCounter() override { ++fCounter; }
  void ResetCounter() override { fCounter = 0; }

  void End(bool16 countUp) override {
    // Kept for the lookup after the release; from then on only the address is compared.
    const IRvUnknown* key = fObject;
    if (fObject) fObject->Release();
    fObject = nullptr;
    const uint32 duration = HostClock::Ticks() - fStart;
    if (const int32 i = IndexOf(key); i >= 0) {
      fDurations[static_cast<size_t>(i)] = duration;
    } else {
      fDrawn.push_back(key);
      fDurations.push_back(duration);
    }
    IDrawInterruptContext* self = this;
    if (countUp)
      self->IncrementCounter();
    else
      self->ResetCounter();
    fState = kIdleState;
    fStart = 0;
  }

 private:
  int32 IndexOf(const IRvUnknown* key) const {
    for (size_t i = 0; i < fDrawn.size(); ++i)
      if (fDrawn[i] == key) return static_cast<int32>(i);
    return -1;
  }

  IRvUnknown* fBoss;
  int32 fState = kIdleState;
  uint32 fStart = 0;
  int32 fCounter = 0;
  IRvUnknown* fObject = nullptr;
  // Identity keys only: never dereferenced, no reference held.
  boost::container::small_vector<const IRvUnknown*, 8> fDrawn;
  // Parallel to fDrawn: entry i is the last duration of the object at i, so both must grow
  // together.
  boost::container::small_vector<uint32, 8> fDurations;
};

}  // namespace

QUIRE_SECOND_STREAM_IMPLEMENTATION(DisplayOverridesMgr, kDisplayOverridesMgrImpl,
                                   &::ImplementationCallbacks<DisplayOverridesMgr>::ReadWrite);
QUIRE_IMPLEMENTATION(DrawInterruptContext, kDrawInterruptContextImpl);
