// Making swatches from rendering objects: the class's render-object service makes the
// swatch, the list takes it, all in one "New Swatch" step; tints, the six value creators,
// spot swatch objects and locking build on that.
#include "swatchutils/SwatchCreation.h"

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IRenderObjectService.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/SwatchObjects.h"
#include "swatchutils/TintIndex.h"
#include "vellora/CmdUtils.h"
#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"

namespace swatchutils {
namespace {

constexpr RvIID kWorkspaceIID{0x2201};
constexpr RvIID kAddSwatchesListedIID{0x1f0c};
// SetLockState writes this value and SetSwatchLockedCmd compares against it, so a swatch created
// locked counts as unchanged when it is locked again. Both must keep using the same number.
constexpr int32 kLockedEditInfo = 29;

// Strict on both sides: 50 and 50.1 differ, while 50 and a value less than 1e-8 away count as the
// same tint. Tints are compared through this and not by ==, so that rounding does not produce a
// second swatch of one tint.
bool Near(RvReal a, RvReal b) { return a - b < 1e-8 && b - a < 1e-8; }

// The last provider in registry order that serves the class.
InterfacePtr<IRenderObjectService> QueryServiceOf(const ClassID& cls) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IServiceRegistry> registry(session, kServiceRegistryIID);
  InterfacePtr<IRenderObjectService> kept;
  if (!registry) return kept;
  const int32 count = registry->GetServiceProviderCount(kRenderObjectService);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRenderObjectService, i));
    InterfacePtr<IRenderObjectService> service(provider, kRenderObjectServiceIID);
    // There is no break here, so a provider registered later replaces an earlier one for the same
    // class. Stopping at the first match would change which service makes the swatches.
    if (service && service->GetRenderingClass() == cls) kept = service;
  }
  return kept;
}

// The workspace object of the document whose database holds owner; nil otherwise.
InterfacePtr<IRvUnknown> DocumentWorkspaceOf(IRvUnknown* owner) {
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  // The root object of the database is asked for its document interface. When it has none the
  // result is nil, which CreateSpotSwatchObject takes as the sign to use the owner itself.
  InterfacePtr<IDocument> document = Open<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, kDocumentIID);
  if (!document) return InterfacePtr<IRvUnknown>();
  const UIDRef workspace = document->GetDocWorkSpace();
  return Open<IRvUnknown>(workspace.GetDataBase(), workspace.GetUID(), kWorkspaceIID);
}

// Writes straight into the object, without a command, so it suits an in-memory object that is not
// yet a swatch. An existing swatch is locked through SetSwatchLockedCmd. Unlocking resets the edit
// info to 0, whatever it was before.
void SetLockState(IRenderingObject* object, bool16 lock) {
  object->SetCanDelete(lock ? kFalse : kTrue);
  object->SetSpecialEditInfo(lock ? kLockedEditInfo : 0);
}

// The new swatch becomes the swatch of the database's default paint for the active
// target, through the make-default command, so that it undoes with the sequence.
void MakeDefaultSwatch(IDataBase* db, const UID& swatch) {
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IPaintState> state(paint ? paint->QueryPaintState(db, kPaintStateIID) : nullptr);
  if (!state) return;
  const int32 target = state->GetActivePaintTarget();
  // The target indexes kItemColorAttrBoss just below, so a value outside 0 to kPaintTargetCount -
  // 1 must end here. The swatch then still exists but does not become the default.
  if (target < 0 || target >= kPaintTargetCount) return;
  InterfacePtr<IUIDAttrData> color(CreateObject<IUIDAttrData>(kItemColorAttrBoss[target], kUIDAttrDataIID));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMakeDefaultAttributesCmdBoss));
  InterfacePtr<ITargetUIDData> owner(cmd, kTargetUIDDataIID);
  InterfacePtr<IItemAttributeList> attributes(cmd, kItemAttributeListIID);
  if (!color || !owner || !attributes) return;
  color->SetUID(swatch);
  attributes->ApplyAttribute(color.get());
  owner->Set(state.get());
  CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

IRenderingObject* CreateRenderingObjectOfClass(const ClassID& cls, const IRenderingObject* source) {
  InterfacePtr<IRenderObjectService> service = QueryServiceOf(cls);
  return service ? service->NewRenderingObject(source) : nullptr;
}

UID CreateSwatchBoss(const ClassID& cls, IDataBase* db, IRenderingObject* object, int32 option) {
  InterfacePtr<IRenderObjectService> service = QueryServiceOf(cls);
  if (!service || !object) return kInvalidUID;
  // Both conditions must hold. CreateColorSwatch with a null name gives an invisible, nameless
  // object, which takes the unnamed route; MakeTint gives a nameless but visible one, which goes
  // through CreateSwatch.
  const bool unnamed = !object->GetVisibility() && object->GetSwatchName().IsNull();
  const UID made = unnamed ? service->CreateUnnamedSwatch(db, object) : service->CreateSwatch(db, object);
  if (made == kInvalidUID) return made;
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  // A service may already have listed what it made. The index test keeps the swatch from being
  // added a second time.
  if (list && list->IndexOf(made) < 0) {
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddSwatchesCmdBoss));
    InterfacePtr<ITargetUIDData> target(add, kTargetUIDDataIID);
    InterfacePtr<IBooleanCmdData> listed(add, kAddSwatchesListedIID);
    if (add && target) {
      target->Set(list.get());
      add->SetItemList(UIDList(db, made));
      // Bit 0 of option turns the flag off: option 0 sets kTrue, option 1 sets kFalse. The other
      // bits are not looked at here.
      if (listed) listed->Set((option & 1) ? kFalse : kTrue);
      CmdUtils::ProcessCommand(add.get());
    }
  }
  return made;
}

// The creation, the listing and the optional default all run between the begin and the end of one
// sequence, so they undo together. An object without a rendering interface still opens and closes
// the sequence, and the answer is kInvalidUID.
UID CreateSwatch(const ClassID& cls, IRvUnknown* object, IDataBase* db, bool16 makeDefault, int32 option) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("New Swatch", RvString::kTranslateDuringCall));
  InterfacePtr<IRenderingObject> render(object, kRenderingObjectIID);
  const UID made = render ? CreateSwatchBoss(cls, db, render.get(), option) : kInvalidUID;
  if (made != kInvalidUID && makeDefault) MakeDefaultSwatch(db, made);
  CmdUtils::EndCommandSequence(sequence);
  // A failed step rolls the sequence back: the swatch it made is gone.
  return ErrorUtils::RvGetGlobalErrorCode() == kSuccess ? made : kInvalidUID;
}

UID CreateSwatchForOwner(ISwatchUtils* self, const ClassID& cls, IRvUnknown* object, IRvUnknown* owner,
                         bool16 makeDefault, int32 option) {
  // The call goes through the interface and not to the free function above. A nil owner is passed
  // on as a nil database.
  return self->CreateSwatch(cls, object, owner ? ::GetDataBase(owner) : nullptr, makeDefault, option);
}

UID CreateColorSwatch(ISwatchUtils* self, IRvUnknown* owner, const RvString& name, int32 colorSpace,
                      const Q7Vector<RvReal>& values, int32 model) {
  InterfacePtr<IRenderingObject> object(CreateRenderingObjectOfClass(kColorBoss, nullptr));
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IInkData> inks(object, kInkDataIID);
  if (!object || !color || !inks) return kInvalidUID;
  object->SetSwatchName(name);
  // Visibility follows the name, because CreateSwatchBoss reads the two together to choose between
  // a named and an unnamed swatch.
  object->SetVisibility(name.IsNull() ? kFalse : kTrue);
  color->SetColorData(colorSpace, values);
  inks->SetColorModel(model);
  return self->CreateSwatchForOwner(kColorBoss, object.get(), owner, kFalse, 0);
}

namespace {

// The base a listed swatch is a tint of (itself when it has none) and its own tint (-1
// without overrides); false for what is no rendering object.
bool ReadTint(IDataBase* db, UID swatch, UID* base, RvReal* own) {
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, swatch);
  // On false neither output has been written, so callers must skip the swatch and not read base or
  // own.
  if (!object) return false;
  *base = swatch;
  // The base is looked up for the color class alone; a swatch of another class counts as its own
  // base. For a 50 % tint of swatch 12 this gives base 12 and own 50.
  if (object->GetRenderingClass() == kColorBoss) {
    InterfacePtr<IPersistUIDData> data = Open<IPersistUIDData>(db, swatch, kBaseUIDDataIID);
    if (data && data->GetUID() != kInvalidUID) *base = data->GetUID();
  }
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
  *own = overrides ? overrides->GetTint() : RvReal(-1);
  return true;
}

// Whether a swatch of base with its own tint is base at tint. At 100 % only the color
// itself or a 100 % tint is that color; other tints are not.
bool IsTintOf(UID swatch, RvReal own, UID base, RvReal tint) {
  // The caller must already have matched the base, since this compares just the tint. With base
  // 12, a request for 100 accepts swatch 12 itself, even though its own tint may read -1, and also
  // a tint stored as 100. A request for 40 accepts nothing but an own tint of 40.
  return Near(tint, 100) ? swatch == base || Near(own, 100) : Near(own, tint);
}

// The root a tint of color is made of; kInvalidUID when color is no color.
UID TintRoot(const UIDRef& color) {
  InterfacePtr<IColorData> data = Open<IColorData>(color);
  if (!color.GetDataBase() || !data) return kInvalidUID;
  InterfacePtr<IPersistUIDData> base = Open<IPersistUIDData>(color, kBaseUIDDataIID);
  // A tint of a tint is made from the underlying color: if swatch 7 is a 50 % tint of 3, asking
  // for 20 % of 7 gives 20 % of 3, not 20 % of the 50 % tint. One step is taken, so a base must
  // not itself be a tint.
  return base && base->GetUID() != kInvalidUID ? base->GetUID() : color.GetUID();
}

// A new tint of root, which the list holds none of.
UID MakeTint(ISwatchUtils* self, IDataBase* db, UID root, RvReal tint) {
  // At full strength, or without a tint, the color is the root itself: a new swatch of
  // it would be a plain color of the fresh object's values.
  if (Near(tint, 100) || IsNoTint(tint)) return root;
  InterfacePtr<IRenderingObject> object(CreateRenderingObjectOfClass(kColorBoss, nullptr));
  InterfacePtr<IColorOverrides> overrides(object, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> madeBase(object, kBaseUIDDataIID);
  if (!object || !overrides || !madeBase) return kInvalidUID;
  // Visible although it has no name, which keeps CreateSwatchBoss from taking the unnamed route.
  object->SetVisibility(kTrue);
  overrides->SetTint(tint);
  madeBase->SetUID(root);
  return self->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
}

}  // namespace

// Searches the owner's list, or the active one when the owner has none. An OpenTints for that list
// answers from its index; otherwise the named swatches are scanned in list order. Both ways return
// the first match, and out may be nil and stays untouched when nothing is found.
bool16 FindTintSwatch(ISwatchUtils* self, const UID& base, const RvReal& tint, IRvUnknown* listOwner, UIDRef* out) {
  InterfacePtr<ISwatchList> list(listOwner ? static_cast<ISwatchList*>(listOwner->QueryInterface(kSwatchListIID))
                                           : nullptr);
  if (!list) list = InterfacePtr<ISwatchList>(self->QueryActiveSwatchList(nullptr));
  if (!list) return kFalse;
  if (OpenTints* open = OpenTints::For(list.get())) {
    UID found = kInvalidUID;
    if (open->Find(base, tint, &found)) {
      // The index covers the whole list, so its "none" is final and the scan below is skipped. The
      // scan runs when there is no open index or when its Find declines to answer.
      if (found == kInvalidUID) return kFalse;
      if (out) *out = UIDRef(::GetDataBase(list.get()), found);
      return kTrue;
    }
  }
  const int32 count = list->CountNamedSwatches();
  for (int32 i = 0; i < count; ++i) {
    const UIDRef swatch = list->GetNthNamedSwatch(i);
    UID candidate;
    RvReal own;
    if (!ReadTint(swatch.GetDataBase(), swatch.GetUID(), &candidate, &own)) continue;
    if (candidate != base || !IsTintOf(swatch.GetUID(), own, base, tint)) continue;
    if (out) *out = swatch;
    return kTrue;
  }
  return kFalse;
}

UID GetOrCreateTintSwatch(ISwatchUtils* self, const UIDRef& color, const RvReal& tint) {
  const UID root = TintRoot(color);
  if (root == kInvalidUID) return kInvalidUID;
  IDataBase* db = color.GetDataBase();
  InterfacePtr<ISwatchList> list(self->QuerySwatchList(db));
  UIDRef found;
  // Searching first keeps repeated calls from piling up equal tints. Without a list, or without a
  // match, MakeTint decides between a new swatch and the root itself.
  if (list && self->FindTintSwatch(root, tint, list.get(), &found)) return found.GetUID();
  return MakeTint(self, db, root, tint);
}

TintIndex::TintIndex(ISwatchList* list) : fList(list), fDataBase(list ? ::GetDataBase(list) : nullptr) {
  const int32 count = list ? list->CountNamedSwatches() : 0;
  for (int32 i = 0; i < count; ++i) {
    const UIDRef swatch = list->GetNthNamedSwatch(i);
    // ReadTint needs a database, so when the list gave none the first swatch's database is taken
    // before that swatch is added.
    if (!fDataBase) fDataBase = swatch.GetDataBase();
    Add(swatch.GetUID());
  }
}

void TintIndex::Insert(UID swatch, int32 at) {
  UID base;
  RvReal own;
  if (!ReadTint(fDataBase, swatch, &base, &own)) return;
  // In list order, so that the first of equal tints stays the one found.
  std::vector<Entry>& entries = fByBase[base.Get()];
  // Entries are kept by their position in the list. With entries now at positions 2, 6 and 9 and a
  // new swatch at 5, the loop stops at 6 and the new one goes between 2 and 6.
  auto place = entries.begin();
  while (place != entries.end() && fList->IndexOf(place->swatch) < at) ++place;
  entries.insert(place, {swatch, own});
}

void TintIndex::Add(UID swatch) {
  UID base;
  RvReal own;
  // Appending keeps list order as long as swatches arrive in that order, as they do from the
  // constructor. A swatch listed in the middle belongs to Insert.
  if (ReadTint(fDataBase, swatch, &base, &own)) fByBase[base.Get()].push_back({swatch, own});
}

UID TintIndex::Find(UID base, RvReal tint) const {
  const auto found = fByBase.find(base.Get());
  if (found == fByBase.end()) return kInvalidUID;
  // With entries {12, -1} and {30, 50} under base 12, a search for 50 returns 30 and a search for
  // 100 returns 12 itself.
  for (const Entry& entry : found->second)
    if (IsTintOf(entry.swatch, entry.tint, base, tint)) return entry.swatch;
  return kInvalidUID;
}

namespace {
// The innermost OpenTints of this thread; each knows the one it was opened within.
thread_local OpenTints* tOpenTints = nullptr;
}  // namespace

// Each object pushes itself on a per-thread chain and the destructor puts the previous one back.
// They must therefore be destroyed in reverse order of creation, on the thread that made them, as
// scoped locals are.
OpenTints::OpenTints(ISwatchList* list) : fList(list), fOuter(tOpenTints) { tOpenTints = this; }

OpenTints::~OpenTints() { tOpenTints = fOuter; }

OpenTints* OpenTints::For(ISwatchList* list) {
  if (!list) return nullptr;
  for (OpenTints* open = tOpenTints; open; open = open->fOuter)
    if (open->fList == list) return open;
  return nullptr;
}

bool OpenTints::Find(UID base, RvReal tint, UID* out) {
  const uint64 changes = fList->GetChangeCount();
  // A change count of 0 gives no way to tell whether the index is stale, so the question is handed
  // back unanswered and the caller scans the list.
  if (changes == 0) return false;
  const int32 named = fList->CountNamedSwatches();
  // The index is built at first use and again whenever either number has moved. Between changes,
  // repeated searches share one reading of the list.
  if (!fIndex || changes != fChangeCount || named != fNamed) {
    fIndex = std::make_unique<TintIndex>(fList);
    fChangeCount = changes;
    fNamed = named;
  }
  *out = fIndex->Find(base, tint);
  return true;
}

// Tells the index about one swatch just added, so that the next Find need not read the whole list
// again. Without an index there is nothing to update, since Find builds it when needed.
void OpenTints::Listed(UID swatch) {
  if (!fIndex) return;
  const uint64 changes = fList->GetChangeCount();
  const int32 named = fList->CountNamedSwatches();
  // Anything but the one change that listed the swatch among the named ones: read the list
  // again at next use.
  const int32 at = fList->IndexOf(swatch);
  // With a stored count of 8 and 20 named swatches, the update is accepted only at count 9 with 21
  // named and the swatch at a position from 0 to 20. Otherwise something else changed as well, and
  // the index is dropped.
  if (changes == 0 || changes != fChangeCount + 1 || named != fNamed + 1 || at < 0 || at >= named) {
    fIndex.reset();
    return;
  }
  fIndex->Insert(swatch, at);
  fChangeCount = changes;
  fNamed = named;
}

UID TintIndex::GetOrCreateTint(ISwatchUtils* utils, const UIDRef& color, RvReal tint) {
  InterfacePtr<ISwatchList> own(utils->QuerySwatchList(color.GetDataBase()));
  // The index speaks for one list in one database. A color from elsewhere takes the ordinary
  // route, which searches that color's own list.
  if (!fList || own.get() != fList || (fDataBase && fDataBase != color.GetDataBase()))
    return utils->GetOrCreateTintSwatch(color, tint);
  const UID root = TintRoot(color);
  if (root == kInvalidUID) return kInvalidUID;
  if (const auto found = fByBase.find(root.Get()); found != fByBase.end())
    for (const Entry& entry : found->second)
      // Found: the first listed answers, as the list's own search finds it.
      if (IsTintOf(entry.swatch, entry.tint, root, tint)) return utils->GetOrCreateTintSwatch(color, tint);
  // Goes straight to MakeTint and so skips the list search. This relies on the index holding the
  // named tints of the root; one added behind its back would be made a second time.
  const UID made = MakeTint(utils, color.GetDataBase(), root, tint);
  // MakeTint returns the root for 100 % or no tint. No swatch was made then, and adding it would
  // enter the root twice.
  if (made != kInvalidUID && made != root) {
    if (!fDataBase) fDataBase = color.GetDataBase();
    // Only a named swatch is found by FindTintSwatch.
    const int32 at = fList->IndexOf(made);
    if (at >= 0 && at < fList->CountNamedSwatches()) Add(made);
  }
  return made;
}

UID CreateSpotSwatchObject(ISwatchUtils* self, IRvUnknown* owner, const RvString& name, int32 colorSpace,
                           const Q7Vector<RvReal>& values, const int32& model, bool16 lock) {
  InterfacePtr<IRvUnknown> workspace = DocumentWorkspaceOf(owner);
  // A list outside a document (the application's) is its own owner.
  IRvUnknown* creationOwner = workspace ? workspace.get() : owner;
  InterfacePtr<IRenderingObject> object(CreateObject<IRenderingObject>(kColorBoss, kRenderingObjectIID));
  InterfacePtr<IInkData> inks(object, kInkDataIID);
  InterfacePtr<IColorData> color(object, kColorDataIID);
  if (!object || !inks || !color || !creationOwner) {
    // An error code set earlier is kept, because it says more about the cause than the general
    // failure.
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kInvalidUID;
  }
  object->SetVisibility(kTrue);
  if (!name.IsNull()) {
    // The name is marked on a copy, since the caller's string is const. Marked untranslatable, it
    // is kept as the user's text and not treated as a key.
    RvString own(name);
    own.SetTranslatable(kFalse);
    object->SetSwatchName(own);
  }
  // The lock goes onto the in-memory object before the swatch is made from it, so no second
  // command is needed for a locked swatch.
  SetLockState(object.get(), lock);
  inks->SetColorModel(model);
  color->SetColorData(colorSpace, values);
  return self->CreateSwatchForOwner(kColorBoss, object.get(), creationOwner, kFalse, 0);
}

ErrorCode SetSwatchLockedCmd(IRvUnknown* owner, const UID& swatch, bool16 lock) {
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  InterfacePtr<IRenderingObject> current = Open<IRenderingObject>(db, swatch);
  if (!current) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
  if (!cmd || !target || !data) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  target->Set(owner);
  data->SetCanEdit(kTrue);
  const bool16 canDelete = lock ? kFalse : kTrue;
  const int32 editInfo = lock ? kLockedEditInfo : 0;
  bool change = false;
  // Both sides are reduced to true or false first, so two different nonzero bool16 values do not
  // count as a change.
  if ((current->GetCanDelete() != kFalse) != (canDelete != kFalse)) {
    data->SetCanDelete(canDelete);
    change = true;
  }
  if (current->GetSpecialEditInfo() != editInfo) {
    data->SetSpecialEditInfo(editInfo);
    change = true;
  }
  // Nothing differs, so the prepared command is dropped unprocessed and no undo step appears. A
  // swatch that cannot be deleted but has edit info 0 does not end here when it is locked: its
  // edit info still has to change.
  if (!change) return kSuccess;
  cmd->SetItemList(UIDList(db, swatch));
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace swatchutils
