// The color-space cache of a color swatch: the space is built once through the color
// utilities and handed out again until a swatch it was built from (a spot ink of a mixed
// ink) paints in another space, until the color it was made from changes, or until it is
// invalidated.
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kRpxColorSpaceCacheImpl{0x1f43};

class RpxColorSpaceCache : public CRvUnknown<IPrivateColorSpaceCache> {
 public:
  using CRvUnknown::CRvUnknown;
  ~RpxColorSpaceCache() { DropSpace(); }
  RpxColorSpaceCache(const RpxColorSpaceCache&) = delete;
  RpxColorSpaceCache& operator=(const RpxColorSpaceCache&) = delete;

  RpxColorSpaceHandle GetColorSpace() override {
    Utils<IColorSettingsUtils> settings;
    InterfacePtr<IRvUnknown> management(settings ? settings->QueryColorManagementObject() : nullptr);
    if (!management) return nullptr;
    // A damaged document whose mixed ink lists itself as its own component comes back
    // here through the check: the inner request answers none, and so does not match.
    if (fBusy) return nullptr;
    Busy busy(fBusy);
    // A change undone or redone reaches the color's data but not this cache: the space
    // counts only while what it was made from stays the same.
    if (fValid && !StillBuiltFrom()) Invalidate();
    if (fValid) {
      const Check check = CheckComponents();
      if (check == Check::kSame) return fSpace;
      Invalidate();
      if (check == Check::kFailed) return nullptr;
    }
    Utils<IColorSystemUtils> colors;
    fSpace = colors ? colors->CreateColorSpaceForSwatch(::GetUIDRef(this)) : nullptr;
    fValid = fSpace ? kTrue : kFalse;
    fBuiltFrom = CurrentSource();
    return fSpace;
  }

  bool16 IsValid() override { return fValid; }

  void Invalidate() override {
    fValid = kFalse;
    DropSpace();
  }

 private:
  struct Busy {
    explicit Busy(bool& flag) : fFlag(flag) { fFlag = true; }
    ~Busy() { fFlag = false; }
    bool& fFlag;
  };

  void DropSpace() {
    if (!fSpace) return;
    RpxColorSpaceHandle space = fSpace;
    fSpace = nullptr;
    if (Utils<IColorSystemUtils> colors; colors) colors->ReleaseColorSpace(space);
    else ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(space));
  }

  // What the space is made of: the root color's values, its alternate, its model and inks
  // and the name of its first ink.
  struct Source {
    int32 space = kNoColorSpace, alternateSpace = kNoColorSpace, model = -1;
    Q7Vector<RvReal> values, alternate;
    std::vector<UID> inks;
    RvString inkName;
    bool operator==(const Source&) const = default;
  };

  InterfacePtr<IInkData> RootInks() const {
    Utils<IColorSystemUtils> colors;
    return InterfacePtr<IInkData>(
        colors ? static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(const_cast<RpxColorSpaceCache*>(this),
                                                                           kInkDataIID))
               : nullptr);
  }

  // The check of every request, without copying what it compares.
  bool StillBuiltFrom() const {
    InterfacePtr<IInkData> inks = RootInks();
    if (!inks) return fBuiltFrom.model == -1;
    if (inks->GetColorModel() != fBuiltFrom.model) return false;
    const UIDList list = inks->GetInkUIDs();
    if (static_cast<size_t>(list.Length()) != fBuiltFrom.inks.size()) return false;
    for (int32 i = 0; i < list.Length(); ++i)
      if (list[i] != fBuiltFrom.inks[static_cast<size_t>(i)]) return false;
    if (!list.IsEmpty() && list.GetDataBase()) {
      InterfacePtr<IRvInkBossData> first(
          static_cast<IRvInkBossData*>(list.GetDataBase()->Instantiate(list[0], kInkBossDataIID)));
      if (first && !(first->GetInkName() == fBuiltFrom.inkName)) return false;
    }
    InterfacePtr<IColorData> color(static_cast<IColorData*>(inks->QueryInterface(kColorDataIID)));
    if (color && (color->GetColorSpace() != fBuiltFrom.space || !(color->GetComponents() == fBuiltFrom.values)))
      return false;
    InterfacePtr<IColorData> alternate(static_cast<IColorData*>(inks->QueryInterface(kAltColorDataIID)));
    if (alternate && (alternate->GetColorSpace() != fBuiltFrom.alternateSpace ||
                      !(alternate->GetComponents() == fBuiltFrom.alternate)))
      return false;
    return true;
  }

  Source CurrentSource() const {
    Source source;
    InterfacePtr<IInkData> inks = RootInks();
    if (!inks) return source;
    source.model = inks->GetColorModel();
    const UIDList list = inks->GetInkUIDs();
    for (int32 i = 0; i < list.Length(); ++i) source.inks.push_back(list[i]);
    if (!list.IsEmpty() && list.GetDataBase()) {
      InterfacePtr<IRvInkBossData> first(
          static_cast<IRvInkBossData*>(list.GetDataBase()->Instantiate(list[0], kInkBossDataIID)));
      if (first) source.inkName = first->GetInkName();
    }
    if (InterfacePtr<IColorData> color(static_cast<IColorData*>(inks->QueryInterface(kColorDataIID))); color) {
      source.space = color->GetColorSpace();
      source.values = color->GetComponents();
    }
    if (InterfacePtr<IColorData> alternate(static_cast<IColorData*>(inks->QueryInterface(kAltColorDataIID))); alternate) {
      source.alternateSpace = alternate->GetColorSpace();
      source.alternate = alternate->GetComponents();
    }
    return source;
  }

  enum class Check { kSame, kDiffers, kFailed };

  // Each channel with spot components pairs with the next component swatch, whose own
  // space it must equal. A missing or short component list is a mismatch: the space is
  // built again rather than read past the list. A library error fails the request, once
  // every handle of the walk is given back.
  Check CheckComponents() {
    const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
    const auto* lists = RpxInterface<RpxColorSpaceListInterface>();
    if (!spaces || !lists) return Check::kFailed;
    try {
      ZebHandleHolder<RpxColorSpaceListHandle> channels;
      ZebHandleErrorPublic(spaces->GetNChannelCsList(fSpace, channels.Put()));
      if (!channels) return Check::kSame;
      InterfacePtr<IComponentSwatchListData> data(this, kComponentSwatchListDataIID);
      const UIDList* components = data ? data->GetComponentSwatches() : nullptr;
      IDataBase* db = ::GetDataBase(this);
      int32 next = 0;
      for (int32 i = 0; i < lists->GetNumColorSpaces(channels.Get()); ++i) {
        RpxColorSpaceHandle channel = lists->GetNthColorSpace(channels.Get(), i);
        int32 spots = 0;
        ZebHandleErrorPublic(spaces->NumSpotComponents(channel, &spots));
        if (spots <= 0) continue;
        if (!components || !db || next >= components->Length()) return Check::kDiffers;
        InterfacePtr<IPrivateColorSpaceCache> cache(
            static_cast<IPrivateColorSpaceCache*>(db->Instantiate(components->At(next++), kPrivateColorSpaceCacheIID)));
        RpxColorSpaceHandle current = cache ? cache->GetColorSpace() : nullptr;
        if (!spaces->ColorSpaceEqual(channel, current)) return Check::kDiffers;
      }
      return Check::kSame;
    } catch (const CZebError&) {
      return Check::kFailed;
    }
  }

  RpxColorSpaceHandle fSpace = nullptr;
  Source fBuiltFrom;
  bool16 fValid = kFalse;
  bool fBusy = false;
};

}  // namespace

QUIRE_IMPLEMENTATION(RpxColorSpaceCache, kRpxColorSpaceCacheImpl);
