// Paints as bytes of our own, for the objects that keep a paint in a database (the shade
// swatch). Reading rebuilds every object through the library's constructors, so what they
// refuse is refused here too, and nesting, counts and sizes are bounded.
#include <cstring>
#include <string>
#include <vector>

#include "RpxObjects.h"
#include "vlhost/Rpx.h"

namespace {

// Turns a paint into a flat byte string and builds it again from one. The layout is this version
// byte, the paint kind, the color space, then the fields of that kind. Writer walks the object
// graph depth first; Reader takes the fields in the same order and makes children before the
// parent that needs them. Nothing in the bytes labels a field, so a change to the order or width
// of one must be made in both classes, and bytes stored under another version are refused.
constexpr uint8 kFormatVersion = 1;
// Writer and Reader count depth alike. A space inside a space costs one step, a stitching function
// two: one for its list and one for the list's members.
constexpr int32 kMaxDepth = 16;
constexpr uint32 kMaxCount = 4096;
// In bytes: room for 4096 entries of four components.
constexpr uint32 kMaxLookup = 4096 * 4;

// Space tags.
enum : uint8 { kNoSpace, kDevice, kLab, kSpot, kProcessSeparation, kDeviceN, kNChannel, kIndexed };

// Appends to a vector the caller owns. A method that answers false may already have written part
// of its object, so the output is usable only if the whole walk succeeds.
class Writer {
 public:
  explicit Writer(std::vector<uint8>& out) : fOut(out) {}
  void U8(uint8 v) { fOut.push_back(v); }
  void U32(uint32 v) {
    // Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) fOut.push_back(static_cast<uint8>(v >> (8 * i)));
  }
  void I32(int32 v) { U32(static_cast<uint32>(v)); }
  // Stores the bit pattern, so a value comes back exactly, with no rounding through text.
  void F32(float v) {
    uint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Floats(const std::vector<float>& v) {
    U32(static_cast<uint32>(v.size()));
    for (float f : v) F32(f);
  }
  void Text(const std::string& s) {
    U32(static_cast<uint32>(s.size()));
    fOut.insert(fOut.end(), s.begin(), s.end());
  }

  bool Function(const RpxFunction* f, int32 depth) {
    if (!f || depth > kMaxDepth) return false;
    I32(f->type);
    switch (f->type) {
      case kRpxFunctionInterpolation:
        Floats(f->c0);
        Floats(f->c1);
        F32(f->exponent);
        return true;
      case kRpxFunctionStitching:
        F32(f->domain0);
        F32(f->domain1);
        Floats(f->bounds);
        Floats(f->encode);
        return Functions(f->subs, depth + 1);
      default:
        return false;  // a computed transform has no stored form
    }
  }
  bool Functions(const RpxFunctionList* list, int32 depth) {
    if (!list || depth > kMaxDepth) return false;
    U32(static_cast<uint32>(list->items.size()));
    for (const RpxFunction* f : list->items)
      if (!Function(f, depth + 1)) return false;
    return true;
  }
  bool Space(const RpxColorSpace* cs, int32 depth) {
    if (depth > kMaxDepth) return false;
    // A missing space is a valid state with a tag of its own, not a failure.
    if (!cs) {
      U8(kNoSpace);
      return true;
    }
    switch (cs->family) {
      case kRpxFamilyGray:
      case kRpxFamilyRGB:
      case kRpxFamilyCMYK:
        U8(kDevice);
        I32(cs->family);
        Text(cs->profile);
        return true;
      case kRpxFamilyLab:
        U8(kLab);
        for (float w : cs->white) F32(w);
        Text(cs->profile);
        return true;
      case kRpxFamilySeparation:
        // A colorant index of 0 or more marks a process separation. Index and base are enough for
        // NewSeparation3ColorSpace to make it again, so its name is not stored.
        if (cs->colorant >= 0) {
          U8(kProcessSeparation);
          I32(cs->colorant);
          return Space(cs->base, depth + 1);
        }
        U8(kSpot);
        Text(cs->name);
        Floats(cs->altValues);
        return Space(cs->base, depth + 1);
      case kRpxFamilyDeviceN:
        if (cs->tint && cs->tint->held == cs->channels) {
          U8(kNChannel);
          U32(static_cast<uint32>(cs->channels->items.size()));
          // Only the channels are stored: the reader passes the list to NewNChannelColorSpace,
          // which needs neither base nor tint transform.
          for (const RpxColorSpace* ch : cs->channels->items)
            if (!Space(ch, depth + 1)) return false;
          return true;
        }
        U8(kDeviceN);
        U32(static_cast<uint32>(cs->colorants.size()));
        for (const std::string& name : cs->colorants) Text(name);
        return Space(cs->base, depth + 1) && Function(cs->tint, depth + 1);
      case kRpxFamilyIndexed:
        U8(kIndexed);
        I32(cs->hival);
        U32(static_cast<uint32>(cs->lookup.size()));
        // The table goes out before the base it refers to, so the reader must hold the bytes until
        // the base is built.
        fOut.insert(fOut.end(), cs->lookup.begin(), cs->lookup.end());
        return Space(cs->base, depth + 1);
      default:
        return false;
    }
  }

 private:
  std::vector<uint8>& fOut;
};

// Every read fails once the bytes run out; each object made is held until it is handed on.
template <class H>
using Held = ZebHandleHolder<H>;

// Failure is sticky: once ok is false, the number reads answer 0 and take no bytes, and counts,
// texts and arrays come back empty. Callers can therefore read several fields in a row and test ok
// once, before they use the values.
class Reader {
 public:
  Reader(const uint8* data, size_t size) : fAt(data), fEnd(data + size) {}
  bool ok = true;

  bool AtEnd() const { return fAt == fEnd; }
  uint8 U8() {
    if (!ok || fAt == fEnd) return Fail(), 0;
    return *fAt++;
  }
  uint32 U32() {
    // Fewer than four bytes left is a failure, and the position stays where it was.
    if (!ok || fEnd - fAt < 4) return Fail(), 0;
    uint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32>(*fAt++) << (8 * i);
    return v;
  }
  int32 I32() { return static_cast<int32>(U32()); }
  float F32() {
    const uint32 bits = U32();
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // Reads an element count and checks it before anything is allocated. bytesEach is the least an
  // element can occupy, so a count the remaining bytes cannot hold fails here: 1000 floats need
  // 4000 bytes, and with 3000 left the answer is 0 and ok is false.
  uint32 Count(uint32 limit, size_t bytesEach) {
    const uint32 n = U32();
    if (!ok || n > limit || static_cast<size_t>(fEnd - fAt) < n * bytesEach) return Fail(), 0;
    return n;
  }
  std::vector<float> Floats() {
    std::vector<float> v(Count(kMaxCount, 4));
    for (float& f : v) f = F32();
    return v;
  }
  std::string Text() {
    const uint32 n = Count(kMaxCount, 1);
    std::string s(reinterpret_cast<const char*>(fAt), n);
    fAt += n;
    // A colorant name ends at its first NUL when the library hands it out.
    if (s.find('\0') != std::string::npos) Fail();
    return s;
  }

  RpxFunctionHandle Function(int32 depth) {
    if (depth > kMaxDepth) return Fail(), nullptr;
    const auto& t = vlhost::GetRpxTables();
    const int32 type = I32();
    if (!ok) return nullptr;
    Held<RpxFunctionHandle> made;
    if (type == kRpxFunctionInterpolation) {
      // Declarators in one declaration are initialized left to right, so c0 is read before c1. As
      // arguments of one call the two reads would have no fixed order.
      const std::vector<float> c0 = Floats(), c1 = Floats();
      const float exponent = F32();
      // The constructor gets a single count for both arrays, so they must be equally long.
      if (!ok || c0.size() != c1.size() || c0.empty()) return Fail(), nullptr;
      if (t.newFunction->NewInterpFunction(c0.data(), c1.data(), static_cast<int32>(c0.size()), exponent,
                                           made.Put()) != kZebNoErr)
        return Fail(), nullptr;
    } else if (type == kRpxFunctionStitching) {
      const float d0 = F32(), d1 = F32();
      const std::vector<float> bounds = Floats(), encode = Floats();
      Held<RpxFunctionListHandle> subs(Functions(depth + 1));
      if (!ok || !subs) return Fail(), nullptr;
      const size_t k = subs.Get()->items.size();
      // k functions take k - 1 bounds and 2k encode values: 3 functions need 2 and 6. Adding 1 to
      // the bounds, not subtracting 1 from k, keeps the unsigned arithmetic from wrapping at k =
      // 0, so an empty list is refused.
      if (bounds.size() + 1 != k || encode.size() != 2 * k) return Fail(), nullptr;
      if (t.newFunction->NewStitchFunction(subs.Get(), bounds.empty() ? nullptr : bounds.data(), encode.data(), d0,
                                           d1, made.Put()) != kZebNoErr)
        return Fail(), nullptr;
    } else {
      return Fail(), nullptr;
    }
    return made.Forget();
  }
  RpxFunctionListHandle Functions(int32 depth) {
    if (depth > kMaxDepth) return Fail(), nullptr;
    const auto& t = vlhost::GetRpxTables();
    // Each function takes at least the four bytes of its type.
    const uint32 n = Count(kMaxCount, 4);
    Held<RpxFunctionListHandle> list;
    if (!ok || t.newFunctionList->NewFunctionList(nullptr, list.Put()) != kZebNoErr) return Fail(), nullptr;
    for (uint32 i = 0; i < n && ok; ++i) {
      Held<RpxFunctionHandle> f(Function(depth + 1));
      if (!f || t.functionList->AddFunction(list.Get(), f.Get()) != kZebNoErr) return Fail(), nullptr;
    }
    return ok ? list.Forget() : nullptr;
  }
  // present: false for a stored "no space".
  RpxColorSpaceHandle Space(int32 depth, bool* present = nullptr) {
    if (depth > kMaxDepth) return Fail(), nullptr;
    const auto& t = vlhost::GetRpxTables();
    const uint8 tag = U8();
    // Set before anything is built, so the caller can tell a stored "no space" from a space that
    // could not be made; both answer nil. A failed tag read also gives 0, so ok has to be tested
    // as well.
    if (present) *present = tag != kNoSpace;
    Held<RpxColorSpaceHandle> made;
    // Starts as an error, so a case that breaks out before it reaches its constructor ends in the
    // failure below.
    ZebErr err = kZebBadArgument;
    switch (tag) {
      case kNoSpace:
        // ok stays true here, so the cases that need a base or a channel test the handle
        // themselves.
        return nullptr;
      case kDevice: {
        const int32 family = I32();
        const std::string profile = Text();
        // Empty text stands for no profile, which the constructor takes as nil.
        if (ok) err = t.newColorSpace->NewDeviceColorSpace(family, profile.empty() ? nullptr : profile.c_str(), made.Put());
        break;
      }
      case kLab: {
        float white[3];
        for (float& w : white) w = F32();
        const std::string profile = Text();
        if (ok) err = t.newColorSpace->NewLabColorSpace(white, profile.empty() ? nullptr : profile.c_str(), made.Put());
        break;
      }
      case kSpot: {
        const std::string name = Text();
        const std::vector<float> alt = Floats();
        Held<RpxColorSpaceHandle> base(Space(depth + 1));
        // altValues is passed without a length, so its size must match the base's components
        // first: a CMYK base needs four values.
        if (ok && base && static_cast<int32>(alt.size()) == t.colorSpace->NumColorComponents(base.Get()))
          err = t.newColorSpace->NewSeparationColorSpace(name.c_str(), base.Get(), alt.data(), 1, 0, 0, made.Put());
        break;
      }
      case kProcessSeparation: {
        const int32 colorant = I32();
        Held<RpxColorSpaceHandle> base(Space(depth + 1));
        if (ok && base) err = t.newColorSpace->NewSeparation3ColorSpace(base.Get(), colorant, 0, made.Put());
        break;
      }
      case kDeviceN: {
        // Four bytes is the least a name takes: its length prefix.
        const uint32 n = Count(kMaxCount, 4);
        std::vector<std::string> names;
        for (uint32 i = 0; i < n && ok; ++i) names.push_back(Text());
        Held<RpxColorSpaceHandle> base(Space(depth + 1));
        Held<RpxFunctionHandle> tint(ok ? Function(depth + 1) : nullptr);
        std::vector<const char*> pointers;
        // Pointers are collected only once names has stopped growing; a reallocation could move
        // the strings and leave earlier pointers dangling.
        for (const std::string& name : names) pointers.push_back(name.c_str());
        if (ok && base && tint)
          err = t.newColorSpace->NewDeviceNColorSpace(pointers.data(), static_cast<int32>(n), base.Get(), tint.Get(),
                                                      made.Put());
        break;
      }
      case kNChannel: {
        // A channel takes at least its tag byte.
        const uint32 n = Count(kMaxCount, 1);
        Held<RpxColorSpaceListHandle> list;
        if (!ok || t.newColorSpaceList->NewColorSpaceList(nullptr, list.Put()) != kZebNoErr) break;
        for (uint32 i = 0; i < n && ok; ++i) {
          Held<RpxColorSpaceHandle> channel(Space(depth + 1));
          // A stored "no space" is no valid channel and fails the whole read. The list keeps its
          // own reference, so the holder can drop this one at the end of each pass.
          if (!channel || t.colorSpaceList->AddColorSpace(list.Get(), channel.Get()) != kZebNoErr) Fail();
        }
        if (ok) err = t.newColorSpace->NewNChannelColorSpace(list.Get(), 0, made.Put());
        break;
      }
      case kIndexed: {
        const int32 hival = I32();
        const uint32 bytes = Count(kMaxLookup, 1);
        std::vector<uint8> lookup(fAt, fAt + (ok ? bytes : 0));
        if (ok) fAt += bytes;
        Held<RpxColorSpaceHandle> base(Space(depth + 1));
        if (ok && base && !lookup.empty())
          err = t.newColorSpace->NewIndexedColorSpace(base.Get(), hival, lookup.data(), static_cast<int32>(bytes),
                                                      made.Put());
        break;
      }
      default:
        break;
    }
    // A constructor's refusal also clears ok, so enclosing reads stop too.
    if (!ok || err != kZebNoErr) return Fail(), nullptr;
    return made.Forget();
  }

 private:
  void Fail() { ok = false; }
  const uint8* fAt;
  const uint8* fEnd;
};

}  // namespace

namespace vlhost {

// Answers false, with out empty, for a nil paint or one that has a part without a stored form.
bool WriteRpxPaint(RpxPaintHandle paint, std::vector<uint8>& out) {
  out.clear();
  if (!paint) return false;
  Writer w(out);
  w.U8(kFormatVersion);
  w.I32(paint->kind);
  bool ok = w.Space(paint->space, 0);
  switch (paint->kind) {
    case kRpxSolidPaint:
      w.Floats(paint->components);
      break;
    case kRpxAxialPaint: {
      const RpxAxialShading& a = paint->axial;
      // This order is the format; ReadRpxPaint fills the same fields in the same sequence.
      for (float v : {a.x0, a.y0, a.x1, a.y1, a.t0, a.t1}) w.F32(v);
      w.I32(a.extendStart);
      w.I32(a.extendEnd);
      // The function list starts again at depth 0, whatever the depth of the space. A shading
      // without a list is not stored.
      ok = ok && w.Functions(paint->functions, 0);
      break;
    }
    case kRpxRadialPaint: {
      const RpxRadialShading& r = paint->radial;
      for (float v : {r.x0, r.y0, r.r0, r.x1, r.y1, r.r1, r.t0, r.t1}) w.F32(v);
      w.I32(r.extendStart);
      w.I32(r.extendEnd);
      ok = ok && w.Functions(paint->functions, 0);
      break;
    }
    // Other kinds add nothing after the space.
    default:
      break;
  }
  if (!ok) out.clear();
  return ok;
}

// Answers nil for any failure; the holders release what was built up to then.
RpxPaintHandle ReadRpxPaint(const uint8* data, size_t size) {
  if (!data || size == 0) return nullptr;
  const auto& t = GetRpxTables();
  Reader r(data, size);
  if (r.U8() != kFormatVersion) return nullptr;
  const int32 kind = r.I32();
  bool present = false;
  ZebHandleHolder<RpxColorSpaceHandle> space(r.Space(0, &present));
  // A paint stored without a space goes on with nil, and the paint's constructor decides whether
  // that will do.
  if (!r.ok || (present && !space)) return nullptr;
  ZebHandleHolder<RpxPaintHandle> paint;
  ZebErr err = kZebBadArgument;
  switch (kind) {
    case kRpxSolidPaint: {
      const std::vector<float> c = r.Floats();
      // The component count comes from the bytes; NewSolidPaint requires it to equal the space's.
      if (r.ok) err = t.newPaint->NewSolidPaint(space.Get(), c.data(), static_cast<int32>(c.size()), paint.Put());
      break;
    }
    case kRpxAxialPaint: {
      RpxAxialShading a;
      for (float* v : {&a.x0, &a.y0, &a.x1, &a.y1, &a.t0, &a.t1}) *v = r.F32();
      a.extendStart = r.I32();
      a.extendEnd = r.I32();
      ZebHandleHolder<RpxFunctionListHandle> functions(r.ok ? r.Functions(0) : nullptr);
      if (r.ok) err = t.newPaint->NewAxialPaint(space.Get(), &a, functions.Get(), paint.Put());
      break;
    }
    case kRpxRadialPaint: {
      RpxRadialShading s;
      for (float* v : {&s.x0, &s.y0, &s.r0, &s.x1, &s.y1, &s.r1, &s.t0, &s.t1}) *v = r.F32();
      s.extendStart = r.I32();
      s.extendEnd = r.I32();
      ZebHandleHolder<RpxFunctionListHandle> functions(r.ok ? r.Functions(0) : nullptr);
      if (r.ok) err = t.newPaint->NewRadialPaint(space.Get(), &s, functions.Get(), paint.Put());
      break;
    }
    case kRpxOtherPaint:
      err = t.newPaint->NewOtherPaint(space.Get(), paint.Put());
      break;
    default:
      break;
  }
  // Bytes left over mean the data does not match this layout, so even a paint that was built is
  // refused.
  if (!r.ok || err != kZebNoErr || !r.AtEnd()) return nullptr;
  return paint.Forget();
}

}  // namespace vlhost
