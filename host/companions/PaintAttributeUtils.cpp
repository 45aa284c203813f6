// The paint attribute utility: the paint defaults of databases, new rendering objects
// and their services, and the attribute commands built for the plug-in.
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Preferences.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "rendering/IRenderObjectService.h"

namespace {

// Answers paint questions by first finding the workspace that holds the defaults, the session's
// when no database is given, and builds attribute commands for its callers to process.
// QueryWorkspace is the common entry to the defaults, the paint state and the swatch lists, while
// every list command goes through NewListCommand. Only ApplyAttributeList and ApplyToSelection
// process a command themselves; the Create methods return one unprocessed, with its reference
// passed to the caller. The object keeps no state of its own between calls.
constexpr ImplementationID kPaintAttributeUtilsImpl{0xf0b20};

// A document's defaults are on its workspace; the session database's root is the
// session workspace itself, whatever else that database holds.
IRvUnknown* QueryWorkspace(IDataBase* db) {
  // A null database means the session, so callers without a document get the session workspace, or
  // null when there is no session.
  if (!db) {
    ISession* session = GetExecutionContextSession();
    return session ? session->QueryWorkspace() : nullptr;
  }
  // The paint state is the test for a root that is itself a workspace. A root without one leads to
  // the database's workspace lookup below.
  InterfacePtr<IPaintState> root(static_cast<IPaintState*>(db->Instantiate(db->GetRootUID(), kPaintStateIID)));
  // The query takes a reference for the caller before root releases its own at the end of the
  // scope.
  if (root) return root->QueryInterface(kRvUnknownIID);
  return vlhost::QueryDataBaseWorkspace(db);
}

// Builds a command with both attributes and items set, ready to process. If the command or its
// attribute list is missing the result is null, and a command already made is released by its
// InterfacePtr.
ICommand* NewListCommand(ClassID cmdClass, const AttributeBossList& attributes, const UIDList& items) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
  InterfacePtr<IItemAttributeList> data(cmd, kItemAttributeListIID);
  if (!cmd || !data) return nullptr;
  data->ApplyAttributes(attributes);
  cmd->SetItemList(items);
  return cmd.forget();
}

class PaintAttributeUtils : public CRvUnknown<IPaintAttributeUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // A workspace counts as holding defaults only if it carries a paint state. For
  // kDefaultAttributesObjectIID the caller gets the workspace object itself; any other id is
  // queried on it and may give null.
  IRvUnknown* QueryDefaultAttributes(IDataBase* db, RvIID iid) const override {
    InterfacePtr<IRvUnknown> workspace(QueryWorkspace(db));
    if (!workspace) return nullptr;
    InterfacePtr<IPaintState> state(workspace, kPaintStateIID);
    if (!state) return nullptr;
    return iid == kDefaultAttributesObjectIID ? workspace.forget() : workspace->QueryInterface(iid);
  }
  int32 GetActivePaintTarget(IDataBase* db) const override {
    InterfacePtr<IPaintState> state(QueryPaintState(db, kPaintStateIID));
    return state ? state->GetActivePaintTarget() : 0;
  }
  // The second argument is not used. An invalid class gives null, and a class other than
  // kColorBoss comes back just as its object was created.
  IRenderingObject* CreateRenderingObject(ClassID swatchClass, int32) const override {
    if (!swatchClass.IsValid()) return nullptr;
    InterfacePtr<IRenderingObject> made(::CreateObject<IRenderingObject>(swatchClass, kRenderingObjectIID));
    // A new color is a hidden, unnamed process color until its caller says otherwise:
    // the swatch creation then makes it through the unnamed path.
    if (made && swatchClass == kColorBoss) {
      made->SetVisibility(kFalse);
      made->SetSwatchName(RvString());
      if (InterfacePtr<IInkData> inks(made, kInkDataIID); inks) inks->SetColorModel(kProcessColorModel);
    }
    return made.forget();
  }
  // The class's service has the first say. Without a service, or when it returns null, a plain
  // object is made and takes the name, visibility and the delete and edit flags of the source, but
  // no ink data.
  IRenderingObject* NewRenderingObjectFrom(ClassID swatchClass, const IRenderingObject* source) const override {
    InterfacePtr<IRenderObjectService> service(QueryRenderObjectService(swatchClass));
    if (service)
      if (IRenderingObject* made = service->NewRenderingObject(source)) return made;
    InterfacePtr<IRenderingObject> made(CreateRenderingObject(swatchClass, 0));
    if (!made || !source) return made.forget();
    auto* from = const_cast<IRenderingObject*>(source);
    // For a color these calls replace the hidden, unnamed state that CreateRenderingObject has
    // just set. With a null source the method has already returned and that state stays.
    made->SetSwatchName(from->GetSwatchName());
    made->SetVisibility(from->GetVisibility());
    made->SetCanDelete(from->GetCanDelete());
    made->SetCanEdit(from->GetCanEdit());
    return made.forget();
  }
  IRenderObjectService* QueryRenderObjectService(ClassID swatchClass) const override {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IServiceRegistry> registry(session, UseDefaultIID());
    if (!registry || !swatchClass.IsValid()) return nullptr;
    // The last provider of the class makes and creates its swatches.
    for (int32 i = registry->GetServiceProviderCount(kRenderObjectService) - 1; i >= 0; --i) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRenderObjectService, i));
      InterfacePtr<IRenderObjectService> service(provider, kRenderObjectServiceIID);
      if (service && service->GetRenderingClass() == swatchClass) return service.forget();
    }
    return nullptr;
  }
  IRvUnknown* QuerySwatchListOwner(IDataBase* db) const override {
    // The workspace keeps the lists of documents and of the session alike.
    InterfacePtr<IRvUnknown> workspace(QueryWorkspace(db));
    // The list serves only as a test here: the caller gets the object that carries it, not the
    // list.
    InterfacePtr<ISwatchList> own(workspace, kSwatchListIID);
    if (own) return workspace.forget();
    // Without a swatch list on the workspace, the object that carries the database's ink list is
    // the owner instead, or null if there is no such list.
    Utils<IInkUtils> inks;
    InterfacePtr<IInkList> list(inks ? inks->QueryInkList(db) : nullptr);
    return list ? list->QueryInterface(kRvUnknownIID) : nullptr;
  }
  const std::vector<ClassID>& GetSwatchAttributeClasses() const override {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The item color classes come first, then the other classes that refer to
    // swatches.
    static const std::vector<ClassID> classes = [] {
      std::vector<ClassID> all(std::begin(kItemColorAttrBoss), std::end(kItemColorAttrBoss));
      all.insert(all.end(), std::begin(kSwatchReferringAttrClasses), std::end(kSwatchReferringAttrClasses));
      return all;
    }();
    return classes;
  }
  ICommand* CreateApplyAttributeCmd(const IRvUnknown* attr, const UIDList& items, bool16,
                                    bool16) const override {
    // An attribute without a value yields no command, so callers must be ready for null.
    if (AttributeBossUtilities::GetValueKind(attr) == AttributeBossUtilities::kNoValue) return nullptr;
    AttributeBossList one;
    one.ApplyAttribute(attr, kInvalidClass);
    return CreateApplyAttributeListCmd(one, items);
  }
  ICommand* CreateApplyAttributeListCmd(const AttributeBossList& attributes, const UIDList& items) const override {
    return NewListCommand(kApplyItemAttributesCmdBoss, attributes, items);
  }
  ICommand* CreateRemoveAttributeCmd(ClassID cls, const UIDList& items, bool16) const override {
    // The list takes attribute objects, so a new one of the class is created to carry the class
    // into the remove command.
    InterfacePtr<IRvUnknown> attr(cls.IsValid() ? ::CreateObject(cls, kRvUnknownIID) : nullptr);
    if (AttributeBossUtilities::GetValueKind(attr.get()) == AttributeBossUtilities::kNoValue) return nullptr;
    AttributeBossList one;
    one.ApplyAttribute(attr.get(), cls);
    return NewListCommand(kRemoveItemAttributesCmdBoss, one, items);
  }
  // The two untyped pointers and both flags are ignored. A missing list or a command that can't be
  // built gives kFailure; otherwise the result is that of processing the command.
  ErrorCode ApplyAttributeList(const AttributeBossList* attributes, void*, void*, const UIDList& items,
                               bool16, bool16) const override {
    if (!attributes) return kFailure;
    InterfacePtr<ICommand> cmd(CreateApplyAttributeListCmd(*attributes, items));
    if (!cmd) return kFailure;
    return CmdUtils::ProcessCommand(cmd.get());
  }
  void RecordCommandChanges(const ICommand* cmd, IAttrChangeList* changes) const override {
    InterfacePtr<IItemAttributeList> data(cmd, kItemAttributeListIID);
    if (!data || !changes) return;
    // Only the classes are recorded, not the values. A command with classes A, B, A adds two
    // entries to an empty list, since RecordRemovedClass skips a class already there.
    for (int32 n = 0; n < data->CountAttributes(); ++n) RecordRemovedClass(data->GetNthAttributeClass(n), changes);
  }
  void RecordRemovedClass(ClassID cls, IAttrChangeList* changes) const override {
    // A negative index from Find means the class is not yet listed. An entry that exists is left
    // as it is, even if it was added with another kind of change.
    if (changes && cls.IsValid() && changes->Find(cls) < 0) changes->Add(cls, kAttrChangedEverywhere);
  }
  IPaintState* QueryPaintState(IDataBase* db, RvIID iid) const override {
    InterfacePtr<IRvUnknown> workspace(QueryWorkspace(db));
    // The cast to IPaintState holds only for kPaintStateIID, so any other id gives null rather
    // than a pointer of the wrong type.
    return workspace && iid == kPaintStateIID ? static_cast<IPaintState*>(workspace->QueryInterface(iid)) : nullptr;
  }
  ErrorCode ApplyToSelection(const IRvUnknown* attr, const UIDList* selection) const override {
    // A selection with items changes those items; a null or empty one changes the defaults
    // instead.
    if (selection && !selection->IsEmpty()) {
      InterfacePtr<ICommand> cmd(CreateApplyAttributeCmd(attr, *selection, kTrue, kFalse));
      return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
    }
    // An empty list still names its database, whose defaults are then changed. A null selection,
    // or a list with no database, leads to the session's defaults.
    InterfacePtr<IRvUnknown> workspace(QueryDefaultAttributes(selection ? selection->GetDataBase() : nullptr, kDefaultAttributesObjectIID));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMakeDefaultAttributesCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    InterfacePtr<IItemAttributeList> data(cmd, kItemAttributeListIID);
    // All the parts are checked together before anything is set, so a failure here leaves the
    // defaults unchanged.
    if (!workspace || !target || !data || AttributeBossUtilities::GetValueKind(attr) == AttributeBossUtilities::kNoValue)
      return kFailure;
    // The workspace goes in as the command's target, as the defaults are set on that object and
    // not on an item list.
    target->Set(workspace.get());
    data->ApplyAttribute(attr);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
VL_HOST_IMPLEMENTATION(PaintAttributeUtils, kPaintAttributeUtilsImpl);

}  // namespace
