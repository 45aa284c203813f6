// Arbitrary bytes as a small program of graphics-library calls: spaces of every family
// made from earlier ones, N-channel builders fed with them and with channel values of any
// count, functions and paints, colors resolved and painted. Nothing may crash or hang,
// and every handle and builder is given back at the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vellora/IColorManagementUtils.h"
#include "vellora/INChannelUtils.h"
#include "vellora/ISession.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Drawing.h"
#include "vlhost/Host.h"
#include "vlhost/Rpx.h"

namespace {

// Made once in LLVMFuzzerInitialize and never deleted, so one host outlives every input.
vlhost::Host* gHost = nullptr;

// Cursor over the input. Reading past the end gives zeros, so a step that starts on the last byte
// still runs to its end.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  float Value() {
    const uint8_t b = Byte();
    // Bytes 0 to 253 give 0 to 1.265 in steps of 0.005: 100 is 0.5, 200 is 1.0, and 201 upward
    // already exceeds 1.
    return b == 255 ? 1e30f : b == 254 ? -1.0f : static_cast<float>(b) / 200;  // now and then out of range
  }
};

using CS = ZebHandleHolder<RpxColorSpaceHandle>;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = new vlhost::Host();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vlhost::RpxTables& t = vlhost::GetRpxTables();
  Utils<INChannelUtils> utils;
  Utils<IColorManagementUtils> cms;
  if (!utils || !cms) return 0;
  InterfacePtr<IColorManagementContext> context(cms->QueryColorManagementContext());
  Reader in{data, size};
  {
    // Declared in an inner block so that the holders let go of their handles before the live
    // counts are read below.
    std::vector<CS> spaces;
    // Raw pointers that no holder releases; the loop after the steps does it.
    std::vector<INChannelBuilder*> builders;
    auto pick = [&]() -> RpxColorSpaceHandle {
      // Null until a first space exists, and then no byte is used up, so the calls below also meet
      // a null space.
      return spaces.empty() ? nullptr : spaces[in.Byte() % spaces.size()].Get();
    };
    auto values = [&](size_t n) {
      std::vector<float> v(n);
      for (float& x : v) x = in.Value();
      return v;
    };
    // Each step takes at least one byte, and the cap bounds long inputs.
    for (int steps = 0; in.More() && steps < 200; ++steps) {
      CS made;
      // Byte 23 gives 11, the default case. Changing the divisor or the case numbers changes what
      // saved inputs do.
      switch (in.Byte() % 12) {
        case 0:
          t.newColorSpace->NewDeviceColorSpace(in.Byte() % 4, nullptr, made.Put());
          break;
        case 1:
          // Asks for 5 to 9; without a context no byte is read and made stays empty.
          made.Reset(context ? context->MakeDeviceColorSpace(5 + in.Byte() % 5, nullptr, 0, 0, 4) : nullptr);
          break;
        case 2: {
          // Zero to seven letters from A to D, so empty and repeated names come up often.
          std::string name(in.Byte() % 8, 'a');
          for (char& c : name) c = static_cast<char>('A' + in.Byte() % 4);
          RpxColorSpaceHandle alt = pick();
          std::vector<float> alt4 = values(static_cast<size_t>(t.colorSpace->NumColorComponents(alt)));
          t.newColorSpace->NewSeparationColorSpace(name.c_str(), alt, alt4.data(), 1, 0, 0, made.Put());
          break;
        }
        case 3:
          // The second argument runs from -1 to 4.
          t.newColorSpace->NewSeparation3ColorSpace(pick(), in.Byte() % 6 - 1, 0, made.Put());
          break;
        case 4: {
          ZebHandleHolder<RpxColorSpaceListHandle> list;
          t.newColorSpaceList->NewColorSpaceList(pick(), list.Put());
          // Adds up to five spaces after the first. The list's holder ends with this case, while
          // the new space may be used in later steps.
          for (int i = in.Byte() % 6; i > 0; --i) t.colorSpaceList->AddColorSpace(list.Get(), pick());
          t.newColorSpace->NewNChannelColorSpace(list.Get(), 0, made.Put());
          break;
        }
        case 5: {
          const int32 hival = in.Byte() % 4;
          // The table's length is drawn apart from hival and the base: hival 3 over a
          // three-component base needs 4 * 3 = 12 bytes, but 0 to 15 may come.
          std::vector<uint8> table(static_cast<size_t>(in.Byte() % 16));
          for (uint8& b : table) b = in.Byte();
          t.newColorSpace->NewIndexedColorSpace(pick(), hival, table.data(), static_cast<int32>(table.size()),
                                                made.Put());
          break;
        }
        case 6:
          builders.push_back(utils->NewNChannelBuilder(in.Byte() % 7, in.Byte() & 1, 0, 0, 0, 0, 0));
          break;
        case 7:
          if (!builders.empty()) builders[in.Byte() % builders.size()]->AddColorSpace(pick());
          break;
        case 8:
          if (!builders.empty()) {
            INChannelBuilder* b = builders[in.Byte() % builders.size()];
            made.Reset(b->GetColorSpace(nullptr, 0));
            // The builder keeps its own reference to the space it returns, and made will release
            // one too, so one is added here.
            ZebContainerInterface::AddRef(reinterpret_cast<ZebHandle>(made.Get()));
            // Neither the channel count nor the room below follows the builder; each is 0 to 39 on
            // its own.
            std::vector<float> channel = values(static_cast<size_t>(in.Byte() % 40)), out;
            b->ConvertValues(channel, out);
            std::vector<float> room(static_cast<size_t>(in.Byte() % 40));
            b->ConvertValues(channel.data(), static_cast<int32>(channel.size()), room.data(),
                             static_cast<int32>(room.size()));
          }
          break;
        case 9: {
          RpxColorSpaceHandle cs = pick();
          std::vector<float> comps = values(static_cast<size_t>(t.colorSpace->NumColorComponents(cs)));
          int32 family = -1;
          std::vector<float> device;
          if (vlhost::ResolveToDeviceSpace(cs, comps.data(), static_cast<int32>(comps.size()), family, device)) {
            float rgb[3];
            vlhost::ToDisplayRGB(family, "", device.data(), static_cast<int32>(device.size()), rgb);
          }
          break;
        }
        case 10: {
          RpxColorSpaceHandle cs = pick();
          InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(8, 8));
          port->SetColorSpace(cs);
          // SetColorComponents gets no count, so the array is sized from the same space that was
          // set on the port.
          std::vector<float> comps = values(static_cast<size_t>(t.colorSpace->NumColorComponents(cs)));
          port->SetColorComponents(comps.data());
          port->RectFill(0, 0, 8, 8);
          break;
        }
        default: {
          RpxColorSpaceHandle cs = pick();
          const int32 n = t.colorSpace->NumColorComponents(cs);
          // One count is passed for both arrays, so both must hold n values.
          std::vector<float> c0 = values(static_cast<size_t>(n)), c1 = values(static_cast<size_t>(n));
          ZebHandleHolder<RpxFunctionHandle> fn;
          t.newFunction->NewInterpFunction(c0.data(), c1.data(), n, 1 + in.Byte() % 3, fn.Put());
          ZebHandleHolder<RpxFunctionListHandle> functions;
          t.newFunctionList->NewFunctionList(fn.Get(), functions.Put());
          // Byte 200 lands on the port's edge at 8, and 254 on -8. Two zero bytes put the end on
          // the start, an axis of no length.
          RpxAxialShading axial{0, 0, in.Value() * 8, in.Value() * 8, 0, 1, in.Byte() & 1, 0};
          ZebHandleHolder<RpxPaintHandle> paint;
          t.newPaint->NewAxialPaint(cs, &axial, functions.Get(), paint.Put());
          InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(8, 8));
          port->MoveTo(0, 0);
          port->LineTo(8, 0);
          port->LineTo(8, 8);
          port->ClosePath();
          port->FillShading(paint.Get());
          break;
        }
      }
      // Steps that make no space, or whose call gave none, leave made empty; only real handles are
      // kept for pick.
      if (made) spaces.push_back(std::move(made));
    }
    for (INChannelBuilder* b : builders) b->Release();
  }
  // The context lives outside the block, so it is dropped by hand before counting, along with
  // whatever handles it holds.
  context = InterfacePtr<IColorManagementContext>();
  // Any leftover aborts at once, so a leak is reported on the input that caused it and not on a
  // later one.
  if (vlhost::CountLiveRpxHandles() != 0 || vlhost::CountLiveNChannelBuilders() != 0) {
    std::fprintf(stderr, "leaked: %d handles, %d builders\n", vlhost::CountLiveRpxHandles(),
                 vlhost::CountLiveNChannelBuilders());
    std::abort();
  }
  return 0;
}
