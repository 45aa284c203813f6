// The color engine's procedure table on lcms2: a transform is the session's cached entry
// for its two profiles, intent and black-point compensation, holding one lcms2 transform
// per pair of formats, made at its first use and kept; handles count references.
#include "vellora/Kol.h"

#include <lcms2.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "ColorProfiles.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Zeb.h"

namespace {

// The formats in one order, for the entry's table: record RGB, CMYK and L*a*b*, then the
// float ones.
constexpr int32 kFormatCount = 6;

int32 FormatSlot(int32 format) {
  switch (format) {
    case kKolRGBRecordFormat:
      return 0;
    case kKolCMYKRecordFormat:
      return 1;
    case kKolLabRecordFormat:
      return 2;
    case kKolRGBFloatFormat:
      return 3;
    case kKolCMYKFloatFormat:
      return 4;
    case kKolLabFloatFormat:
      return 5;
    default:
      return -1;
  }
}

cmsColorSpaceSignature SpaceOfSlot(int32 slot) {
  switch (slot % 3) {
    case 0:
      return cmsSigRgbData;
    case 1:
      return cmsSigCmykData;
    default:
      return cmsSigLabData;
  }
}

bool IsFloatSlot(int32 slot) { return slot >= 3; }
bool IsCMYKSlot(int32 slot) { return slot % 3 == 1; }
int32 ChannelsOfSlot(int32 slot) { return IsCMYKSlot(slot) ? 4 : 3; }

cmsUInt32Number LcmsFormat(int32 slot) {
  static constexpr cmsUInt32Number kLcms[] = {TYPE_RGB_8,   TYPE_CMYK_8,   TYPE_Lab_8,
                                              TYPE_RGB_FLT, TYPE_CMYK_FLT, TYPE_Lab_FLT};
  return kLcms[slot];
}

// Reads the option list into *blackPoint; nil is none.
inline KolErr ReadOptions(const void* list, bool* blackPoint) {
  *blackPoint = false;
  if (!list) return kKolNoErr;
  const auto* bytes = static_cast<const uint8*>(list);
  int32 count = 0;
  std::memcpy(&count, bytes, 4);
  if (count < 0 || count > kKolMaxOptions) return kKolBadArgument;
  bool engineKnown = true;
  for (int32 i = 0; i < count; ++i) {
    int32 pair[2];
    std::memcpy(pair, bytes + 4 + 8 * i, 8);
    if (pair[0] == kKolBlackPointKey) *blackPoint = pair[1] != 0;
    if (pair[0] == kKolEngineKey) engineKnown &= pair[1] == 0 || pair[1] == kKolEngineID;
    if (pair[0] == kKolModuleKey) engineKnown &= pair[1] == 0 || pair[1] == kKolModuleID;
  }
  return engineKnown ? kKolNoErr : kKolUnknownEngine;
}

std::atomic<int32> gTransformsMade{0};

}  // namespace

// One conversion of the session: kept while the session runs, counted by its holders.
struct KolTransform {
  cmsHPROFILE from = nullptr, to = nullptr;
  cmsColorSpaceSignature fromSpace{}, toSpace{};
  // The profiles' own record formats and their pair's place in made: a swatch's record
  // takes this pair without a search.
  int32 recordFrom = 0, recordTo = 0;
  size_t recordPair = 0;
  int32 intent = 0;
  bool blackPoint = false;
  std::atomic<int32> references{0};
  std::mutex mutex;  // making a transform of a new format pair
  std::array<std::atomic<cmsHTRANSFORM>, kFormatCount * kFormatCount> made{};

  // The lcms2 transform of the pair, made at its first use; nil when lcms2 cannot.
  cmsHTRANSFORM For(int32 fromSlot, int32 toSlot) {
    std::atomic<cmsHTRANSFORM>& slot = made[static_cast<size_t>(fromSlot * kFormatCount + toSlot)];
    if (cmsHTRANSFORM t = slot.load(std::memory_order_acquire)) return t;
    std::lock_guard lock(mutex);
    if (cmsHTRANSFORM t = slot.load(std::memory_order_relaxed)) return t;
    cmsHTRANSFORM t =
        cmsCreateTransform(from, LcmsFormat(fromSlot), to, LcmsFormat(toSlot), static_cast<cmsUInt32Number>(intent),
                           (blackPoint ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0) | cmsFLAGS_NOCACHE);
    if (t) {
      slot.store(t, std::memory_order_release);
      ++gTransformsMade;
    }
    return t;
  }
};

namespace {

struct Cache {
  std::mutex mutex;
  std::map<std::tuple<cmsHPROFILE, cmsHPROFILE, int32, bool>, std::unique_ptr<KolTransform>> entries;
};
// Never destroyed: transforms may be given back during static teardown.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// The conversions made last, by a hash of what names them: entries live as long as the
// session, so a slot read without the cache's lock names either nil or a whole entry.
constexpr size_t kRecentSlots = 64;
std::array<std::atomic<KolTransform*>, kRecentSlots> gRecent{};

size_t RecentSlot(cmsHPROFILE from, cmsHPROFILE to, int32 intent, bool blackPoint) {
  const auto a = reinterpret_cast<uintptr_t>(from), b = reinterpret_cast<uintptr_t>(to);
  return ((a >> 4) * 31 + (b >> 4) * 17 + static_cast<uintptr_t>(intent) * 5 + (blackPoint ? 1 : 0)) % kRecentSlots;
}

KolTransform* Recall(cmsHPROFILE from, cmsHPROFILE to, int32 intent, bool blackPoint) {
  KolTransform* t = gRecent[RecentSlot(from, to, intent, blackPoint)].load(std::memory_order_acquire);
  return t && t->from == from && t->to == to && t->intent == intent && t->blackPoint == blackPoint ? t : nullptr;
}

void Remember(KolTransform* t) {
  gRecent[RecentSlot(t->from, t->to, t->intent, t->blackPoint)].store(t, std::memory_order_release);
}

int32 RecordFormatOfSlot(int32 slot) {
  static constexpr int32 kRecords[] = {kKolRGBRecordFormat, kKolCMYKRecordFormat, kKolLabRecordFormat};
  return kRecords[slot];
}

int32 SlotOfProfile(cmsHPROFILE profile, bool floats) {
  switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
      return floats ? 3 : 0;
    case cmsSigCmykData:
      return floats ? 4 : 1;
    case cmsSigLabData:
      return floats ? 5 : 2;
    default:
      return -1;
  }
}

// A conversion not made before, or not recalled: the cache under its lock.
[[gnu::noinline]] KolErr MakeNewColorTransform(KolTransformRef* out, KolProfileRef src, KolProfileRef dst,
                                               int32 intent, bool blackPoint) {
  const int32 fromSlot = SlotOfProfile(src->handle, true), toSlot = SlotOfProfile(dst->handle, true);
  if (fromSlot < 0 || toSlot < 0) return kKolBadFormat;
  KolTransform* entry = nullptr;
  {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto& slot = cache.entries[{src->handle, dst->handle, intent, blackPoint}];
    if (!slot) {
      slot = std::make_unique<KolTransform>();
      slot->from = src->handle;
      slot->to = dst->handle;
      slot->fromSpace = cmsGetColorSpace(src->handle);
      slot->toSpace = cmsGetColorSpace(dst->handle);
      const int32 recordFrom = SlotOfProfile(src->handle, false), recordTo = SlotOfProfile(dst->handle, false);
      slot->recordFrom = RecordFormatOfSlot(recordFrom);
      slot->recordTo = RecordFormatOfSlot(recordTo);
      slot->recordPair = static_cast<size_t>(recordFrom * kFormatCount + recordTo);
      slot->intent = intent;
      slot->blackPoint = blackPoint;
    }
    entry = slot.get();
  }
  // The profiles' own float formats show whether lcms2 can join them at all.
  if (!entry->For(fromSlot, toSlot)) return kKolCannotTransform;
  Remember(entry);
  entry->references.fetch_add(1, std::memory_order_relaxed);
  *out = entry;
  return kKolNoErr;
}

KolErr MakeColorTransform(KolTransformRef* out, KolProfileRef src, KolProfileRef dst, int32 intent,
                          const void* options) {
  if (!out) return kKolBadArgument;
  *out = nullptr;
  if (!src || !dst || !src->handle || !dst->handle) return kKolBadArgument;
  if (intent < kKolPerceptual || intent > kKolAbsoluteColorimetric) return kKolBadIntent;
  bool blackPoint = false;
  if (KolErr err = ReadOptions(options, &blackPoint); err != kKolNoErr) return err;
  // A conversion made before and joinable: no lock, no search.
  if (KolTransform* known = Recall(src->handle, dst->handle, intent, blackPoint)) {
    known->references.fetch_add(1, std::memory_order_relaxed);
    *out = known;
    return kKolNoErr;
  }
  return MakeNewColorTransform(out, src, dst, intent, blackPoint);
}

// Every format pair, and every refusal.
[[gnu::noinline]] KolErr ApplyAnyTransform(KolTransformRef transform, const void* in, void* out, int32 count,
                                           int32 srcFormat, int32 dstFormat, const void* options);

KolErr ApplyTransform(KolTransformRef transform, const void* in, void* out, int32 count, int32 srcFormat,
                      int32 dstFormat, const void* options) {
  // The swatch utilities' case first: records in the profiles' own formats, through the
  // transform made for them. Anything else, or a refusal, takes the full path below.
  if (transform && in && out && count > 0 && srcFormat == transform->recordFrom && dstFormat == transform->recordTo) {
    bool blackPoint = false;
    cmsHTRANSFORM t = transform->made[transform->recordPair].load(std::memory_order_acquire);
    if (t && ReadOptions(options, &blackPoint) == kKolNoErr) {
      cmsDoTransform(t, in, out, static_cast<cmsUInt32Number>(count));
      return kKolNoErr;
    }
  }
  return ApplyAnyTransform(transform, in, out, count, srcFormat, dstFormat, options);
}

KolErr ApplyAnyTransform(KolTransformRef transform, const void* in, void* out, int32 count, int32 srcFormat,
                         int32 dstFormat, const void* options) {
  if (!transform || !in || !out || count < 0) return kKolBadArgument;
  bool blackPoint = false;  // the transform's own, from its make
  if (KolErr err = ReadOptions(options, &blackPoint); err != kKolNoErr) return err;
  const int32 fromSlot = FormatSlot(srcFormat), toSlot = FormatSlot(dstFormat);
  if (fromSlot < 0 || toSlot < 0 || SpaceOfSlot(fromSlot) != transform->fromSpace ||
      SpaceOfSlot(toSlot) != transform->toSpace)
    return kKolBadFormat;
  cmsHTRANSFORM t = transform->For(fromSlot, toSlot);
  if (!t) return kKolCannotTransform;
  if (count == 0) return kKolNoErr;
  // lcms2 takes float CMYK in percent; ours is 0 to 1.
  const bool scaleIn = IsFloatSlot(fromSlot) && IsCMYKSlot(fromSlot);
  const bool scaleOut = IsFloatSlot(toSlot) && IsCMYKSlot(toSlot);
  if (!scaleIn) {
    cmsDoTransform(t, in, out, static_cast<cmsUInt32Number>(count));
  } else {
    const size_t n = static_cast<size_t>(count) * 4;
    std::vector<float> percent(static_cast<const float*>(in), static_cast<const float*>(in) + n);
    for (float& v : percent) v *= 100;
    cmsDoTransform(t, percent.data(), out, static_cast<cmsUInt32Number>(count));
  }
  if (scaleOut) {
    auto* values = static_cast<float*>(out);
    const size_t n = static_cast<size_t>(count) * static_cast<size_t>(ChannelsOfSlot(toSlot));
    for (size_t i = 0; i < n; ++i) values[i] /= 100;
  }
  return kKolNoErr;
}

void UnReferenceTransform(KolTransformRef transform) {
  if (!transform) return;
  // A reference given back twice would let the count go below what was handed out.
  int32 held = transform->references.load(std::memory_order_relaxed);
  while (held > 0 && !transform->references.compare_exchange_weak(held, held - 1, std::memory_order_relaxed)) {
  }
}

void UnReferenceProfile(KolProfileRef profile) { ReleaseEngineProfile(profile); }

const KolInterface2 kKolTable{MakeColorTransform, ApplyTransform, UnReferenceTransform, UnReferenceProfile};

std::atomic<bool> gLoaded{false};

// The table is there from the library's load on.
const bool gPublished = (vlhost::SetKolInterfaceLoaded(true), true);

}  // namespace

namespace vlhost {

void SetKolInterfaceLoaded(bool loaded) {
  PublishZebTable(KolInterface2::kName, KolInterface2::kVersion, loaded ? &kKolTable : nullptr);
  gLoaded = loaded;
}
bool GetKolInterfaceLoaded() { return gLoaded; }
const KolInterface2& GetKolTable() { return kKolTable; }
int32 CountLiveKolTransforms() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  int32 live = 0;
  for (const auto& [key, entry] : cache.entries) live += entry->references.load(std::memory_order_relaxed);
  return live;
}
int32 CountKolTransformsMade() { return gTransformsMade; }

}  // namespace vlhost
