// Arbitrary bytes as a recipe of inks and swatches of a new document, made by the color
// commands and then damaged in place (bases that loop or break, wrong value counts,
// component lists of any length, odd color types and reals), then every swatch run
// through classification, root walks, tints, the white test, conversion, paints, mixed-ink
// equivalence and neutral density, and the N-channel builder fed the spaces and values the
// bytes give. Nothing may crash, hang, throw or keep a graphics-library handle.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzHost.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/INChannelUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vlhost/Drawing.h"
#include "vlhost/Host.h"
#include "vlhost/Rpx.h"
#include "vlhost/SessionStart.h"


namespace {

vlhost::Host* gHost = nullptr;

using fuzzsupport::Bytes;
using fuzzsupport::RunCommand;

// Gives a null pointer for kInvalidUID, and callers test the result, so a Pick from an empty list
// turns the step into a no-op. The cast is unchecked: a caller that passes its own iid must pass
// one that belongs to T.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(uid == kInvalidUID ? nullptr : static_cast<T*>(db->Instantiate(uid, iid)));
}

template <class T>
InterfacePtr<T> Fetch() {
  return InterfacePtr<T>(static_cast<T*>(UtilsBoss::QueryUtils(T::kDefaultIID)));
}

// The byte wraps round the list, so any value names an entry: b = 7 with three UIDs gives index 1.
// The empty test also keeps the modulo from dividing by zero.
UID Pick(const std::vector<UID>& from, uint8_t b) { return from.empty() ? kInvalidUID : from[b % from.size()]; }


// The users index this table with % 6, so a new entry needs those moduli changed too.
constexpr int32 kSpaces[] = {kNoColorSpace, kRGBColorSpace, kCMYKColorSpace, kLABColorSpace, kMixedInkColorSpace, 8};

// What Build leaves for Exercise. The pointers are borrowed from the FuzzDocument, which has to
// outlive the recipe.
struct Recipe {
  IDataBase* db;
  ISwatchList* swatches;
  IInkList* inks;
  // Only valid UIDs enter these lists, in the order the commands made them. The damage steps
  // change the objects behind them, never the lists.
  std::vector<UID> inkUIDs, swatchUIDs;
};

// One byte gives the count, from 0 to max inclusive: with max 6, a byte of 9 gives 9 % 7 = 2
// values. The count takes no notice of the color space, which is how wrong component counts arise.
Q7Vector<RvReal> Values(Bytes& in, size_t max) {
  Q7Vector<RvReal> values;
  const size_t n = in.Next() % (max + 1);
  for (size_t i = 0; i < n; ++i) values.push_back(in.Real(i == 0 ? 100 : 1));
  return values;
}

// A step reads an opcode and two parameter bytes, then whatever its case needs. Cases 0 to 2 run
// commands and extend the recipe's lists; the others write straight into objects already made. The
// cap of 40 steps bounds the work for long inputs.
void Build(Bytes& in, Recipe& r) {
  for (int steps = 0; steps < 40 && !in.Done(); ++steps) {
    const uint8_t op = in.Next() % 8;
    // The declarators are evaluated left to right, so a is read before b. Swapping them would
    // change what existing inputs mean.
    const uint8_t a = in.Next(), b = in.Next();
    switch (op) {
      case 0: {  // an ink, process or spot
        static const char* const kNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black",
                                             "Cyan", "Gold", "Teal", ""};
        const UID ink = RunCommand(kAddInkCmdBoss, r.inks, [&](ICommand* cmd) {
          InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
          data->SetInkName(RvString(kNames[a % 8], RvString::kNoTranslate));
          // The process flag comes from b alone, so an ink named "Process Cyan" may be a spot ink
          // and "Gold" a process ink.
          data->SetProcessInk(b & 1);
          data->SetNeutralDensity(in.Real(3));
        });
        // A command that made nothing adds nothing, so Pick gives kInvalidUID only while the list
        // is empty.
        if (ink != kInvalidUID) r.inkUIDs.push_back(ink);
        break;
      }
      case 1: {  // a color through NewColorCmd: any space, model, group flag and inks
        const int32 space = kSpaces[a % 6];
        const Q7Vector<RvReal> values = Values(in, 6);
        UIDList inks(r.db);
        // The high four bits of b give 0 to 15 inks, repeats allowed, while the low bits serve the
        // model and group flag. For b = 0x3A that is three inks, model 58 % 5 - 1 = 2, and the
        // group type, as bit 8 is set. Before any ink exists the entries are kInvalidUID.
        for (int i = 0; i < (b >> 4); ++i) inks.Append(Pick(r.inkUIDs, in.Next()));
        const UID made = RunCommand(kNewColorCmdBoss, r.swatches, [&](ICommand* cmd) {
          InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
          InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
          inkData->SetColorModel(static_cast<int32>(b % 5) - 1);
          inkData->SetInkUIDs(inks);
          if (b & 8) InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetColorType(kMixedInkGroupColorType);
          // Names are a single letter from A to Z, so they can repeat. Exercise later searches for
          // the prefix "B", which a % 26 == 1 produces.
          InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
              ->SetSwatchName(RvString(std::string(1, static_cast<char>('A' + a % 26)), RvString::kNoTranslate));
        });
        if (made != kInvalidUID) r.swatchUIDs.push_back(made);
        break;
      }
      case 2: {  // a tint or a group member of an existing swatch
        // Before any swatch exists the base is kInvalidUID, and the command still runs with it.
        const UID base = Pick(r.swatchUIDs, a);
        const Q7Vector<RvReal> values = Values(in, 4);
        const UID made = RunCommand(kNewColorCmdBoss, r.swatches, [&](ICommand* cmd) {
          InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
          // An odd b gives a tint, an even one -1.0. The mixed-ink values are set in both cases,
          // so a tint can carry them as well.
          InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(b & 1 ? in.Real(150) : -1.0);
          InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
        });
        if (made != kInvalidUID) r.swatchUIDs.push_back(made);
        break;
      }
      case 3:  // damage: a base that may loop or name nothing
        // With a == b and both odd, a swatch becomes its own base, the shortest loop. An even b
        // gives a UID from 0x70000 up, such as 0x70004 for b = 4.
        if (auto base = At<IPersistUIDData>(r.db, Pick(r.swatchUIDs, a), kBaseUIDDataIID))
          base->SetUID(b & 1 ? Pick(r.swatchUIDs, b) : UID(0x70000u + b));
        break;
      case 4:  // damage: the color data of any space and count
        if (auto color = At<IColorData>(r.db, Pick(r.swatchUIDs, a))) color->SetColorData(kSpaces[b % 6], Values(in, 40));
        break;
      case 5: {  // damage: a component list of any length and content
        if (auto list = At<IComponentSwatchListData>(r.db, Pick(r.swatchUIDs, a), kComponentSwatchListDataIID)) {
          auto* uids = new UIDList(r.db);
          // Zero to five entries, which may repeat or include the swatch that owns the list.
          for (int i = 0; i < b % 6; ++i) uids->Append(Pick(r.swatchUIDs, in.Next()));
          list->SetComponentSwatches(uids);
        }
        break;
      }
      case 6:  // damage: color type, tint, model and inks
        if (auto overrides = At<IColorOverrides>(r.db, Pick(r.swatchUIDs, a))) {
          overrides->SetColorType(b % 7);
          // Subtracting 20 lets small draws become negative tints.
          overrides->SetTint(in.Real(200) - 20);
          InterfacePtr<IInkData> inkData(overrides, kInkDataIID);
          // With the top bit set, b >> 4 is 8 to 15, and % 5 brings that to 0 to 4 inks: 0x80
          // gives three, while 0xA0 gives none and so empties the ink list.
          if (inkData && (b & 0x80)) {
            UIDList inks(r.db);
            for (int i = 0; i < (b >> 4) % 5; ++i) inks.Append(Pick(r.inkUIDs, in.Next()));
            inkData->SetInkUIDs(inks);
            inkData->SetColorModel(static_cast<int32>(in.Next() % 5) - 1);
          }
        }
        break;
      default:  // damage: an ink's name or density
        if (auto ink = At<IRvInkBossData>(r.db, Pick(r.inkUIDs, a))) {
          ink->SetNeutralDensity(in.Real(30) - 5);
          // b = 1 clears the name and b = 3 makes it "Gold", so several inks can end up with one
          // name.
          if (b & 1) ink->SetInkName(RvString(b & 2 ? "Gold" : "", RvString::kNoTranslate));
        }
        break;
    }
  }
}

// Most results are dropped: the test is that the calls return, and that the handle count at the
// end of the input is unchanged. Every color space obtained here therefore has to be released
// here.
void Exercise(Bytes& in, Recipe& r, IDocument* document) {
  InterfacePtr<ISwatchUtils> utils = Fetch<ISwatchUtils>();
  InterfacePtr<IColorSystemUtils> colors = Fetch<IColorSystemUtils>();
  InterfacePtr<IPrivateSwatchUtils> privateUtils = Fetch<IPrivateSwatchUtils>();
  if (!utils || !colors || !privateUtils) return;
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(2, 2));
  std::vector<UID> all = r.swatchUIDs;
  // A UID that does not come from Build, so the loop runs at least once even when no swatch was
  // made.
  all.push_back(UID(0x7ffff));
  for (UID uid : all) {
    const UIDRef ref(r.db, uid);
    UID base;
    utils->GetSwatchKind(ref, &base);
    utils->IsTintSwatch(ref, &base);
    utils->IsMixedInkSwatch(ref, &base);
    utils->IsDerivedSwatch(ref);
    utils->IsSpotColor(ref);
    utils->IsPrintingSwatch(ref);
    utils->IsReservedSwatch(r.db, uid);
    UIDList parts(r.db);
    utils->CollectComponentSwatches(ref, &parts);
    utils->GetDependentSwatches(r.db, uid);
    InterfacePtr<IRvUnknown> root(colors->QueryRootColorInterface(r.db, uid, kColorDataIID));
    // These defaults go on to the naming, conversion and density calls below if GetColor does not
    // fill them.
    int32 space = kNoColorSpace;
    Q7Vector<RvReal> values;
    RvReal tint = -1;
    colors->GetColor(ref, &space, &values, &tint);
    colors->IsWhite(ref, in.Real(150) - 20, in.Next() & 1);
    colors->MakeValueColorName(space, values, kTrue);
    if (RpxColorSpaceHandle cs = colors->CreateColorSpaceForSwatch(ref)) colors->ReleaseColorSpace(cs);
    RpxColorSpaceHandle paint = nullptr;
    Q7Vector<float> components;
    colors->GetSwatchPaint(in.Next() & 1, ref, in.Real(120), &paint, &components, port.get());
    // paint starts null, so this tells whether a color space was handed back and has to be
    // released.
    if (paint) {
      port->SetColorSpace(paint);
      // SetColorComponents gets a bare pointer without a length. Widening to 64 entries keeps the
      // port from reading past a short component list.
      components.resize(64);
      port->SetColorComponents(components.data());
      port->RectFill(0, 0, 2, 2);
      // Released only after RectFill, as the port paints with this space.
      colors->ReleaseColorSpace(paint);
    }
    InterfacePtr<IInkData> inkData = At<IInkData>(r.db, uid);
    // A swatch without ink data gets an empty list, so the reference handed to the calls below is
    // always valid.
    const UIDList inks = inkData ? inkData->GetInkUIDs() : UIDList(r.db);
    for (int32 to : {kRGBColorSpace, kCMYKColorSpace, kLABColorSpace})
      colors->ConvertColor(document, values, space, to, space == kMixedInkColorSpace ? &inks : nullptr, r.inks);
    // Unlike the conversions above, the ink list here depends on an input bit and not on the
    // space, so mixed ink may come without inks and another space with them.
    colors->SetPortColor(port.get(), space, values, tint, in.Next() & 1 ? &inks : nullptr);
    privateUtils->GetNeutralDensity(document, r.inks, space, values);
    InterfacePtr<IRenderingObject> a = At<IRenderingObject>(r.db, uid);
    InterfacePtr<IRenderingObject> b = At<IRenderingObject>(r.db, Pick(r.swatchUIDs, in.Next()));
    Q7Vector<RvReal> arranged;
    utils->AreColorsEquivalent(r.db, r.db, a.get(), b.get(), &arranged);
  }
  UIDRef first;
  privateUtils->FindFirstSwatchWithPrefix(r.swatches, RvString("B", RvString::kNoTranslate), &first);
  UIDList outInks(r.db), outReplacements(r.db);
  UID replacementInk;
  // The fixed indexes wrap in short lists. With two swatches they pick entries 1, 0 and 1, so the
  // separate swatch is also in the list.
  privateUtils->GetSwatchInk(UIDList(r.db, {Pick(r.swatchUIDs, 1), Pick(r.swatchUIDs, 2)}), Pick(r.swatchUIDs, 3),
                             &replacementInk, &outInks, &outReplacements);
  UIDList inks(r.db), oldInks(r.db), newSwatches(r.db);
  for (UID ink : r.inkUIDs) inks.Append(ink);
  // Integer division: five inks give two old ones, and a single ink gives none.
  for (size_t i = 0; i < r.inkUIDs.size() / 2; ++i) oldInks.Append(r.inkUIDs[i]);
  for (size_t i = 0; i < r.swatchUIDs.size() / 3; ++i) newSwatches.Append(r.swatchUIDs[i]);
  privateUtils->GetAlternateSpaceForInkReplacement(r.swatches, inks, oldInks, newSwatches, kLABColorSpace);

  // The N-channel builder, fed the swatches' spaces and values of any length.
  InterfacePtr<INChannelUtils> channelUtils = Fetch<INChannelUtils>();
  if (!channelUtils) return;
  INChannelBuilder* builder = channelUtils->NewNChannelBuilder(in.Next() % 8, in.Next() & 1, 0, 0, 0, 0, 0);
  if (!builder) return;
  // A CZebError ends this sequence but not the input: control still reaches Release, without which
  // the count of live builders would fail the run. Other exceptions are not caught and do end it.
  try {
    for (UID uid : r.swatchUIDs)
      if (RpxColorSpaceHandle cs = colors->CreateColorSpaceForSwatch(UIDRef(r.db, uid))) {
        builder->AddColorSpace(cs);
        colors->ReleaseColorSpace(cs);
      }
    std::vector<float> channelValues, out;
    // The number of values is even but otherwise unrelated to the color spaces added, so it may
    // not fit the builder's channels.
    const size_t n = in.Next() * 2u;
    for (size_t i = 0; i < n; ++i) channelValues.push_back(static_cast<float>(in.Real(1)));
    builder->ConvertValues(channelValues, out);
    uint8 flag = 0;
    builder->GetColorSpace(&flag, 0);
  } catch (const CZebError&) {
  }
  builder->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A baseline, because handles that were live before this input must not count against it.
  const int32 liveBefore = vlhost::CountLiveRpxHandles();
  {
    // The inner block destroys the document, the recipe and their interface pointers before the
    // handles are counted. Counting inside it would include handles the document still holds.
    FuzzDocument doc;
    if (doc) {
      Recipe recipe{doc.db, doc.swatches.get(), doc.inks.get(), {}, {}};
      Bytes in(data, size);
      Build(in, recipe);
      Exercise(in, recipe, doc.document.get());
    }
  }
  if (vlhost::CountLiveRpxHandles() != liveBefore || vlhost::CountLiveNChannelBuilders() != 0) {
    fprintf(stderr, "a graphics-library handle or builder was kept\n");
    // Aborting is what makes the fuzzer report the leak and keep the input.
    abort();
  }
  return 0;
}
