// Which swatches of a document are used: one swatch through the usage utilities, or a
// part of the list split into used and unused by walking the content with the usage
// providers, then keeping what the used swatches depend on.
#include "swatchutils/SwatchUsageSplit.h"

#include <unordered_set>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IInkUtils.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IShadeData.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/IUsageIterator.h"
#include "vellora/ObjectModel.h"

namespace swatchutils {
namespace {

// Carries the scope to the usage providers as the mode of a notification object. The answer may be
// nil, and the callers hand it on as it is.
InterfacePtr<ISwatchesRIDXNotificationData> NewQuery(int32 scope) {
  InterfacePtr<ISwatchesRIDXNotificationData> query(
      ::CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
  if (query) query->SetMode(scope);
  return query;
}

// Picks the usage providers that handle at least one of the swatch attribute classes. Without a
// registry or without the paint utilities the answer is empty, and GetUsedAndUnusedSwatches then
// stops before it sorts any swatch.
std::vector<InterfacePtr<ISwatchUsageProvider>> KeptProviders() {
  std::vector<InterfacePtr<ISwatchUsageProvider>> kept;
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  if (!registry) return kept;
  std::vector<ClassID> classes;
  if (Utils<IPaintAttributeUtils> paint; paint) classes = paint->GetSwatchAttributeClasses();
  const int32 count = registry->GetServiceProviderCount(kSwatchUsageService);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kSwatchUsageService, n));
    InterfacePtr<ISwatchUsageProvider> usage(
        provider ? static_cast<ISwatchUsageProvider*>(provider->QueryInterface(kSwatchUsageProviderIID)) : nullptr);
    if (!usage) continue;
    for (ClassID cls : classes)
      if (usage->HandlesAttributeClass(2, cls)) {
        // The pointer is moved into the list, so the loop must end at once: another round would
        // call through the emptied pointer, and a provider handling two classes would be entered
        // twice.
        kept.push_back(std::move(usage));
        break;
      }
  }
  return kept;
}

// The unused list with a set beside it, so that a lookup does not walk the list; what is
// moved out is dropped from the list once, at the end.
class UnusedSet {
 public:
  // The set is a snapshot of the list, and the list is written again by the destructor. The list
  // must outlive this object and must not be changed by others in between.
  explicit UnusedSet(UIDList* unused) : fList(unused) {
    for (UID uid : *unused) fMembers.insert(uid.Get());
  }
  ~UnusedSet() {
    if (!fChanged) return;
    // Rebuilds the list in one pass and in its old order, instead of searching and closing a gap
    // for each swatch moved out. With the list 5, 8, 9 and 8 moved, 5 and 9 remain.
    UIDList kept(fList->GetDataBase());
    kept.Preallocate(fList->Length());
    for (UID uid : *fList)
      if (fMembers.count(uid.Get())) kept.Append(uid);
    *fList = std::move(kept);
  }
  // Appends the swatch to moved and takes it out when it is here.
  bool Move(UID uid, UIDList* moved) {
    // The erase is test and removal in one: a second call for the same UID answers false. The
    // walks below go deeper only on true, which ends them even if swatches refer to each other in
    // a circle.
    if (uid == kInvalidUID || fMembers.erase(uid.Get()) == 0) return false;
    fChanged = true;
    moved->Append(uid);
    return true;
  }

 private:
  UIDList* fList;
  std::unordered_set<uint32> fMembers;
  bool fChanged = false;
};

// Declared ahead because it and MoveComponents call each other.
void MarkColorDependenciesUsed(ISwatchUtils* utils, const UIDRef& swatch, UIDList* moved, UnusedSet& unused);

void MoveComponents(ISwatchUtils* utils, IDataBase* db, UID owner, UIDList* moved, UnusedSet& unused) {
  InterfacePtr<IComponentSwatchListData> components = Open<IComponentSwatchListData>(db, owner);
  const UIDList* list = components ? components->GetComponentSwatches() : nullptr;
  if (!list) return;
  // The loop runs over its own copy of the component list, since the recursion opens and moves
  // further swatches meanwhile.
  const UIDList entries = *list;
  for (UID component : entries)
    if (unused.Move(component, moved)) MarkColorDependenciesUsed(utils, UIDRef(db, component), moved, unused);
}

// Each swatch is visited once: only after it left the unused set.
void MarkColorDependenciesUsed(ISwatchUtils* utils, const UIDRef& swatch, UIDList* moved, UnusedSet& unused) {
  IDataBase* db = swatch.GetDataBase();
  UID base = kInvalidUID;
  const SwatchKind kind = utils->GetSwatchKind(swatch, &base);
  switch (kind) {
    case kTintSwatchKind:
    case kGroupedMixedInkSwatchKind: {
      // A base that is not in the unused set ends the walk here. For a tint T of base B with B
      // unused, B moves and the walk goes on from B.
      if (!unused.Move(base, moved)) return;
      // A mixed-ink group would fall to the default case of the switch above and keep nothing, so
      // its components are moved directly.
      if (utils->GetSwatchKind(UIDRef(db, base)) != kMixedInkGroupSwatchKind)
        MarkColorDependenciesUsed(utils, UIDRef(db, base), moved, unused);
      else
        MoveComponents(utils, db, base, moved, unused);
      return;
    }
    case kMixedInkSwatchKind:
      MoveComponents(utils, db, swatch.GetUID(), moved, unused);
      return;
    case kColorSwatchKind: {
      InterfacePtr<IInkData> inks = Open<IInkData>(swatch);
      // A spot color can depend on another swatch through its ink: when the first ink is an alias
      // of a second ink that is not a process ink, the swatch standing for that second ink must
      // stay.
      if (!inks || inks->GetColorModel() != kSpotColorModel) return;
      const UIDList list = inks->GetInkUIDs();
      if (list.IsEmpty()) return;
      InterfacePtr<IRvInkBossData> first = Open<IRvInkBossData>(db, list.First());
      const UID alias = first ? first->GetAliasInkUID() : kInvalidUID;
      InterfacePtr<IRvInkBossData> aliased = Open<IRvInkBossData>(db, alias);
      if (!aliased || aliased->IsProcessInk()) return;
      Utils<IInkUtils> inkUtils;
      if (!inkUtils) return;
      const UID standsFor = inkUtils->GetSwatchForInk(UIDRef(db, alias), nullptr).GetUID();
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
      // If the swatch found is the one this swatch already names as its alias, nothing is moved
      // for it.
      if (object && standsFor == object->GetSwatchAliasUID()) return;
      unused.Move(standsFor, moved);
      return;
    }
    default:
      return;
  }
}

// Walks the content for the swatch and asks the kept providers about each item.
bool FoundUsed(IUsageIterator* iterator, const std::vector<InterfacePtr<ISwatchUsageProvider>>& providers,
               IDataBase* db, UID swatch, IRvUnknown* query) {
  // Restarting for the given swatch lets one iterator serve the whole list, one swatch after the
  // other.
  iterator->Start(0, swatch);
  bool used = false;
  UsageItem item;
  while (iterator->Next(&item)) {
    for (const auto& provider : providers)
      if (provider->FindUsage(2, db, swatch, item, query) == 2) {
        used = true;
        break;
      }
    // Each step starts from an empty item, so that nothing from the last one carries over into the
    // next.
    item = UsageItem{};
  }
  return used;
}

}  // namespace

void MarkDependenciesUsed(ISwatchUtils* utils, UIDList* used, UIDList* unused) {
  IDataBase* db = used->GetDataBase();
  if (!db) return;
  UIDList moved(db);
  {
    // The block around this object matters: its end runs the destructor, which writes the
    // shortened unused list before the moved swatches are appended to used.
    UnusedSet remaining(unused);
    // Newly moved swatches need no round of their own here, as the recursion has followed their
    // dependencies already. With T in used, a tint of B, and B and X in unused, the result is T, B
    // in used and X in unused.
    const UIDList entries = *used;
    for (UID uid : entries) {
      const ClassID cls = db->GetClass(uid);
      if (cls == kColorBoss) {
        MarkColorDependenciesUsed(utils, UIDRef(db, uid), &moved, remaining);
      } else if (cls == kGradientSwatchBoss) {
        InterfacePtr<IGradientData> gradient = Open<IGradientData>(db, uid);
        const int16 stops = gradient ? gradient->GetStopCount() : 0;
        for (int16 s = 0; s < stops; ++s) {
          const UID stop = gradient->GetStopColor(s);
          if (remaining.Move(stop, &moved)) MarkColorDependenciesUsed(utils, UIDRef(db, stop), &moved, remaining);
        }
      } else if (cls == kShadeSwatchBoss) {
        InterfacePtr<IShadeData> shade = Open<IShadeData>(db, uid);
        if (!shade) continue;
        const UIDList plates = shade->GetPlateSwatches();
        for (UID plate : plates)
          if (remaining.Move(plate, &moved)) MarkColorDependenciesUsed(utils, UIDRef(db, plate), &moved, remaining);
      }
    }
  }
  for (UID uid : moved) used->Append(uid);
}

bool16 IsSwatchUsed(ISwatchUtils* utils, IDataBase* db, const UID& swatch, int32 scope) {
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  InterfacePtr<ISwatchesRIDXNotificationData> query = NewQuery(scope);
  // The reserved swatches count as used without any look at the content.
  if (list && (swatch == list->GetNoneSwatchUID() || swatch == list->GetPaperSwatchUID() ||
               swatch == list->GetBlackSwatchUID() || swatch == list->GetRegistrationSwatchUID()))
    return kTrue;
  Utils<ISwatchUsageUtils> usage;
  return usage && usage->IsSwatchInUse(db, swatch, query.get(), nullptr) ? kTrue : kFalse;
}

void GetUsedAndUnusedSwatches(ISwatchUtils* utils, IDataBase* db, UIDList* used, UIDList* unused, bool includeNamed,
                              bool includeUnnamed, int32 scope) {
  if (!db || !used || !unused) return;
  InterfacePtr<IConversionBracket> root(
      static_cast<IConversionBracket*>(db->Instantiate(db->GetRootUID(), kConversionBracketIID)));
  InterfacePtr<IContentIteratorFactory> factory(root ? root->QueryContentIteratorFactory() : nullptr);
  InterfacePtr<IUsageIterator> iterator(factory ? factory->CreateIterator(0, 0) : nullptr);
  if (!iterator) return;
  used->Clear();
  unused->Clear();
  used->SetDataBase(db);
  unused->SetDataBase(db);
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  InterfacePtr<ISwatchesRIDXNotificationData> query = NewQuery(scope);
  // Both lists have been cleared by now, so a database without a swatch list gives two empty lists
  // and not the old contents.
  if (!list) return;
  const int32 count = list->CountSwatches();
  // Named swatches come first in the list, unnamed ones after them. With 10 swatches of which 7
  // are named, the named part is 0 to 6 and the unnamed part 7 to 9; with neither part asked for,
  // the range stays empty.
  const int32 named = list->CountNamedSwatches();
  int32 from = 0, to = 0;
  if (includeNamed && includeUnnamed) {
    to = count;
  } else if (includeNamed) {
    to = named;
  } else if (includeUnnamed) {
    from = named;
    to = count;
  }
  const UID reserved[] = {list->GetNoneSwatchUID(), list->GetPaperSwatchUID(), list->GetBlackSwatchUID(),
                          list->GetRegistrationSwatchUID()};
  const auto providers = KeptProviders();
  // Without providers no swatch could be found used, and everything not reserved would be reported
  // as unused. Both lists are left empty instead.
  if (providers.empty()) return;
  for (int32 i = from; i < to; ++i) {
    const UID swatch = list->GetNthSwatch(i).GetUID();
    bool isReserved = false;
    for (UID r : reserved) isReserved = isReserved || (r != kInvalidUID && r == swatch);
    if (isReserved || FoundUsed(iterator.get(), providers, db, swatch, query.get())) {
      used->Append(swatch);
      continue;
    }
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
    // An unreserved color of this type for which no use was found goes into neither list, so it is
    // not offered as unused.
    if (overrides && overrides->GetColorType() == kProcessInkColorType) continue;
    unused->Append(swatch);
  }
  // Unnamed gradients and shades are not part of the answer when just the named part is asked for,
  // yet a used one needs its named colors. They are searched here so that those colors leave the
  // unused list.
  if (includeNamed && !includeUnnamed) {
    UIDList unnamedUsed(db);
    for (int32 i = named; i < count; ++i) {
      const UID swatch = list->GetNthSwatch(i).GetUID();
      const ClassID cls = db->GetClass(swatch);
      if (cls != kGradientSwatchBoss && cls != kShadeSwatchBoss) continue;
      if (FoundUsed(iterator.get(), providers, db, swatch, query.get())) unnamedUsed.Append(swatch);
    }
    if (!unnamedUsed.IsEmpty()) {
      // MarkDependenciesUsed appends behind the existing entries, so what stands from n on is what
      // it moved. Only that part goes into used; the unnamed swatches themselves stay out.
      const int32 n = unnamedUsed.Length();
      MarkDependenciesUsed(utils, &unnamedUsed, unused);
      for (int32 i = n; i < unnamedUsed.Length(); ++i) used->Append(unnamedUsed[i]);
    }
  }
  // An unnamed used tint keeps its unnamed base as well: the trim before a save asks for
  // the unnamed part alone and deletes what is left unused.
  if (includeNamed || includeUnnamed) MarkDependenciesUsed(utils, used, unused);
}

}  // namespace swatchutils
