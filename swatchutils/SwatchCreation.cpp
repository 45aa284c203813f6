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
constexpr int32 kLockedEditInfo = 29;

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
    if (service && service->GetRenderingClass() == cls) kept = service;
  }
  return kept;
}

// The workspace object of the document whose database holds owner; nil otherwise.
InterfacePtr<IRvUnknown> DocumentWorkspaceOf(IRvUnknown* owner) {
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  InterfacePtr<IDocument> document = Open<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, kDocumentIID);
  if (!document) return InterfacePtr<IRvUnknown>();
  const UIDRef workspace = document->GetDocWorkSpace();
  return Open<IRvUnknown>(workspace.GetDataBase(), workspace.GetUID(), kWorkspaceIID);
}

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
  const bool unnamed = !object->GetVisibility() && object->GetSwatchName().IsNull();
  const UID made = unnamed ? service->CreateUnnamedSwatch(db, object) : service->CreateSwatch(db, object);
  if (made == kInvalidUID) return made;
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  if (list && list->IndexOf(made) < 0) {
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddSwatchesCmdBoss));
    InterfacePtr<ITargetUIDData> target(add, kTargetUIDDataIID);
    InterfacePtr<IBooleanCmdData> listed(add, kAddSwatchesListedIID);
    if (add && target) {
      target->Set(list.get());
      add->SetItemList(UIDList(db, made));
      if (listed) listed->Set((option & 1) ? kFalse : kTrue);
      CmdUtils::ProcessCommand(add.get());
    }
  }
  return made;
}

UID CreateSwatch(const ClassID& cls, IRvUnknown* object, IDataBase* db, bool16 makeDefault, int32 option) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("New Swatch", RvString::kTranslateDuringCall));
  InterfacePtr<IRenderingObject> render(object, kRenderingObjectIID);
  const UID made = render ? CreateSwatchBoss(cls, db, render.get(), option) : kInvalidUID;
  if (made != kInvalidUID && makeDefault) MakeDefaultSwatch(db, made);
  CmdUtils::EndCommandSequence(sequence);
  return made;
}

UID CreateSwatchForOwner(ISwatchUtils* self, const ClassID& cls, IRvUnknown* object, IRvUnknown* owner,
                         bool16 makeDefault, int32 option) {
  return self->CreateSwatch(cls, object, owner ? ::GetDataBase(owner) : nullptr, makeDefault, option);
}

UID CreateColorSwatch(ISwatchUtils* self, IRvUnknown* owner, const RvString& name, int32 colorSpace,
                      const Q7Vector<RvReal>& values, int32 model) {
  InterfacePtr<IRenderingObject> object(CreateRenderingObjectOfClass(kColorBoss, nullptr));
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IInkData> inks(object, kInkDataIID);
  if (!object || !color || !inks) return kInvalidUID;
  object->SetSwatchName(name);
  object->SetVisibility(name.IsNull() ? kFalse : kTrue);
  color->SetColorData(colorSpace, values);
  inks->SetColorModel(model);
  return self->CreateSwatchForOwner(kColorBoss, object.get(), owner, kFalse, 0);
}

bool16 FindTintSwatch(ISwatchUtils* self, const UID& base, const RvReal& tint, IRvUnknown* listOwner, UIDRef* out) {
  InterfacePtr<ISwatchList> list(listOwner ? static_cast<ISwatchList*>(listOwner->QueryInterface(kSwatchListIID))
                                           : nullptr);
  if (!list) list = InterfacePtr<ISwatchList>(self->QueryActiveSwatchList(nullptr));
  if (!list) return kFalse;
  const bool full = Near(tint, 100);
  const int32 count = list->CountNamedSwatches();
  for (int32 i = 0; i < count; ++i) {
    const UIDRef swatch = list->GetNthNamedSwatch(i);
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
    if (!object) continue;
    UID candidate = swatch.GetUID();
    if (object->GetRenderingClass() == kColorBoss) {
      InterfacePtr<IPersistUIDData> own = Open<IPersistUIDData>(swatch, kBaseUIDDataIID);
      if (own && own->GetUID() != kInvalidUID) candidate = own->GetUID();
    }
    if (candidate != base) continue;
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
    const RvReal own = overrides ? overrides->GetTint() : RvReal(-1);
    // At 100 % only the color itself or a 100 % tint is that color; other tints are not.
    const bool match = full ? swatch.GetUID() == base || Near(own, 100) : Near(own, tint);
    if (!match) continue;
    if (out) *out = swatch;
    return kTrue;
  }
  return kFalse;
}

UID GetOrCreateTintSwatch(ISwatchUtils* self, const UIDRef& color, const RvReal& tint) {
  IDataBase* db = color.GetDataBase();
  InterfacePtr<IColorData> data = Open<IColorData>(color);
  if (!db || !data) return kInvalidUID;
  InterfacePtr<IPersistUIDData> base = Open<IPersistUIDData>(color, kBaseUIDDataIID);
  const UID root = base && base->GetUID() != kInvalidUID ? base->GetUID() : color.GetUID();
  InterfacePtr<ISwatchList> list(self->QuerySwatchList(db));
  UIDRef found;
  if (list && self->FindTintSwatch(root, tint, list.get(), &found)) return found.GetUID();
  InterfacePtr<IRenderingObject> object(CreateRenderingObjectOfClass(kColorBoss, nullptr));
  InterfacePtr<IColorOverrides> overrides(object, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> madeBase(object, kBaseUIDDataIID);
  if (!object || !overrides || !madeBase) return kInvalidUID;
  object->SetVisibility(kTrue);
  overrides->SetTint(tint);
  madeBase->SetUID(root);
  return self->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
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
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kInvalidUID;
  }
  object->SetVisibility(kTrue);
  if (!name.IsNull()) {
    RvString own(name);
    own.SetTranslatable(kFalse);
    object->SetSwatchName(own);
  }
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
  if ((current->GetCanDelete() != kFalse) != (canDelete != kFalse)) {
    data->SetCanDelete(canDelete);
    change = true;
  }
  if (current->GetSpecialEditInfo() != editInfo) {
    data->SetSpecialEditInfo(editInfo);
    change = true;
  }
  if (!change) return kSuccess;
  cmd->SetItemList(UIDList(db, swatch));
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace swatchutils
