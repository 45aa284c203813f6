// What colors depend on: the swatches a color swatch refers to, and the collector of the
// inks a set of objects uses, mapped onto one target ink list.
#include <algorithm>
#include <string>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IInkResourceData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchReferenceData.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kColorSwatchReferenceDataImpl{0x1f37};
constexpr ImplementationID kInkResourceDataImpl{0x1f2b};

// Keeps a list free of kInvalidUID and duplicates, in the order of first mention, so callers can
// pass lookup results on unchecked.
void AppendOnce(UIDList* out, UID uid) {
  if (uid != kInvalidUID && !out->Contains(uid)) out->Append(uid);
}

class ColorSwatchReferenceData : public CRvUnknown<ISwatchReferenceData> {
 public:
  using CRvUnknown::CRvUnknown;

  // Adds to the list without emptying it, so one list can gather the references of several colors.
  // The base comes first, then the components, then the alias swatch.
  void CollectReferencedSwatches(UIDList* out) override {
    if (!out) return;
    InterfacePtr<IPersistUIDData> base(this, kBaseUIDDataIID);
    if (base) AppendOnce(out, base->GetUID());
    InterfacePtr<IComponentSwatchListData> components(this, kComponentSwatchListDataIID);
    // The pointer is borrowed from the components interface, which stays open until the loop is
    // done.
    if (const UIDList* list = components ? components->GetComponentSwatches() : nullptr)
      for (UID uid : *list) AppendOnce(out, uid);
    AppendAliasSwatch(out);
  }

 private:
  // The swatch standing for the spot ink this color's ink is aliased to, unless that is
  // the color's own alias swatch.
  void AppendAliasSwatch(UIDList* out) {
    InterfacePtr<IInkData> inks(this, kInkDataIID);
    IDataBase* db = ::GetDataBase(this);
    // Only spot colors are followed to an alias, and only through their first ink.
    if (!inks || !db || inks->GetColorModel() != kSpotColorModel) return;
    const UIDList list = inks->GetInkUIDs();
    if (list.IsEmpty()) return;
    InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(db->Instantiate(list.First(), kInkBossDataIID)));
    const UID alias = ink ? ink->GetAliasInkUID() : kInvalidUID;
    if (alias == kInvalidUID) return;
    InterfacePtr<IRvInkBossData> aliasInk(static_cast<IRvInkBossData*>(db->Instantiate(alias, kInkBossDataIID)));
    Utils<IInkUtils> inkUtils;
    // An alias that is a process ink adds no swatch.
    if (!aliasInk || aliasInk->IsProcessInk() || !inkUtils) return;
    const UID swatch = inkUtils->GetSwatchForInk(UIDRef(db, alias), nullptr).GetUID();
    InterfacePtr<IRenderingObject> render(this, kRenderingObjectIID);
    // Without a rendering object there is nothing to compare with, and the swatch is added;
    // AppendOnce still drops it if it is kInvalidUID.
    if (render && swatch == render->GetSwatchAliasUID()) return;
    AppendOnce(out, swatch);
  }
};

// What stands for an ink of the target list when its inks are collected.
struct InkStandIn {
  UID ink = kInvalidUID;  // another ink that stands for it; kInvalidUID: the ink itself
  RvString name;
  bool16 byName = kFalse;  // true: the ink stands for the process ink of the name
  int32 colorSpace = kNoColorSpace;
  Q7Vector<RvReal> values;
};

// What the host's ink utilities answer for the ink of the target list.
InkStandIn StandInFor(IInkList* list, UID ink) {
  // The untouched default has kInvalidUID as its ink, which CollectInk reads as the ink standing
  // for itself. That is also the answer when the list or the utilities are missing.
  InkStandIn answer;
  Utils<IInkUtils> inkUtils;
  if (!list || !inkUtils) return answer;
  answer.ink = inkUtils->ResolveInk(list, ink, &answer.name, &answer.byName, &answer.colorSpace, &answer.values);
  return answer;
}

class InkResourceData : public CRvUnknown<IInkResourceData> {
 public:
  using CRvUnknown::CRvUnknown;
  ~InkResourceData() override {
    if (fInkList) fInkList->Release();
    if (fSwatchList) fSwatchList->Release();
  }

  void SetLists(IInkList* inkList, ISwatchList* swatchList) override {
    // The collected UIDs belong to the former ink list and mean nothing in another, so they go
    // along with the process marks.
    Clear();
    // The new lists are referenced before the old ones are released. If the same list is set
    // again, releasing first could destroy it.
    if (inkList) inkList->AddRef();
    if (swatchList) swatchList->AddRef();
    if (fInkList) fInkList->Release();
    if (fSwatchList) fSwatchList->Release();
    fInkList = inkList;
    fSwatchList = swatchList;
  }

  void MergeFrom(const IInkResourceData* other) override {
    // The UIDs are taken over without being matched by name, so both collectors should work on the
    // same target ink list.
    if (!other || other == this) return;
    // The collector's counting operations do not change it.
    auto* source = const_cast<IInkResourceData*>(other);
    for (int32 i = 0; i < source->CountInks(); ++i) AddInk(source->GetNthInk(i));
  }

  // Translates an ink of any database into the target list by its name, since UIDs differ between
  // databases. An ink whose name the target list does not have is skipped.
  void CollectInk(const UIDRef& ink) override {
    IDataBase* db = ink.GetDataBase();
    if (!db || !fInkList) return;
    InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink.GetUID(), kInkBossDataIID)));
    if (!data) return;
    const UIDRef target = fInkList->FindInkByName(data->GetInkName());
    if (target.GetUID() == kInvalidUID) return;
    const InkStandIn standIn = StandInFor(fInkList, target.GetUID());
    // An ink that stands for a process ink is recorded only as that process ink, not under its own
    // UID.
    if (standIn.ink != kInvalidUID && standIn.byName) {
      MarkProcessNamed(standIn.name);
      return;
    }
    const UID used = standIn.ink != kInvalidUID ? standIn.ink : target.GetUID();
    IDataBase* targetDB = target.GetDataBase();
    InterfacePtr<IRvInkBossData> usedData(
        targetDB ? static_cast<IRvInkBossData*>(targetDB->Instantiate(used, kInkBossDataIID)) : nullptr);
    // The process inks are marked before the ink itself is added, so new ones precede it in the
    // list. The ink is added even when it is output as process colors.
    if (usedData) ApplyProcessRule(usedData.get(), standIn);
    AddInk(used);
  }

  void MarkProcessCyanUsed() override { Mark(0); }
  void MarkProcessMagentaUsed() override { Mark(1); }
  void MarkProcessYellowUsed() override { Mark(2); }
  void MarkProcessBlackUsed() override { Mark(3); }
  // Looks at the marks, not at the collected UIDs: a process ink added through AddInk alone does
  // not count here.
  bool16 AllProcessInksUsed() override {
    return std::all_of(std::begin(fProcessUsed), std::end(fProcessUsed), [](bool used) { return used; });
  }

  // The caller gets a reference of its own and must release it. GetSwatchList works in the same
  // way.
  IInkList* GetInkList() override {
    if (fInkList) fInkList->AddRef();
    return fInkList;
  }
  ISwatchList* GetSwatchList() override {
    if (fSwatchList) fSwatchList->AddRef();
    return fSwatchList;
  }
  int32 CountInks() override { return static_cast<int32>(fInks.size()); }
  // Outside the collected inks there is none.
  UID GetNthInk(int32 i) override {
    return i >= 0 && i < CountInks() ? fInks[static_cast<size_t>(i)] : kInvalidUID;
  }
  // Keeps both lists and the two flags; only what was collected is dropped.
  void Clear() override {
    std::fill(std::begin(fProcessUsed), std::end(fProcessUsed), false);
    fInks.clear();
  }
  bool16 GetFlagE() override { return fFlagE; }
  void SetFlagE(bool16 flag) override { fFlagE = flag ? kTrue : kFalse; }
  bool16 GetFlagF() override { return fFlagF; }
  void SetFlagF(bool16 flag) override { fFlagF = flag ? kTrue : kFalse; }
  void AddInk(const UID& ink) override {
    if (ink == kInvalidUID || std::find(fInks.begin(), fInks.end(), ink) != fInks.end()) return;
    fInks.push_back(ink);
  }

 private:
  static constexpr const char* kProcessNames[4] = {"Process Cyan", "Process Magenta", "Process Yellow",
                                                   "Process Black"};

  // Marks a colorant once and adds its ink if the target list has it. The mark is set even if the
  // ink is not found or there is no list; AddInk ignores the kInvalidUID of a failed search.
  void Mark(int32 colorant) {
    if (fProcessUsed[colorant]) return;
    if (fInkList) AddInk(fInkList->FindInkByName(RvString(kProcessNames[colorant], RvString::kNoTranslate)).GetUID());
    fProcessUsed[colorant] = true;
  }

  // A name other than the four process names marks nothing.
  void MarkProcessNamed(const RvString& name) {
    const std::string text = name.GetUTF8String();
    for (int32 i = 0; i < 4; ++i)
      if (text == kProcessNames[i]) return Mark(i);
  }

  // A spot ink output as process colors uses the process inks its color does.
  void ApplyProcessRule(IRvInkBossData* ink, const InkStandIn& standIn) {
    // Without this flag the ink is output as itself and uses no process inks.
    if (!ink->GetInkFlag3()) return;
    if (standIn.colorSpace == kCMYKColorSpace) {
      // Values are in the order of kProcessNames: {0.2, 0, 0, 0.5} marks cyan and black only.
      // Amounts up to 1e-8 count as zero.
      for (int32 i = 0; i < 4 && i < static_cast<int32>(standIn.values.size()); ++i)
        if (standIn.values[static_cast<size_t>(i)] > 1e-8) Mark(i);
      return;
    }
    if (AllProcessInksUsed()) return;
    // With no CMYK values to tell which colorants the color needs, all four are taken as used.
    for (int32 i = 0; i < 4; ++i) Mark(i);
  }

  // UIDs in the order they were first collected, without duplicates.
  Q7Vector<UID> fInks;
  // Both list pointers hold a counted reference, taken in SetLists and given back there or in the
  // destructor.
  IInkList* fInkList = nullptr;
  ISwatchList* fSwatchList = nullptr;
  bool fProcessUsed[4] = {false, false, false, false};
  bool16 fFlagE = kFalse;
  bool16 fFlagF = kFalse;
};

}  // namespace

// Pairs the two classes with the implementation IDs defined at the top of the namespace.
QUIRE_IMPLEMENTATION(ColorSwatchReferenceData, kColorSwatchReferenceDataImpl);
QUIRE_IMPLEMENTATION(InkResourceData, kInkResourceDataImpl);
