// The content side of swatch usage: the iterator over the page items and text runs that
// may use a swatch (from the reverse-reference index, directly or through a gradient
// whose stop it is), the usage provider that tells whether one of them does, and the
// reference handler with its command that re-points their paint when swatches go.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IInkUtils.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IListCmdData.h"
#include "vellora/IPaintState.h"
#include "vellora/IRIDXNotifierHandler.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ITextModel.h"
#include "vellora/ITextUIDAttr.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/IUsageIterator.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/SwatchReferenceIndex.h"

namespace {

// Finds, tests and re-points the paint that names a swatch, in page items, text runs and paint
// defaults. The iterator takes candidates from the reference index, and the usage provider judges
// such a candidate by its actual attributes. Both use the same item numbering, an object UID plus
// 0 or a run number counted from 1, so they must change together. On repair, the notification
// handler reads the replacement from the notification and processes a command that rewrites the
// attributes of one referrer.
constexpr ImplementationID kContentIteratorFactoryImpl{0xf0b72};
constexpr ImplementationID kUsageIteratorImpl{0xf0b73};
constexpr ImplementationID kPaintUsageProviderImpl{0xf0b74};
constexpr ImplementationID kPaintUsageServiceImpl{0xf0b75};
constexpr ImplementationID kPaintRIDXNotifierHandlerImpl{0xf0b76};
constexpr ImplementationID kRepointSwatchUsesCmdImpl{0xf0b77};
// Re-points the paint of the page items and stories of its item list: the swatches of
// its IListCmdData go to the swatch its ITargetUIDData names (kInvalidUID: the list's
// None swatch).
constexpr ClassID kRepointSwatchUsesCmdBoss{0xf9d16};

// A null database or an invalid UID gives a nil pointer, so callers need to test only the result.
// The cast is unchecked: iid has to be an interface that T describes.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// Whether objects of the class carry paint: page items with their own attributes, stories.
bool CarriesPaint(ClassID cls) {
  // Stories are named outright because their paint sits on text runs. Other classes are judged by
  // the registry alone, without instantiating an object.
  if (cls == kStoryBoss) return true;
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  return registry && registry->GetImplementationForInterface(cls, kItemAttributeListIID) != kInvalidImpl;
}

// A workspace's paint defaults: repaired when a swatch they name goes, not a use that keeps
// one (the default-swatch collector does that).
bool HoldsPaintDefaults(ClassID cls) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  return registry && registry->GetImplementationForInterface(cls, kPaintStateIID) != kInvalidImpl;
}

// The swatch an attribute names, kInvalidUID for one that names none.
UID SwatchOfAttribute(const AttributeBossList& list, int32 n) {
  // Object attributes and text attributes keep their UID behind different interfaces, so both are
  // tried. An attribute with neither gives kInvalidUID, like one that names no swatch.
  InterfacePtr<IUIDAttrData> item(static_cast<IUIDAttrData*>(list.QueryBossN(n, kUIDAttrDataIID)));
  if (item) return item->GetUID();
  InterfacePtr<ITextUIDAttr> text(static_cast<ITextUIDAttr*>(list.QueryBossN(n, kTextUIDAttrIID)));
  return text ? text->GetUID() : kInvalidUID;
}

// Whether the list names the swatch, itself or as a stop of a gradient it names.
bool ListUses(IDataBase* db, const AttributeBossList& list, UID swatch) {
  // Looks one gradient deep. Example: gradient 40 has the stops 10 and 11, so a list that names 40
  // uses 40, 10 and 11; a stop that is itself a gradient is compared but not opened.
  for (int32 n = 0; n < list.CountBossIDs(); ++n) {
    const UID named = SwatchOfAttribute(list, n);
    if (named == kInvalidUID) continue;
    if (named == swatch) return true;
    if (db->GetClass(named) != kGradientSwatchBoss) continue;
    InterfacePtr<IGradientData> gradient = At<IGradientData>(db, named);
    if (!gradient) continue;
    for (int16 s = 0; s < gradient->GetStopCount(); ++s)
      if (gradient->GetStopColor(s) == swatch) return true;
  }
  return false;
}

// --- the iterator ------------------------------------------------------------------------

class UsageIterator : public CRvUnknown<IUsageIterator> {
 public:
  using CRvUnknown::CRvUnknown;
  // Has to come before Start, which finds nothing without a database.
  void SetDataBase(IDataBase* db) { fDataBase = db; }

  // Collects all candidates at once, so Next only walks a finished list and later changes to the
  // document do not show in it. A second call starts over with the new swatch.
  void Start(int32, const UID& swatch) override {
    fItems.clear();
    fNext = 0;
    if (!fDataBase || !fDataBase->IsValidUID(swatch)) return;
    vlhost::SwatchReferenceIndex& index = vlhost::SwatchReferenceIndex::Of(fDataBase);
    // Shared by both passes, so an item that names the swatch and also a gradient containing it is
    // listed once.
    std::unordered_set<uint32> seen;
    UIDList gradients(fDataBase);
    auto take = [&](const std::vector<SwatchReferrer>& referrers) {
      for (const SwatchReferrer& ref : referrers) {
        // Gradients are noted before the test below, which skips classes without paint.
        if (ref.referrerClass == kGradientSwatchBoss && !gradients.Contains(ref.referrer)) gradients.Append(ref.referrer);
        if (!seen.insert(ref.referrer.Get()).second || !CarriesPaint(ref.referrerClass)) continue;
        Add(ref.referrer, ref.referrerClass);
      }
    };
    // The order matters: this pass fills the gradients the next one asks about. Gradients met in
    // the second pass are not followed further, which matches the depth of ListUses.
    take(index.Referrers(fDataBase, UIDList(fDataBase, swatch)));
    if (!gradients.IsEmpty()) take(index.Referrers(fDataBase, gradients));
  }

  // Returns 1 with an item and 0 at the end. A null item also gives 0 and does not advance.
  uint8 Next(UsageItem* item) override {
    if (!item || fNext >= fItems.size()) return 0;
    *item = fItems[fNext++];
    return 1;
  }

 private:
  void Add(UID uid, ClassID cls) {
    // Runs are numbered from 1 because 0 stands for the object itself. Example: page item 60 gives
    // {60, 0}, and story 50 with three runs gives {50, 1}, {50, 2} and {50, 3}. All runs are
    // listed, whether or not they name the swatch; a story without runs adds nothing.
    const auto first = static_cast<intptr_t>(uid.Get());
    if (cls != kStoryBoss) {
      fItems.push_back({first, 0});
      return;
    }
    InterfacePtr<ITextModel> model = At<ITextModel>(fDataBase, uid);
    const int32 runs = model ? model->CountRuns() : 0;
    for (int32 r = 0; r < runs; ++r) fItems.push_back({first, static_cast<intptr_t>(r) + 1});
  }

  IDataBase* fDataBase = nullptr;
  std::vector<UsageItem> fItems;
  size_t fNext = 0;
};

class ContentIteratorFactory : public CRvUnknown<IContentIteratorFactory> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetDataBase(IDataBase* db) override { fDataBase = db; }
  IUsageIterator* CreateIterator(int32 kind, int32 options) override {
    // Other kinds or options, or a missing database, give no iterator, so callers must expect
    // null.
    if (kind != 0 || options != 0 || !fDataBase) return nullptr;
    auto* iterator = ::CreateObject<IUsageIterator>(kUsageIteratorBoss);
    // The cast relies on kUsageIteratorBoss carrying UsageIterator as its IUsageIterator. Another
    // implementation registered there would make it invalid.
    if (iterator) static_cast<UsageIterator*>(iterator)->SetDataBase(fDataBase);
    return iterator;
  }

 private:
  IDataBase* fDataBase = nullptr;
};

// --- the usage provider ------------------------------------------------------------------

class PaintUsageProvider : public CRvUnknown<ISwatchUsageProvider> {
 public:
  using CRvUnknown::CRvUnknown;

  // Claims the item and text color attribute classes, for kind 2 only, the same kind FindUsage
  // answers.
  bool16 HandlesAttributeClass(int32 kind, const ClassID& cls) override {
    if (kind != 2) return kFalse;
    for (ClassID paint : kItemColorAttrBoss)
      if (cls == paint) return kTrue;
    for (ClassID paint : kTextColorAttrBoss)
      if (cls == paint) return kTrue;
    return kFalse;
  }

  // An item that is no page item or run of this database is not a use.
  int32 FindUsage(int32 kind, IDataBase* db, const UID& swatch, const SwatchUsageItem& item, IRvUnknown*) override {
    // The item holds a wider integer than a UID. Without the range test, 4294967297 would be cut
    // to 32 bits and taken for UID 1.
    if (kind != 2 || !db || item.first <= 0 || item.first > static_cast<intptr_t>(UINT32_MAX)) return 0;
    const UID uid(static_cast<uint32>(item.first));
    if (!db->IsValidUID(uid)) return 0;
    // 0 asks about the object's own attributes. 2 reports a use, which is the value
    // FoundByProviders compares with, and 0 reports none.
    if (item.second == 0) {
      InterfacePtr<IItemAttributeList> own = At<IItemAttributeList>(db, uid);
      return own && ListUses(db, own->GetAttributes(), swatch) ? 2 : 0;
    }
    // Only a story has runs; for another class the empty pointer leads to the 0 below.
    InterfacePtr<ITextModel> model = db->GetClass(uid) == kStoryBoss ? At<ITextModel>(db, uid) : InterfacePtr<ITextModel>();
    // Undoes the offset of the iterator: 1 is run 0. A negative number stays negative and is
    // refused by the range test, as is a run past the end.
    const intptr_t run = item.second - 1;
    if (!model || run < 0 || run >= model->CountRuns()) return 0;
    return ListUses(db, model->GetRunAttributes(static_cast<int32>(run)), swatch) ? 2 : 0;
  }
};

// Enters its class under the service the swatch usage utilities walk when they look for usage
// providers.
class PaintUsageService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kSwatchUsageService; }
};

// --- re-pointing -------------------------------------------------------------------------

// The attribute with its swatch changed, or nil when it names none of `from`.
InterfacePtr<IRvUnknown> Repointed(const AttributeBossList& list, int32 n, const UIDList& from, UID to) {
  // Changes a duplicate, so the attribute in the list keeps its old swatch until the caller
  // applies the copy. An attribute naming a swatch outside `from` comes back as nil and is left
  // alone.
  const UID named = SwatchOfAttribute(list, n);
  if (named == kInvalidUID || !from.Contains(named)) return {};
  InterfacePtr<IRvUnknown> attr(list.QueryBossN(n, kRvUnknownIID));
  InterfacePtr<IRvUnknown> copy(attr ? AttributeBossUtilities::AttrDuplicate(attr.get(), kRvUnknownIID) : nullptr);
  InterfacePtr<IUIDAttrData> value(copy, kUIDAttrDataIID);
  if (!value) value = InterfacePtr<IUIDAttrData>(copy, kTextUIDAttrIID);
  if (!value) return {};
  value->SetUID(to);
  return copy;
}

// Needs its item list, swatch list and target set before it is processed. One run can cover items,
// stories and paint defaults together.
class RepointSwatchUsesCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Replace Swatch Uses", RvString::kNoTranslate); }
  void SetUpTarget() override {
    // An item list without a database sets no target here, and Do then fails on the same
    // condition.
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<IListCmdData> swatches(fBoss, kListCmdDataIID);
    InterfacePtr<ITargetUIDData> target(fBoss, kTargetUIDDataIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!db || !swatches || !swatches->GetList() || !target) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UIDList& from = *swatches->GetList();
    // Resolved once, so all items get the same replacement. The None swatch is looked up only when
    // no target was named.
    const UID to = target->GetUID() != kInvalidUID ? target->GetUID() : NoneOf(db);
    // With nothing to point at, the uses would dangle.
    if (to == kInvalidUID || !db->IsValidUID(to)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (UID item : items) {
      // An item that has gone is skipped rather than treated as a failure, so the others are still
      // re-pointed.
      if (!db->IsValidUID(item)) continue;
      if (db->GetClass(item) == kStoryBoss)
        RepointStory(db, item, from, to);
      else if (HoldsPaintDefaults(db->GetClass(item)))
        RepointDefaults(db, item, from, to);
      else
        RepointItem(db, item, from, to);
    }
  }

 private:
  // Reaches the swatch list through the object that carries the ink list. A missing link gives
  // kInvalidUID, on which Do fails before anything has changed.
  static UID NoneOf(IDataBase* db) {
    Utils<IInkUtils> inks;
    InterfacePtr<IInkList> owner(inks ? inks->QueryInkList(db) : nullptr);
    InterfacePtr<ISwatchList> list(owner, kSwatchListIID);
    return list ? list->GetNoneSwatchUID() : kInvalidUID;
  }

  static void RepointItem(IDataBase* db, UID item, const UIDList& from, UID to) {
    InterfacePtr<IItemAttributeList> own = At<IItemAttributeList>(db, item);
    if (!own) return;
    // A copy on purpose: ApplyAttribute changes the item's own list while the loop goes through
    // this one by index.
    const AttributeBossList attributes = own->GetAttributes();
    for (int32 n = 0; n < attributes.CountBossIDs(); ++n)
      if (InterfacePtr<IRvUnknown> changed = Repointed(attributes, n, from, to)) own->ApplyAttribute(changed.get());
  }

  static void RepointDefaults(IDataBase* db, UID owner, const UIDList& from, UID to) {
    InterfacePtr<IPaintState> state = At<IPaintState>(db, owner);
    if (!state) return;
    // Read by reference, so the changes are collected apart and applied after the loop in one
    // call. With no match, nothing is applied.
    const AttributeBossList& defaults = state->GetDefaultAttributes();
    AttributeBossList changed;
    for (int32 n = 0; n < defaults.CountBossIDs(); ++n)
      if (InterfacePtr<IRvUnknown> one = Repointed(defaults, n, from, to))
        changed.ApplyAttribute(one.get(), defaults.GetClassN(n));
    if (changed.CountBossIDs() > 0) state->ApplyDefaults(changed);
  }

  static void RepointStory(IDataBase* db, UID story, const UIDList& from, UID to) {
    InterfacePtr<ITextModel> model = At<ITextModel>(db, story);
    if (!model) return;
    // Runs merge as they change: collect the ranges first.
    struct Change {
      int32 start, length;
      AttributeBossList list;
    };
    std::vector<Change> changes;
    // Text position of the current run, the sum of the lengths before it. Example: runs of 5, 3
    // and 4 characters start at 0, 5 and 8.
    int32 start = 0;
    for (int32 r = 0; r < model->CountRuns(); ++r) {
      const AttributeBossList& attributes = model->GetRunAttributes(r);
      Change change{start, model->GetRunLength(r), {}};
      for (int32 n = 0; n < attributes.CountBossIDs(); ++n)
        if (InterfacePtr<IRvUnknown> changed = Repointed(attributes, n, from, to))
          change.list.ApplyAttribute(changed.get(), attributes.GetClassN(n));
      // Added for unchanged runs as well, or all later ranges would be shifted.
      start += change.length;
      if (change.list.CountBossIDs() > 0) changes.push_back(std::move(change));
    }
    // Text positions stay right while runs merge, since only attributes change and no text is
    // added or removed; run indexes would not.
    for (const Change& change : changes) model->ApplyAttributes(change.start, change.length, change.list);
  }
};

// Page items and stories that name a swatch going or replaced re-point their paint in the
// repair phase; in the keep phase the index's word stands.
class PaintRIDXNotifierHandler : public CRvUnknown<IRIDXNotifierHandler> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 HandleNotification(int32 phase, IDataBase* db, const UID& referenced, const RIDXReferrer& referrer,
                           IRvUnknown* notification) override {
    // Answered without reading any attribute, so a referrer this handler is asked about counts as
    // a use in IsSwatchInUse.
    if (phase == kRIDXKeepPhase) return kRIDXStillRefers;
    return phase == kRIDXRepairPhase ? Repair(db, UIDList(db, referenced), referrer, notification) : 1;
  }
  int32 HandleNotificationEx(int32 phase, IDataBase* db, const UIDList& referenced, const RIDXReferrer& referrer,
                             IRvUnknown* notification) override {
    // Repairs the whole list with one command, where the plain form above runs one for a single
    // swatch.
    return phase == kRIDXRepairPhase ? Repair(db, referenced, referrer, notification) : 1;
  }
  // Decides by class alone and before the object is touched. Holders of paint defaults are taken
  // in the repair phase; page items and stories in the keep phase too.
  bool16 WantsNotification(int32 phase, const ClassID& cls) override {
    if (phase == kRIDXRepairPhase && HoldsPaintDefaults(cls)) return kTrue;
    return (phase == kRIDXRepairPhase || phase == kRIDXKeepPhase) && CarriesPaint(cls) ? kTrue : kFalse;
  }
  bool16 QueryOption1() override { return kFalse; }
  bool16 QueryOption2() override { return kTrue; }

 private:
  // The notification's target reference names the replacement, the null reference none.
  static int32 Repair(IDataBase* db, const UIDList& referenced, const RIDXReferrer& referrer, IRvUnknown* notification) {
    // The 0 returned here does not tell whether anything was re-pointed. ReplaceSwatchListUses
    // ignores it and reads the global error code instead.
    if (!db || !notification || referenced.IsEmpty()) return 0;
    UIDRef replacement = UIDRef::gNull;
    // A notification without target data leaves the uses as they are. That differs from a null
    // target reference, which sends them to the None swatch.
    if (!TargetOf(notification, &replacement)) return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRepointSwatchUsesCmdBoss));
    InterfacePtr<IListCmdData> swatches(cmd, kListCmdDataIID);
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!cmd || !swatches || !target) return 0;
    // Hands a heap copy to the command's data, so the command does not depend on the caller's
    // list; nothing here frees it.
    swatches->SetList(new UIDList(referenced));
    // A UID means something only within its own database. A replacement from another one is
    // therefore passed as kInvalidUID, which the command resolves to the None swatch of this
    // database.
    target->SetRef(UIDRef(db, replacement.GetDataBase() == db ? replacement.GetUID() : kInvalidUID));
    // Only the one referrer is listed, so each repair call touches a single object.
    cmd->SetItemList(UIDList(db, referrer.fUID));
    CmdUtils::ProcessCommand(cmd.get());
    return 0;
  }

  // False means the notification carries no target data at all. True with a null reference is a
  // valid answer: the swatch goes without a replacement.
  static bool TargetOf(IRvUnknown* notification, UIDRef* out) {
    InterfacePtr<ISwatchesRIDXNotificationData> data(static_cast<ISwatchesRIDXNotificationData*>(
        notification->QueryInterface(kSwatchesRIDXNotificationDataIID)));
    if (!data) return false;
    *out = data->GetTargetRef();
    return true;
  }
};

}  // namespace

VL_HOST_IMPLEMENTATION(ContentIteratorFactory, kContentIteratorFactoryImpl);
VL_HOST_IMPLEMENTATION(UsageIterator, kUsageIteratorImpl);
VL_HOST_IMPLEMENTATION(PaintUsageProvider, kPaintUsageProviderImpl);
VL_HOST_IMPLEMENTATION(PaintUsageService, kPaintUsageServiceImpl);
VL_HOST_IMPLEMENTATION(PaintRIDXNotifierHandler, kPaintRIDXNotifierHandlerImpl);
VL_HOST_IMPLEMENTATION(RepointSwatchUsesCmd, kRepointSwatchUsesCmdImpl);
