// Color management on the utilities boss: the context with its device spaces and its
// converter, the color settings, the document profile provider and its profile objects.
#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "ColorProfiles.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IColorConverter.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/IStringData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Boss.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Rpx.h"

namespace {

// Connects the host's color management interfaces to the vlcm functions that find profiles and
// build transforms. A caller queries a context from the utilities, which answer nil while color
// management is off; the context makes color spaces, and the converter on its boss converts only
// after a successful PrepareTransform. Profile objects store just a name and look the profile up
// by it when asked. Settings are read at the time of the call, so a held settings object follows a
// change.
constexpr ImplementationID kColorManagementUtilsImpl{0xf2b00};
constexpr ImplementationID kColorManagementContextImpl{0xf2b01};
constexpr ImplementationID kColorConverterImpl{0xf2b02};
constexpr ImplementationID kColorSettingsUtilsImpl{0xf2b03};
constexpr ImplementationID kColorSettingsImpl{0xf2b04};
constexpr ImplementationID kDocumentProfileProviderImpl{0xf2b05};
constexpr ImplementationID kColorProfileImpl{0xf2b06};
constexpr ImplementationID kProfileValueDataImpl{0xf2b07};

constexpr ClassID kColorManagementContextBoss{0xfab01};
constexpr ClassID kColorProfileBoss{0xfab02};
constexpr ClassID kColorSettingsBoss{0xfab03};

// GetEngineProfile and QueryEngineProfileByValue raise this and ReleaseEngineProfile lowers it, so
// a ref deleted in another way would stay counted.
std::atomic<int32> gLiveEngineProfiles{0};

IDataBase* DataBaseOf(IRvUnknown* object) { return object ? GetDataBase(object) : nullptr; }

// Converter codes to profile kinds.
int32 KindOfCode(int32 code) {
  switch (code) {
    case kConverterRGB:
      return 0;
    case kConverterCMYK:
      return 1;
    case kConverterLab:
      return vlcm::kLabKind;
    default:
      // PrepareTransform tests for this negative kind to refuse a code it does not know.
      return -1;
  }
}

class ColorManagementContext : public CRvUnknown<IColorManagementContext> {
 public:
  using CRvUnknown::CRvUnknown;

  // The owner serves only to find the database whose working profile names the space; the last
  // three numbers are ignored. MakeWorkingColorSpace takes the same path.
  RpxColorSpaceHandle MakeDeviceColorSpace(int32 code, IRvUnknown* owner, int32, int32, int32) override {
    return Make(code, DataBaseOf(owner));
  }
  RpxColorSpaceHandle MakeWorkingColorSpace(int32 code, IRvUnknown* context, int32, int32, int32) override {
    return Make(code, DataBaseOf(context));
  }
  void ReleaseColorSpace(RpxColorSpaceHandle cs) override {
    ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(cs));
  }

 private:
  static RpxColorSpaceHandle Make(int32 code, IDataBase* db) {
    const vlhost::RpxTables& t = vlhost::GetRpxTables();
    RpxColorSpaceHandle out = nullptr;
    switch (code) {
      case kCMRGBSpaceCode:
      case kCMCMYKSpaceCode: {
        const int32 kind = code == kCMRGBSpaceCode ? 0 : 1;
        const vlcm::Profile* p = vlcm::WorkingProfile(db, kind);
        // Without a working profile the space is still requested, with a null profile name.
        t.newColorSpace->NewDeviceColorSpace(kind == 0 ? kRpxFamilyRGB : kRpxFamilyCMYK, p ? p->name.c_str() : nullptr,
                                             &out);
        return out;
      }
      case kCMLabSpaceCode:
        // Lab does not depend on the document: db plays no part and the profile name is fixed.
        t.newColorSpace->NewLabColorSpace(nullptr, vlhost::kLabD50ProfileName, &out);
        return out;
      default:
        return nullptr;
    }
  }
};
VL_HOST_IMPLEMENTATION(ColorManagementContext, kColorManagementContextImpl);

// Holds one conversion at a time. While fTransform is null nothing is converted; fLast remembers
// the latest preparation, so repeating it skips the profile and transform look-ups. No lock guards
// these members, so a converter belongs to one thread at a time.
class ColorConverter : public CRvUnknown<IColorConverter> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 PrepareTransform(IRvUnknown* context, int32 fromCode, int32 toCode, int32 intent) override {
    // Ending the old transform first means that any refusal below leaves the converter unprepared,
    // not still running the previous conversion.
    EndTransform();
    const int32 fromKind = KindOfCode(fromCode), toKind = KindOfCode(toCode);
    // The intents 0 to 3 are the four ICC rendering intents.
    if (fromKind < 0 || toKind < 0 || intent < 0 || intent > 3) return kFalse;
    // A converter kept from before color management went off converts nothing.
    if (vlcm::CurrentSettings().noColorManagement) return kFalse;
    IDataBase* db = DataBaseOf(context);
    const bool kptc = vlcm::CurrentSettings().kptc;
    // Read before the profiles are looked up: should they change in between, fLast carries the
    // older number and the next call prepares again.
    const uint64 generation = vlcm::ProfilesGeneration();
    // The same conversion for the same document as the last time: nothing can have
    // changed while the profiles' number stays.
    if (!(fLast.transform && fLast.db == db && fLast.generation == generation && fLast.fromKind == fromKind &&
          fLast.toKind == toKind && fLast.intent == intent && fLast.kptc == kptc)) {
      const vlcm::Profile* from = vlcm::WorkingProfile(db, fromKind);
      const vlcm::Profile* to = vlcm::WorkingProfile(db, toKind);
      // A null transform is stored too, but the test of fLast.transform above makes the next call
      // try again.
      fLast = {db, generation, fromKind, toKind, intent, kptc, vlcm::UnitTransform(from, to, intent, kptc)};
    }
    fTransform = fLast.transform;
    if (!fTransform) return kFalse;
    fInputs = vlcm::Channels(fromKind);
    fOutputs = vlcm::Channels(toKind);
    // The target space's range, which an out-of-gamut or a wide-gamut value leaves.
    for (int32 i = 0; i < fOutputs; ++i) {
      // For Lab the first component runs from 0 to 100 and the other two from -128 to 127; other
      // targets use 0 to 1. So 130 in the second Lab component becomes 127, and an RGB value of
      // 1.02 becomes 1.
      fLow[i] = toKind == vlcm::kLabKind ? (i == 0 ? 0.0f : -128.0f) : 0.0f;
      fHigh[i] = toKind == vlcm::kLabKind ? (i == 0 ? 100.0f : 127.0f) : 1.0f;
    }
    return kTrue;
  }

  void TransformColor(const float* in, float* out) override { TransformColors(in, out, 1); }

  void TransformColor(const std::vector<float>& in, std::vector<float>& out) override {
    // Emptied before any check, so an empty result tells the caller that nothing was converted.
    // For the same reason in and out must be different vectors. Input beyond fInputs values is
    // ignored.
    out.clear();
    if (!fTransform || static_cast<int32>(in.size()) < fInputs) return;
    out.resize(static_cast<size_t>(fOutputs));
    TransformColors(in.data(), out.data(), 1);
  }

  void TransformColors(const float* in, float* out, int32 count) override {
    // The count is in colors, not floats: in must hold count * fInputs values and out must have
    // room for count * fOutputs. When a check here fails, out is left untouched.
    if (!fTransform || !in || !out || count <= 0) return;
    cmsDoTransform(fTransform, in, out, static_cast<cmsUInt32Number>(count));
    const size_t n = static_cast<size_t>(count) * static_cast<size_t>(fOutputs);
    // c follows the component within a color, to pick its limits. Two CMYK colors give n = 8, and
    // c runs 0 to 3 twice.
    for (size_t i = 0, c = 0; i < n; ++i) {
      // NaN (from NaN values given) ends at the low end, as any value below it.
      const float v = out[i];
      out[i] = v > fLow[c] ? (v < fHigh[c] ? v : fHigh[c]) : fLow[c];
      if (++c == static_cast<size_t>(fOutputs)) c = 0;
    }
  }

  // fOutputs keeps its old value after EndTransform, so the transform decides whether there is a
  // count to report.
  int32 CountOutputComponents() override { return fTransform ? fOutputs : 0; }

  // The transform stays in the session's cache.
  void EndTransform() override { fTransform = nullptr; }

 private:
  struct Prepared {
    IDataBase* db = nullptr;
    uint64 generation = 0;
    int32 fromKind = -1, toKind = -1, intent = -1;
    bool kptc = false;
    cmsHTRANSFORM transform = nullptr;
  };
  Prepared fLast;
  cmsHTRANSFORM fTransform = nullptr;
  int32 fInputs = 0, fOutputs = 0;  // of the prepared kinds
  // Four slots are enough for CMYK; a target kind with more channels would need larger arrays.
  float fLow[4] = {}, fHigh[4] = {};
};
VL_HOST_IMPLEMENTATION(ColorConverter, kColorConverterImpl);

// Contexts are handed out from a small pool: one no caller holds any more is handed out
// again, its converter ended.
class ColorManagementUtils : public CRvUnknown<IColorManagementUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  IColorManagementContext* QueryColorManagementContext() override {
    if (vlcm::CurrentSettings().noColorManagement) return nullptr;
    // The lock covers the count test and the AddRef together; without it two callers could both
    // see a free context and share its converter.
    std::lock_guard lock(fMutex);
    for (const Pooled& pooled : fPool) {
      // A count of 1 is the pool's own reference, so no caller holds the boss.
      if (!pooled.boss || pooled.boss->GetRefCount() != 1) continue;
      // The next holder must not inherit a prepared transform. The converter's fLast survives, so
      // preparing the same conversion again stays cheap.
      if (pooled.converter) pooled.converter->EndTransform();
      pooled.context->AddRef();
      return pooled.context.get();
    }
    IColorManagementContext* made = CreateObject<IColorManagementContext>(kColorManagementContextBoss);
    // With 16 contexts pooled, a further one goes to the caller alone and is not reused.
    if (made && fPool.size() < kPoolSize) {
      // The pool's InterfacePtr takes over a reference without adding one, so this AddRef supplies
      // it and the caller keeps the one from CreateObject. The count is then 2, and falls to 1,
      // free again, when the caller releases.
      made->AddRef();
      // The converter lives as long as the pooled context's boss.
      IColorConverter* converter = InterfacePtr<IColorConverter>(made, kColorConverterIID).get();
      fPool.push_back({InterfacePtr<IColorManagementContext>(made), vlhost::Boss::FromUnknown(made), converter});
    }
    return made;
  }

 private:
  struct Pooled {
    InterfacePtr<IColorManagementContext> context;
    vlhost::Boss* boss;  // the context's, which the pool keeps alive
    IColorConverter* converter;
  };
  static constexpr size_t kPoolSize = 16;
  std::mutex fMutex;
  std::vector<Pooled> fPool;
};
VL_HOST_IMPLEMENTATION(ColorManagementUtils, kColorManagementUtilsImpl);

class ColorSettings : public CRvUnknown<IColorSettings> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetEngineID() const override { return 0x6c636d73; }  // 'lcms'
  int32 GetModuleID() const override { return 0x6c636d32; }  // 'lcm2'
  int32 GetIntent() const override { return vlcm::CurrentSettings().intent; }
  bool16 GetKptcFlag() const override { return vlcm::CurrentSettings().kptc ? kTrue : kFalse; }
};
VL_HOST_IMPLEMENTATION(ColorSettings, kColorSettingsImpl);

// The profile's name is its string data; its value the session's number of that profile.
class ProfileValueData : public CRvUnknown<IStringData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const RvString& value) override { fName = value; }
  const RvString& Get() const override { return fName; }
  int32 GetProfileValue() const override {
    const vlcm::Profile* p = vlcm::FindProfile(fName.GetUTF8String());
    // 0 stands for a name that matches no profile.
    return p ? p->value : 0;
  }

 private:
  RvString fName;
};
VL_HOST_IMPLEMENTATION(ProfileValueData, kProfileValueDataImpl);

// Name and profile are two interfaces of one boss. Until the string data holds a known name, the
// kind is -1 and there is no engine profile.
class ColorProfile : public CRvUnknown<IColorProfile> {
 public:
  using CRvUnknown::CRvUnknown;
  RvString GetProfileName() const override {
    InterfacePtr<IStringData> name(this, kStringDataIID);
    return name ? name->Get() : RvString();
  }
  ColorEngineProfileRef GetEngineProfile() const override {
    const vlcm::Profile* p = Profile();
    if (!p) return nullptr;
    ++gLiveEngineProfiles;
    // Each call makes a new ref around the same handle, and the caller must pass each to
    // ReleaseEngineProfile.
    return new ColorEngineProfile{p->handle};
  }
  int32 GetProfileKind() const override {
    const vlcm::Profile* p = Profile();
    return p ? p->kind : -1;
  }

 private:
  const vlcm::Profile* Profile() const { return vlcm::FindProfile(GetProfileName().GetUTF8String()); }
};
VL_HOST_IMPLEMENTATION(ColorProfile, kColorProfileImpl);

// Takes any interface of the object; nil when it has no IColorProfile or its name is unknown.
const vlcm::Profile* ProfileOf(IRvUnknown* object) {
  if (!object) return nullptr;
  InterfacePtr<IColorProfile> profile(object, kColorProfileIID);
  return profile ? vlcm::FindProfile(profile->GetProfileName().GetUTF8String()) : nullptr;
}

class DocumentProfileProvider : public CRvUnknown<IDocumentProfileProvider> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* QueryDocumentProfile(int32 kind, IDocument* document, int32) override {
    // Only RGB (0) and CMYK (1) are answered; Lab is refused.
    if (kind != 0 && kind != 1) return nullptr;
    // A document is an interface of its database's root object.
    const vlcm::Profile* p =
        vlcm::WorkingProfile(document ? GetDataBase(reinterpret_cast<IRvUnknown*>(document)) : nullptr, kind);
    if (!p) return nullptr;
    InterfacePtr<IStringData> name(CreateObject<IStringData>(kColorProfileBoss, kStringDataIID));
    if (!name) return nullptr;
    // The name is the key for later look-ups, so it is marked as not to be translated.
    name->Set(RvString(p->name.c_str(), RvString::kNoTranslate));
    // This adds the caller's reference before name drops its own at return, which keeps the object
    // alive.
    return name->QueryInterface(kColorProfileIID);
  }
  bool16 AreProfilesEqual(IRvUnknown* a, IRvUnknown* b) override {
    const vlcm::Profile* pa = ProfileOf(a);
    const vlcm::Profile* pb = ProfileOf(b);
    // Different entries with the same id count as equal. An unknown profile equals nothing, so two
    // nil arguments give kFalse.
    return pa && pb && (pa == pb || pa->id == pb->id) ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(DocumentProfileProvider, kDocumentProfileProviderImpl);

class ColorSettingsUtils : public CRvUnknown<IColorSettingsUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ColorSettingsUtils() {
    if (IColorSettings* settings = fSettings.exchange(nullptr)) settings->Release();
  }
  // The settings object keeps nothing of its own: one serves every caller.
  IColorSettings* QueryColorSettings() override {
    // Pairs with the release store below, so a thread that sees the pointer also sees the finished
    // object.
    IColorSettings* settings = fSettings.load(std::memory_order_acquire);
    if (!settings) {
      std::lock_guard lock(fMutex);
      // Another thread may have made the object while this one waited for the lock. The mutex
      // already gives the ordering, so a relaxed load is enough.
      settings = fSettings.load(std::memory_order_relaxed);
      if (!settings) {
        settings = CreateObject<IColorSettings>(kColorSettingsBoss);
        // A failed creation stores nil, so the next query tries again.
        fSettings.store(settings, std::memory_order_release);
      }
    }
    // The member keeps the creation reference until the destructor; each caller gets one of its
    // own.
    if (settings) settings->AddRef();
    return settings;
  }
  IDocumentProfileProvider* QueryProfileProvider(ClassID, int32) override {
    // The provider is another interface of this same boss, so both arguments are ignored.
    return static_cast<IDocumentProfileProvider*>(QueryInterface(kDocumentProfileProviderIID));
  }
  bool16 IsConversionSuppressed() override { return vlcm::CurrentSettings().conversionSuppressed ? kTrue : kFalse; }
  IRvUnknown* QueryColorManagementObject() override {
    InterfacePtr<IColorManagementUtils> cms(this, kColorManagementUtilsIID);
    // The caller owns the context's reference, and gets nil while color management is off.
    return cms ? cms->QueryColorManagementContext() : nullptr;
  }

 private:
  // Made at the first query (without a per-call once-flag, which costs a thread-local
  // look-up each time), kept until the utilities go.
  std::mutex fMutex;
  std::atomic<IColorSettings*> fSettings{nullptr};
};
VL_HOST_IMPLEMENTATION(ColorSettingsUtils, kColorSettingsUtilsImpl);

}  // namespace

void ReleaseEngineProfile(ColorEngineProfileRef profile) {
  if (!profile) return;
  --gLiveEngineProfiles;
  delete profile;
}

namespace vlhost {
int32 CountLiveEngineProfiles() { return gLiveEngineProfiles; }
ColorEngineProfileRef QueryEngineProfileByValue(int32 value, int32* kind) {
  const vlcm::Profile* p = vlcm::FindProfileByValue(value);
  // The kind is written even on failure, as -1, so a caller need not set it beforehand.
  if (kind) *kind = p ? p->kind : -1;
  if (!p) return nullptr;
  ++gLiveEngineProfiles;
  return new ColorEngineProfile{p->handle};
}
// Lends the handle without passing ownership.
void* LcmsProfileOf(ColorEngineProfileRef profile) { return profile ? profile->handle : nullptr; }
}  // namespace vlhost
