// Arbitrary bytes as a recipe of graphics-library paints: spaces of every family (device,
// L*a*b*, separations and N-channel spaces of any colorant names, DeviceN spaces through a
// function, indexed), interpolation and stitching functions of any counts, bounds and
// encodings, function lists of any length, solid paints, axial and radial shadings of any
// geometry and extension, and paints of no kind the converter reads; each paint is
// classified and converted into a new document as a paste converts it, now and then
// through a table whose reads fail. Nothing may crash or hang, and every library handle
// is given back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzHost.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IRpxPaintConverter.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/RvMatrix.h"
#include "vlhost/Host.h"
#include "vlhost/Rpx.h"
#include "vlhost/SessionStart.h"

namespace {

vlhost::Host* gHost = nullptr;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // Mostly from 0 to 1 in steps that the converter's roundings meet; now and then out of
  // range or not finite.
  float Value() {
    const uint8_t b = Byte();
    switch (b) {
      case 255: return std::numeric_limits<float>::quiet_NaN();
      case 254: return std::numeric_limits<float>::infinity();
      case 253: return -1e30f;
      case 252: return -0.0f;
      case 251: return 1e30f;
      default: return static_cast<float>(b) / 200;
    }
  }
  float Coordinate() { return (Value() - 0.5f) * 400; }
};

using Cs = ZebHandleHolder<RpxColorSpaceHandle>;
using Fn = ZebHandleHolder<RpxFunctionHandle>;
using FnList = ZebHandleHolder<RpxFunctionListHandle>;
using Paint = ZebHandleHolder<RpxPaintHandle>;

const char* const kColorants[] = {"Gold", "All", "None", "Cyan", "Magenta", "Yellow", "Black", "", "Registration", "Gold 1"};

std::string ColorantName(Reader& in) {
  const uint8_t b = in.Byte();
  if (b < 200) return kColorants[b % (sizeof kColorants / sizeof *kColorants)];
  // A name of the bytes themselves, any character but the terminator.
  std::string name(static_cast<size_t>(b - 200) % 12, 'x');
  for (char& c : name) c = static_cast<char>(in.Byte() | 1);
  return name;
}

ZebErr FailingAxial(RpxPaintHandle, RpxAxialShading*, RpxFunctionListHandle*, void*, void*, void*, void*) {
  return kZebBadArgument;
}
ZebErr FailingRadial(RpxPaintHandle, RpxRadialShading*, RpxFunctionListHandle*, void*, void*, void*, void*) {
  return kZebBadArgument;
}
ZebErr FailingComponents(RpxPaintHandle, float*, int32, int32*) { return kZebBadArgument; }

// Counts a paint's table may answer that disagree with the paint: too many, negative.
ZebErr HugeComponents(RpxPaintHandle paint, float* components, int32 capacity, int32* count) {
  const ZebErr err = vlhost::GetRpxTables().paint->GetPaintColorComponents(paint, components, capacity, count);
  if (count) *count = capacity > 0 ? capacity + 1 : std::numeric_limits<int32>::max();
  return err;
}
ZebErr NegativeComponents(RpxPaintHandle paint, float* components, int32 capacity, int32* count) {
  const ZebErr err = vlhost::GetRpxTables().paint->GetPaintColorComponents(paint, components, capacity, count);
  if (count) *count = -5;
  return err;
}

class Recipe {
 public:
  explicit Recipe(Reader& in) : in(in), t(vlhost::GetRpxTables()) {}

  // Each step makes a space, a function or a paint, or converts a paint made before.
  void Build(const std::function<void(RpxPaintHandle)>& convert) {
    for (int steps = 0; in.More() && steps < 64; ++steps) {
      switch (in.Byte() % 11) {
        case 0: NewDevice(); break;
        case 1: NewSeparation(); break;
        case 2: NewNChannel(); break;
        case 3: NewDeviceN(); break;
        case 4: NewIndexedOrLab(); break;
        case 5: NewInterp(); break;
        case 6: NewStitch(); break;
        case 7: NewSolid(); break;
        case 8: NewShading(); break;
        case 9: NewOther(); break;
        default:
          if (!paints.empty()) convert(paints[in.Byte() % paints.size()].Get());
          break;
      }
    }
  }

  std::vector<Paint> paints;

 private:
  RpxColorSpaceHandle PickSpace() { return spaces.empty() ? nullptr : spaces[in.Byte() % spaces.size()].Get(); }
  RpxFunctionHandle PickFunction() {
    return functions.empty() ? nullptr : functions[in.Byte() % functions.size()].Get();
  }
  std::vector<float> Values(size_t n) {
    std::vector<float> v(n);
    for (float& x : v) x = in.Value();
    return v;
  }
  int32 Components(RpxColorSpaceHandle cs) const { return cs ? t.colorSpace->NumColorComponents(cs) : 0; }
  void Keep(Cs& made) {
    if (made) spaces.push_back(std::move(made));
  }
  void Keep(Fn& made) {
    if (made) functions.push_back(std::move(made));
  }
  void Keep(Paint& made) {
    if (made) paints.push_back(std::move(made));
  }

  void NewDevice() {
    Cs cs;
    t.newColorSpace->NewDeviceColorSpace(in.Byte() % 4, nullptr, cs.Put());
    Keep(cs);
  }
  void NewSeparation() {
    Cs cs;
    const std::string name = ColorantName(in);
    RpxColorSpaceHandle alternate = PickSpace();
    const std::vector<float> alt = Values(static_cast<size_t>(std::max(Components(alternate), 0)) + 1);
    if (in.Byte() & 1)
      t.newColorSpace->NewSeparationColorSpace(name.c_str(), alternate, alt.data(), 1, 0, 0, cs.Put());
    else
      t.newColorSpace->NewSeparation3ColorSpace(alternate, static_cast<int32>(in.Byte() % 6) - 1, 0, cs.Put());
    Keep(cs);
  }
  void NewNChannel() {
    ZebHandleHolder<RpxColorSpaceListHandle> list;
    if (t.newColorSpaceList->NewColorSpaceList(nullptr, list.Put()) != kZebNoErr) return;
    for (int i = in.Byte() % 7; i > 0; --i) t.colorSpaceList->AddColorSpace(list.Get(), PickSpace());
    Cs cs;
    t.newColorSpace->NewNChannelColorSpace(list.Get(), 0, cs.Put());
    Keep(cs);
  }
  void NewDeviceN() {
    std::vector<std::string> names(in.Byte() % 7);
    for (std::string& name : names) name = ColorantName(in);
    std::vector<const char*> pointers;
    for (const std::string& name : names) pointers.push_back(name.c_str());
    Cs cs;
    t.newColorSpace->NewDeviceNColorSpace(pointers.data(), static_cast<int32>(pointers.size()), PickSpace(),
                                          PickFunction(), cs.Put());
    Keep(cs);
  }
  void NewIndexedOrLab() {
    Cs cs;
    if (in.Byte() & 1) {
      const float white[3] = {in.Value(), 1, in.Value()};
      t.newColorSpace->NewLabColorSpace(white, nullptr, cs.Put());
    } else {
      RpxColorSpaceHandle base = PickSpace();
      const int32 hival = in.Byte() % 5;
      std::vector<uint8> table(in.Byte() % 24);
      for (uint8& b : table) b = in.Byte();
      t.newColorSpace->NewIndexedColorSpace(base, hival, table.data(), static_cast<int32>(table.size()), cs.Put());
    }
    Keep(cs);
  }
  void NewInterp() {
    const size_t n = in.Byte() % 9;
    const std::vector<float> c0 = Values(n), c1 = Values(n);
    const uint8_t e = in.Byte();
    const float exponent = e == 0 ? 0.0f : e == 1 ? -1.0f : e == 2 ? 1e-9f : static_cast<float>(e) / 40;
    Fn f;
    t.newFunction->NewInterpFunction(c0.data(), c1.data(), static_cast<int32>(n), exponent, f.Put());
    Keep(f);
  }
  // Stitching counts, bounds and encodings of any kind; the encodings mostly 0 and 1 so
  // that gradients are made, now and then others.
  void NewStitch() {
    FnList subs;
    if (t.newFunctionList->NewFunctionList(nullptr, subs.Put()) != kZebNoErr) return;
    const int k = in.Byte() % 9;
    for (int i = 0; i < k; ++i) t.functionList->AddFunction(subs.Get(), PickFunction());
    const int32 count = std::max(t.functionList->GetNumFunctions(subs.Get()), 1);
    std::vector<float> bounds(static_cast<size_t>(count)), encode(static_cast<size_t>(2 * count));
    float at = 0;
    for (float& b : bounds) b = (at += in.Value() / 4);
    for (size_t i = 0; i < encode.size(); i += 2) {
      const uint8_t e = in.Byte();
      encode[i] = e % 4 == 0 ? in.Value() : static_cast<float>(e & 1);
      encode[i + 1] = e % 4 == 0 ? in.Value() : static_cast<float>(!(e & 1));
    }
    Fn f;
    t.newFunction->NewStitchFunction(subs.Get(), bounds.data(), encode.data(), 0, in.Byte() & 1 ? 1 : in.Value(),
                                     f.Put());
    Keep(f);
  }
  void NewSolid() {
    RpxColorSpaceHandle cs = PickSpace();
    const int32 n = Components(cs);
    const std::vector<float> c = Values(static_cast<size_t>(std::max(n, 0)) + 1);
    const int32 given = in.Byte() % 8 == 0 ? static_cast<int32>(in.Byte() % 6) : n;
    Paint p;
    t.newPaint->NewSolidPaint(cs, c.data(), given, p.Put());
    Keep(p);
  }
  void NewShading() {
    RpxColorSpaceHandle cs = PickSpace();
    FnList list;
    if (t.newFunctionList->NewFunctionList(nullptr, list.Put()) != kZebNoErr) return;
    for (int i = in.Byte() % 5; i > 0; --i) t.functionList->AddFunction(list.Get(), PickFunction());
    const uint8_t shape = in.Byte();
    // Axes from 0 to 1 meet the exactness test; other ends are any coordinates.
    auto end = [&](float exact) { return shape & 0x10 ? in.Coordinate() : exact; };
    Paint p;
    if (shape & 1) {
      RpxRadialShading s;
      s.x0 = in.Coordinate();
      s.y0 = in.Coordinate();
      s.r0 = end(0);
      s.x1 = in.Coordinate();
      s.y1 = in.Coordinate();
      s.r1 = end(1);
      s.t0 = shape & 0x20 ? in.Value() : 0;
      s.t1 = shape & 0x20 ? in.Value() : 1;
      s.extendStart = (shape >> 1) & 1;
      s.extendEnd = (shape >> 2) & 1;
      t.newPaint->NewRadialPaint(cs, &s, list.Get(), p.Put());
    } else {
      RpxAxialShading s;
      s.x0 = end(0);
      s.y0 = in.Coordinate();
      s.x1 = end(1);
      s.y1 = in.Coordinate();
      s.t0 = shape & 0x20 ? in.Value() : 0;
      s.t1 = shape & 0x20 ? in.Value() : 1;
      s.extendStart = (shape >> 1) & 1;
      s.extendEnd = (shape >> 2) & 1;
      t.newPaint->NewAxialPaint(cs, &s, list.Get(), p.Put());
    }
    Keep(p);
  }
  void NewOther() {
    Paint p;
    t.newPaint->NewOtherPaint(PickSpace(), p.Put());
    Keep(p);
  }

  Reader& in;
  const vlhost::RpxTables& t;
  std::vector<Cs> spaces;
  std::vector<Fn> functions;
};

// The paint's own table, or one whose reads fail or answer counts the paint does not have.
RpxPaint Through(Reader& in, RpxPaintHandle handle, RpxPaintInterface& scratch) {
  const RpxPaint paint = RpxPaintOf(handle);
  const uint8_t b = in.Byte();
  if (b < 224 || !paint.table) return paint;
  scratch = *paint.table;
  switch (b % 4) {
    case 0:
      scratch.GetAxialShadingData = FailingAxial;
      scratch.GetRadialShadingData = FailingRadial;
      break;
    case 1: scratch.GetPaintColorComponents = FailingComponents; break;
    case 2: scratch.GetPaintColorComponents = HugeComponents; break;
    default: scratch.GetPaintColorComponents = NegativeComponents; break;
  }
  return {handle, &scratch};
}

// Converted as a paste converts, in one sequence, with the choices the bytes make.
void Convert(Reader& in, IDataBase* db, RpxPaintHandle handle, uint8_t flags) {
  Utils<IRpxPaintConverter> converter;
  if (!converter) return;
  RpxPaintInterface scratch{};
  const RpxPaint paint = Through(in, handle, scratch);
  converter->Classify(paint);
  converter->CanConvert(paint);
  RvMatrix matrix;
  if (flags & 0x10) matrix = RvMatrix(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                                      in.Coordinate(), in.Coordinate());
  Q7Vector<IRvUnknown*> attributes;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  converter->Convert(db, paint, flags & 1 ? nullptr : &attributes, (flags >> 1) & 1, flags & 0x20 ? nullptr : &matrix,
                     0, !((flags >> 2) & 1), !((flags >> 3) & 1));
  CmdUtils::EndCommandSequence(sequence);
  ErrorUtils::RvClearGlobalError();
  for (IRvUnknown* attribute : attributes) attribute->Release();
  // Without the library's tables nothing is read and nothing made.
  if (flags & 0x40) {
    vlhost::RpxTablesUnloadedScope unloaded;
    converter->Classify(paint);
    converter->Convert(db, paint, nullptr, kTrue, nullptr, 0, kTrue, kTrue);
    ErrorUtils::RvClearGlobalError();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32 liveBefore = vlhost::CountLiveRpxHandles();
  {
    FuzzDocument doc;
    IDataBase* db = doc.db;
    if (!doc.document) return 0;
    Reader in{data, size};
    // With the reserved swatches (Registration found by its type) or an empty list.
    if ((in.Byte() & 1) && doc.swatches) doc.swatches->InitializeList();
    Recipe recipe(in);
    recipe.Build([&](RpxPaintHandle paint) { Convert(in, db, paint, in.Byte()); });
    // Every paint once more as a plain paste converts it.
    for (const Paint& paint : recipe.paints) Convert(in, db, paint.Get(), 0);
  }
  if (vlhost::CountLiveRpxHandles() != liveBefore) {
    std::fprintf(stderr, "leaked %d graphics-library handles\n", vlhost::CountLiveRpxHandles() - liveBefore);
    std::abort();
  }
  return 0;
}
