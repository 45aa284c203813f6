// Color conversion of the color-system utilities: RGB, CMYK and L*a*b* values through the
// host's color management with the current intent; mixed-ink values mixed from their
// inks into one color of a working space first.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "swatchutils/ColorSystemUtilsImpl.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorConverter.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IColorSettings.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/IInkUtils.h"
#include "vellora/INChannelUtils.h"
#include "vellora/ISession.h"

using swatchutils::Open;

namespace {

// Any space other than CMYK and Lab gets the RGB code, mixed ink and kNoColorSpace included, so
// mixed ink has to be turned away before its code is used, as Prepared does.
int32 ConverterCode(int32 colorSpace) {
  switch (colorSpace) {
    case kCMYKColorSpace:
      return kConverterCMYK;
    case kLABColorSpace:
      return kConverterLab;
    default:
      return kConverterRGB;
  }
}

// The neutral answer has the width the target space needs: four zeros for CMYK, three for any
// other space.
Q7Vector<RvReal> Zeros(int32 toColorSpace) {
  return Q7Vector<RvReal>(toColorSpace == kCMYKColorSpace ? 4 : 3, 0.0);
}

// Nil without color management; both the kept path and the mixed-ink path test for that.
InterfacePtr<IColorManagementContext> QueryContext() {
  Utils<IColorManagementUtils> management;
  return InterfacePtr<IColorManagementContext>(management ? management->QueryColorManagementContext() : nullptr);
}

// The order is fixed: the index is the component's place in a CMYK value and the number passed to
// NewSeparation3ColorSpace, and the names are compared with the colorants of the combined space.
// "Yellow" at index 2 thus fills the third component.
constexpr std::array<const char*, 4> kProcessColorants{"Cyan", "Magenta", "Yellow", "Black"};

}  // namespace

Q7Vector<RvReal> ColorSystemUtilsImpl::ConvertColor(IRvUnknown* context, Q7Vector<RvReal> values, int32 fromColorSpace,
                                                    int32 toColorSpace, const UIDList* inks, IRvUnknown* inkOwner) {
  // A graphics-library error stays inside: the caller gets the neutral answer and the
  // global error code, and every holder gave its reference back on the way out.
  try {
    return Convert(context, values, fromColorSpace, toColorSpace, inks, inkOwner);
  } catch (const CZebError&) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return Zeros(toColorSpace);
  }
}

// Built by the first ConvertWithKeptContext that finds everything it needs, then reused under
// fKeptMutex until the destructor. The settings are kept rather than the intent, which is read
// again for each conversion, so a changed intent needs no rebuild.
struct ColorSystemUtilsImpl::KeptContext {
  InterfacePtr<IColorManagementContext> management;
  IColorConverter* converter = nullptr;  // the context's own, alive as long as it
  InterfacePtr<IColorSettings> settings;
};

// Defined here because KeptContext is complete only in this file, and deleting an incomplete type
// would skip its members' destructors.
ColorSystemUtilsImpl::~ColorSystemUtilsImpl() { delete fKept; }

namespace {

int32 Components(int32 converterCode) { return converterCode == kConverterCMYK ? 4 : 3; }

// The converter prepared for the two spaces, borrowed from its context or holding it.
PreparedColorConversion Prepared(InterfacePtr<IColorManagementContext> management, IColorConverter* converter,
                                 IRvUnknown* context, int32 from, int32 to, int32 intent) {
  // Sizes only the conversion that has no converter; a prepared one takes its count from the
  // converter itself.
  const int32 outputs = to == kCMYKColorSpace ? 4 : 3;
  // The order of the tests matters: mixed ink is refused before ConverterCode would pass it off as
  // RGB, and a nil converter before PrepareTransform is called on it.
  if (from == kMixedInkColorSpace || !converter ||
      !converter->PrepareTransform(context, ConverterCode(from), ConverterCode(to), intent))
    return PreparedColorConversion(outputs);
  // With a nil management the result merely borrows the converter, so it must be used up while the
  // converter's owner is alive and no one else prepares it.
  return PreparedColorConversion(std::move(management), converter, Components(ConverterCode(from)),
                                 converter->CountOutputComponents());
}

}  // namespace

// Asks for a context on each call and hands it to the result, so the caller can keep the
// conversion without touching fKept or its mutex.
PreparedColorConversion ColorSystemUtilsImpl::PrepareConversion(IRvUnknown* context, int32 fromColorSpace,
                                                                int32 toColorSpace) {
  InterfacePtr<IColorManagementContext> management = QueryContext();
  InterfacePtr<IColorConverter> converter(management, kColorConverterIID);
  Utils<IColorSettingsUtils> settingsUtils;
  InterfacePtr<IColorSettings> settings(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
  // Missing settings do not stop this path, unlike the kept one, which refuses to keep a context
  // without them.
  const int32 intent = settings ? settings->GetIntent() : 2;
  // The converter lives as long as its context, which the prepared conversion holds.
  IColorConverter* own = converter.get();
  return Prepared(std::move(management), own, context, fromColorSpace, toColorSpace, intent);
}

bool ColorSystemUtilsImpl::ConvertWithKeptContext(IRvUnknown* context, const Q7Vector<RvReal>& values, int32 from,
                                                  int32 to, Q7Vector<RvReal>* result) {
  // Never waits: while another thread holds the kept converter this returns false, and Convert
  // prepares a conversion of its own. The lock is held to the end because preparing the shared
  // converter and converting with it must not be interleaved with another thread's use.
  std::unique_lock lock(fKeptMutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  if (!fKept) {
    // Owned locally until complete, so the early return below frees a half-filled context and
    // leaves fKept null.
    auto kept = std::make_unique<KeptContext>();
    kept->management = QueryContext();
    InterfacePtr<IColorConverter> converter(kept->management, kColorConverterIID);
    Utils<IColorSettingsUtils> settingsUtils;
    kept->settings = InterfacePtr<IColorSettings>(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
    // Without color management now there is no context to keep: looked for again next time.
    if (!kept->management || !converter || !kept->settings) return false;
    kept->converter = converter.get();
    fKept = kept.release();
  }
  // The converter answers nothing while color management is off: zeros.
  *result =
      Prepared(InterfacePtr<IColorManagementContext>(), fKept->converter, context, from, to, fKept->settings->GetIntent())
          .Convert(values);
  // True also when the answer is zeros because nothing could be prepared; false is kept for a busy
  // lock or a context that could not be built, the two cases in which Convert goes on to a fresh
  // one.
  return true;
}

Q7Vector<RvReal> ColorSystemUtilsImpl::Convert(IRvUnknown* context, const Q7Vector<RvReal>& values, int32 from,
                                               int32 to, const UIDList* inks, IRvUnknown* inkOwner) {
  if (from != kMixedInkColorSpace) {
    Q7Vector<RvReal> result;
    if (ConvertWithKeptContext(context, values, from, to, &result)) return result;
    return PrepareConversion(context, from, to).Convert(values);
  }
  InterfacePtr<IColorManagementContext> management = QueryContext();
  if (!management) return Zeros(to);
  // Declared after management, so it is destroyed before the context it was made with. It holds
  // the space during the call below, which only borrows the handle.
  ContextColorSpace mixed(management.get(), CreatePaintForColor(kMixedInkColorSpace, values, inks, inkOwner));
  Q7Vector<RvReal> result;
  ConvertMixedInkColor(context, mixed.Get(), inkOwner, inks, values, to, &result);
  return result;
}

// Gives each ink one or more mixer channels, mixes their values, reads the combined space back
// into one color of the working space and converts that to the target. Process inks keep their
// channel of the mixed-ink space; spot inks come in through the color of their swatch.
void ColorSystemUtilsImpl::ConvertMixedInkColor(IRvUnknown* context, RpxColorSpaceHandle mixedInkSpace,
                                                IRvUnknown* inkOwner, const UIDList* inks,
                                                const Q7Vector<RvReal>& values, int32 toColorSpace,
                                                Q7Vector<RvReal>* result) {
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  const auto* lists = RpxInterface<RpxColorSpaceListInterface>();
  const auto* makers = RpxInterface<RpxNewColorSpaceInterface>();
  Utils<IInkUtils> inkUtils;
  Utils<IPrivateSwatchUtils> privateUtils;
  Utils<INChannelUtils> channelUtils;
  InterfacePtr<IColorManagementContext> management = QueryContext();
  // inkUtils and privateUtils are not required here: each use of them below has its own fallback.
  if (!spaces || !lists || !makers || !channelUtils || !management) {
    *result = Zeros(toColorSpace);
    return;
  }

  // The owner's ink list goes first; the list of the inks' database is used only when the owner
  // gives none.
  InterfacePtr<IInkList> inkList(inkOwner ? static_cast<IInkList*>(inkOwner->QueryInterface(kInkListIID)) : nullptr);
  if (!inkList && inks && inkUtils) inkList = InterfacePtr<IInkList>(inkUtils->QueryInkList(inks->GetDataBase()));

  ZebHandleHolder<RpxColorSpaceHandle> space = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(mixedInkSpace);
  ZebHandleHolder<RpxColorSpaceListHandle> channels;
  if (space) ZebHandleErrorPublic(spaces->GetNChannelCsList(space.Get(), channels.Put()));
  int32 family = spaces->GetBaseFamily(space.Get());
  int32 processComponents = 0;
  if (space) ZebHandleErrorPublic(spaces->NumProcessComponents(space.Get(), &processComponents));
  // A single process component is enough to mix in CMYK, whatever the base family is.
  if (processComponents != 0) family = kRpxFamilyCMYK;
  int32 working = privateUtils ? privateUtils->FromEngineColorSpace(family) : kCMYKColorSpace;
  // Only the three device spaces mix: a mixed-ink or separation-based working space
  // would come back here with no inks.
  if (working != kRGBColorSpace && working != kLABColorSpace) working = kCMYKColorSpace;

  InterfacePtr<INChannelBuilder> mixer(channelUtils->CreateMixer(family, processComponents != 0 ? kTrue : kFalse, 0, 0, 0, 0, 0));
  if (!mixer) {
    *result = Zeros(toColorSpace);
    return;
  }
  // One flat list in the order the channels are added. Each AddChannel must go with exactly that
  // channel's values, one for a process ink or separation and three for Lab, or the values after
  // it would shift to the wrong channels.
  std::vector<float> channelValues;
  ConversionsInto intoWorking(this, context, working);
  const int32 inkCount = inks ? inks->Length() : 0;
  for (int32 i = 0; i < inkCount; ++i) {
    // An ink without a value counts as 0: with two values and three inks, the third gets 0.
    const float value = static_cast<size_t>(i) < values.size() ? static_cast<float>(values[static_cast<size_t>(i)]) : 0;
    InterfacePtr<IRvInkBossData> ink = Open<IRvInkBossData>(inks->GetRef(i));
    if (!ink) continue;
    if (ink->IsProcessInk()) {
      // The ink's position is also its channel's position in the mixed-ink space, so the inks must
      // come in the order in which that space was made.
      RpxColorSpaceHandle channel = channels ? lists->GetNthColorSpace(channels.Get(), i) : nullptr;
      // Skipped before the value is appended, which keeps values and channels in step.
      if (!channel) continue;
      channelValues.push_back(value);
      ZebHandleErrorPublic(mixer->AddChannel(channel));
      continue;
    }
    const UIDRef swatch = inkUtils ? inkUtils->GetSwatchForInk(inks->GetRef(i), inkList.get()) : UIDRef::gNull;
    int32 swatchSpace = kNoColorSpace;
    Q7Vector<RvReal> swatchValues;
    RvReal swatchTint = 100;
    GetColor(swatch, &swatchSpace, &swatchValues, &swatchTint);
    // A spot ink without a swatch, or whose swatch is itself a mixed ink, adds nothing:
    // mixing it would ask for this conversion again, without end.
    if (swatchSpace == kNoColorSpace || swatchSpace == kMixedInkColorSpace) continue;
    // The ink's value is a fraction and the swatch's tint a percentage: 0.5 of an ink whose swatch
    // has tint 80 is applied as 40 percent.
    Q7Vector<RvReal> tinted = ApplyTint(swatchSpace, swatchValues, value * swatchTint);
    if (swatchSpace != working) tinted = intoWorking.Convert(tinted, swatchSpace);
    ContextColorSpace device(management.get(), management->MakeWorkingColorSpace(working, context, 0, 0, 4));
    if (!device.Get()) continue;
    if (working == kCMYKColorSpace) {
      // Each CMYK component in use becomes a separation of its own: {0, 0.4, 0.2, 0} adds channels
      // 1 and 2 with the values 0.4 and 0.2.
      for (size_t j = 0; j < tinted.size() && j < kProcessColorants.size(); ++j) {
        // Written as a negated comparison so that NaN is dropped along with zero and negative
        // values.
        if (!(tinted[j] > 1e-8)) continue;
        ZebHandleHolder<RpxColorSpaceHandle> separation;
        ZebHandleErrorPublic(makers->NewSeparation3ColorSpace(device.Get(), static_cast<int32>(j), 0, separation.Put()));
        channelValues.push_back(static_cast<float>(tinted[j]));
        ZebHandleErrorPublic(mixer->AddChannel(separation.Get()));
      }
    } else if (working == kLABColorSpace) {
      std::array<float, 3> lab{}, mixed{};
      for (size_t j = 0; j < 3 && j < tinted.size(); ++j) lab[j] = static_cast<float>(tinted[j]);
      // Lab enters the mixer in the mixer's own scale; MixerValuesToLab undoes this when the
      // result is read back.
      channelUtils->LabToMixerValues(lab.data(), mixed.data());
      ZebHandleErrorPublic(mixer->AddChannel(device.Get()));
      channelValues.insert(channelValues.end(), mixed.begin(), mixed.end());
    } else {
      ZebHandleErrorPublic(mixer->AddChannel(device.Get()));
      for (RvReal v : tinted) channelValues.push_back(static_cast<float>(v));
    }
  }

  // Stands as the result when no channel was added, and gives 0 to every CMYK component that no
  // separation fills.
  Q7Vector<RvReal> workingValue(4, 0.0);
  if (mixer->CountChannels() > 0) {
    uint8 flag = 0;
    RpxColorSpaceHandle combined = mixer->MakeColorSpace(&flag, 0);
    std::vector<float> mixed;
    ZebHandleErrorPublic(mixer->MixValues(channelValues, mixed));
    ZebHandleHolder<RpxColorSpaceListHandle> combinedChannels;
    if (combined) ZebHandleErrorPublic(spaces->GetNChannelCsList(combined, combinedChannels.Put()));
    // The combined space's channels; a space of one colorant or a whole process space
    // is read as its own one channel.
    std::vector<RpxColorSpaceHandle> read;
    if (combinedChannels) {
      const int32 count = lists->GetNumColorSpaces(combinedChannels.Get());
      for (int32 c = 0; c < count; ++c) read.push_back(lists->GetNthColorSpace(combinedChannels.Get(), c));
    } else if (combined) {
      read.push_back(combined);
    }
    // The mixer may return fewer values than the channels call for; those missing read as 0
    // instead of running past the end.
    auto mixedAt = [&](size_t c) { return c < mixed.size() ? static_cast<RvReal>(mixed[c]) : 0.0; };
    size_t offset = 0;  // the channel's first value among the mixed ones
    for (RpxColorSpaceHandle channel : read) {
      const size_t first = offset;
      // Advanced before any channel is skipped, since a skipped one still takes up its values:
      // after a one-component spot channel, a Cyan separation reads mixed[1]. A negative count is
      // raised to 0, as it would wrap to a huge offset.
      offset += static_cast<size_t>(std::max(spaces->NumColorComponents(channel), 0));
      const char* name = spaces->GetDeviceNColorant(channel, 0);
      int32 spots = 0;
      ZebHandleErrorPublic(spaces->NumSpotComponents(channel, &spots));
      if (spots != 0) continue;
      if (spaces->GetFamily(channel) == kRpxFamilySeparation) {
        // Matched by name, not by position, because the combined space may hold only some of the
        // four: "Magenta" sets workingValue[1] wherever its channel stands. The size test is
        // needed because a whole process space read earlier may have left only three components.
        for (size_t k = 0; k < kProcessColorants.size(); ++k)
          if (name && k < workingValue.size() && std::strcmp(name, kProcessColorants[k]) == 0)
            workingValue[k] = mixedAt(first);
        continue;
      }
      // A whole process space replaces what was gathered so far, and the vector takes that space's
      // number of components.
      workingValue.clear();
      if (spaces->GetFamily(channel) == kRpxFamilyLab) {
        std::array<float, 3> in{}, lab{};
        for (size_t j = 0; j < 3; ++j) in[j] = static_cast<float>(mixedAt(first + j));
        channelUtils->MixerValuesToLab(in.data(), lab.data());
        workingValue.assign(lab.begin(), lab.end());
      } else {
        for (size_t j = first; j < offset; ++j) workingValue.push_back(mixedAt(j));
      }
    }
    *result = workingValue;
  } else {
    *result = workingValue;
  }
  // This goes back through ConvertColor only once: working is RGB, Lab or CMYK, never mixed ink,
  // so the call needs no inks and cannot return here. The kept context's lock is not held at this
  // point, so that call may take it.
  if (toColorSpace != working) *result = ConvertColor(context, *result, working, toColorSpace, nullptr, nullptr);
}
