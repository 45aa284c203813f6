// The converters of references to color swatches and to UI colors. A color swatch is
// resolved against the target's swatch list: its counterpart is used (and takes on the
// source's lock), or the source is duplicated, replaces the counterpart or has it changed
// to match. A UI color is found among the target document's UI colors by its values, or
// made there.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "color/ReferenceConverterIDs.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/IConvertSwatchCmdData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataBase.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISessionSetting.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace {

// What ISwatchUtils::ResolveSwatchInTarget answers.
constexpr int32 kUseCounterpart = 0;
constexpr int32 kAddSource = 1;
constexpr int32 kAddDerived = 2;
constexpr int32 kCancelled = 3;
constexpr int32 kAddConverted = 4;
constexpr int32 kReplaceCounterpart = 5;
constexpr int32 kChangeCounterpart = 6;
// The counterpart was found under the source's alternate color-book name.
constexpr int32 kAlternateBookNameKind = 7;
constexpr uint16 kKeepTargetState = 0x20;
constexpr int32 kSchedulePriority = 3;

// A null database or invalid UID gives an empty pointer, so callers need only one test. The result
// is cast to T unchecked, so an explicit iid must name an interface of that type, as
// kUIColorListIID does for ISwatchList.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// The map hangs on the session, so a record made by one conversion is there for later ones. It can
// be null, which callers have to allow for.
InterfacePtr<IUIDTransferMap> SessionMap() {
  return InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
}

// A setting of the session; absent counts as not there.
bool ReadSetting(RvIID iid, int32* value) {
  // When the setting is absent, value is left untouched. Callers therefore test the result before
  // reading it, and choose their own default.
  InterfacePtr<ISessionSetting> setting(GetExecutionContextSession(), iid);
  if (!setting) return false;
  *value = setting->GetValue();
  return true;
}

// Null for a missing database and also when the root object has no document interface; that is how
// callers tell documents from other databases.
InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
  return db ? Open<IDocument>(db, db->GetRootUID(), kDocumentIID) : InterfacePtr<IDocument>();
}

// The list that receives converted color swatches: a document's, the root's own, else the
// session workspace's target or its own list.
InterfacePtr<ISwatchList> QueryTargetSwatchList(IDataBase* targetDB) {
  // A document whose workspace has no list goes on to the session workspace; its root is not tried
  // as a list, since that branch belongs to databases that are not documents.
  if (targetDB) {
    if (InterfacePtr<IDocument> document = DocumentOf(targetDB)) {
      const UIDRef workspace = document->GetDocWorkSpace();
      if (auto list = Open<ISwatchList>(workspace.GetDataBase(), workspace.GetUID(), kSwatchListIID)) return list;
    } else if (auto list = Open<ISwatchList>(targetDB, targetDB->GetRootUID(), kSwatchListIID)) {
      return list;
    }
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<ITargetSwatchList> target(workspace, kTargetSwatchListIID);
  if (ISwatchList* list = target ? target->GetTargetSwatchList() : nullptr) return InterfacePtr<ISwatchList>(list);
  return InterfacePtr<ISwatchList>(workspace, kSwatchListIID);
}

// The fallback for targets without a list to resolve against: the object is copied with no search
// for a counterpart.
UID CopyPlainly(IDataBase* sourceDB, UID source, IDataBase* targetDB, IRvUnknown* context) {
  Utils<IScrapUtils> scrap;
  return scrap ? scrap->CopyPersistentObject(UIDRef(sourceDB, source), targetDB, context) : kInvalidUID;
}

// A counterpart that is reused takes on the source's restrictions; none are lifted, and
// reserved and process-ink swatches keep their own.
void CopySwatchRestrictions(ISwatchList* list, const UIDRef& target, const UIDRef& source) {
  InterfacePtr<IRenderingObject> to = Open<IRenderingObject>(target.GetDataBase(), target.GetUID());
  InterfacePtr<IRenderingObject> from = Open<IRenderingObject>(source.GetDataBase(), source.GetUID());
  if (!to || !from) return;
  // The color type looked at is the target's. A target without color overrides passes this test
  // and goes on.
  if (auto overrides = Open<IColorOverrides>(target.GetDataBase(), target.GetUID())) {
    const int32 type = overrides->GetColorType();
    if (type != kNormalColorType && type != kMixedInkGroupColorType) return;
  }
  // With all three values already equal there is nothing to set, and no command is run.
  if (to->GetCanDelete() == from->GetCanDelete() && to->GetCanEdit() == from->GetCanEdit() &&
      to->GetSpecialEditInfo() == from->GetSpecialEditInfo())
    return;
  // A source that is deletable, editable and has no special edit info has no restriction to pass
  // on. A locked target matched by such a source differs in the test above, but stops here and
  // stays locked.
  if (from->GetCanDelete() && from->GetCanEdit() && from->GetSpecialEditInfo() == 0) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
  InterfacePtr<IRenderingObject> values(cmd, kRenderingObjectIID);
  if (!cmd || !data || !values) return;
  // The command needs three things: the swatch to change as its item, the owning list as its
  // target, and the new values on its own rendering object.
  cmd->SetItemList(UIDList(target.GetDataBase(), target.GetUID()));
  data->SetRef(GetUIDRef(list));
  values->SetCanDelete(from->GetCanDelete());
  values->SetCanEdit(from->GetCanEdit());
  values->SetSpecialEditInfo(from->GetSpecialEditInfo());
  CmdUtils::ProcessCommand(cmd.get());
}

// The two conversion entry points differ in effect: ConvertReference only looks a counterpart up,
// while ConvertReferenceEx may add, replace or change swatches in the target. The object keeps no
// state; what is remembered between calls lives in the session's transfer map.
class ColorRefConverter : public CRvUnknown<IReferenceConverter> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 CanConvert(const ClassID& cls) override { return cls == kColorBoss ? kTrue : kFalse; }
  UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context) override {
    return ConvertColorReference(sourceDB, source, targetDB, context);
  }
  bool16 AlwaysConvert() override { return kFalse; }
  UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) override {
    return FindColorInTarget(sourceDB, source, targetDB);
  }

 private:
  // Looks the counterpart up, creating and recording nothing.
  static UID FindColorInTarget(IDataBase* sourceDB, UID source, IDataBase* targetDB) {
    // Within one database the reference is already valid, so it is handed back before anything is
    // opened.
    if (sourceDB == targetDB) return source;
    if (!sourceDB || !targetDB || source == kInvalidUID) return kInvalidUID;
    // A source that cannot be opened as a rendering object is not a swatch that could be matched.
    if (!Open<IRenderingObject>(sourceDB, source)) return kInvalidUID;
    InterfacePtr<ISwatchList> list = QueryTargetSwatchList(targetDB);
    Utils<ISwatchUtils> utils;
    if (!list || !utils) return kInvalidUID;
    UIDRef match(nullptr, kInvalidUID);
    int32 kind = 0;
    const int32 state =
        utils->ResolveSwatchInTarget(UIDRef(sourceDB, source), list.get(), kFalse, 2, &match, &kind);
    // The other answers would need a swatch to be added, replaced or changed, which this path must
    // not do, so they are reported as not found.
    return state == kUseCounterpart ? match.GetUID() : kInvalidUID;
  }

  // Control runs in stages: find the list, answer from the map if the source was converted before,
  // ask the utilities for a state, let the color settings step revise it, then act on it in the
  // switch. Every path that adds a swatch goes through Duplicate, which also does the recording.
  static UID ConvertColorReference(IDataBase* sourceDB, UID source, IDataBase* targetDB, IRvUnknown* context) {
    InterfacePtr<ISwatchList> list = QueryTargetSwatchList(targetDB);
    if (!list) return CopyPlainly(sourceDB, source, targetDB, context);
    Utils<ISwatchUtils> utils;
    if (!utils) return kInvalidUID;
    const UIDRef sourceRef(sourceDB, source);
    UIDRef match(targetDB, kInvalidUID);
    int32 kind = 0;
    InterfacePtr<IUIDTransferMap> map = SessionMap();
    // Only named swatches are looked up in and recorded in the map: a local color (no
    // name, or the empty one unnamed copies get) is its own every time.
    bool named = map && !utils->GetSwatchName(sourceDB, source).IsEmpty();
    // Shared by the setting reads below; each one looks at it only after ReadSetting has returned
    // true.
    int32 value = 0;
    // An absent setting means not deferred, as does a stored 0.
    const bool deferred = ReadSetting(kDeferredSwatchConversionIID, &value) && value != 0;

    int32 mode = 0;
    int32 state = kAddSource;
    if (context && ::GetClass(context) == kDuplicateSwatchCmdBoss) {
      // On behalf of a duplication: its mode, and nothing of the map.
      InterfacePtr<ICommandIntData> duplicateMode(context, kCommandIntDataIID);
      mode = duplicateMode ? duplicateMode->Get() : 0;
      state = utils->ResolveSwatchInTarget(sourceRef, list.get(), kFalse, mode, &match, &kind);
      // Clearing this also turns off recording further down, both in the switch and in Duplicate.
      named = false;
    } else {
      if (named) {
        // Checked before settings are read or the swatch is resolved, so repeated references to
        // one source land on the same target swatch without another copy.
        const UID recorded = map->LookupUID(sourceDB, targetDB, source);
        if (recorded != kInvalidUID) return recorded;
      }
      // Mode 3 needs the setting to be present and 0; absent or nonzero both give mode 0.
      mode = ReadSetting(kSwatchChangeMatchIID, &value) && value == 0 ? 3 : 0;
      bool ask = false;
      // When not deferred, an absent setting or a 0 turns this on and a nonzero value turns it
      // off. When deferred it stays off whatever the setting says.
      if (!deferred) ask = ReadSetting(kNoColorSettingsQuestionIID, &value) ? value == 0 : true;
      state = utils->ResolveSwatchInTarget(sourceRef, list.get(), kFalse, mode, &match, &kind);
      // This step returns a new state and is given the address of match, so it has to come after
      // the resolve and before the switch. Derived swatches keep the state they were resolved to.
      if (ask && !utils->IsDerivedSwatch(sourceRef))
        state = utils->ConvertSwatchForTarget(state, kTrue, sourceRef, list.get(), &match, kTrue);
    }

    // The add cases differ only in what they hand to Duplicate: mode 1 with the option set for a
    // source added as it is or converted, mode 2 without it for a derived one.
    switch (state) {
      case kCancelled:
        // Cancelling sets the global error and then takes the same path as a reused counterpart,
        // so the caller still gets the matched UID, if there is one, and must look at the error to
        // tell the two apart.
        ErrorUtils::RvSetGlobalErrorCode(kCancel);
        [[fallthrough]];
      case kUseCounterpart: {
        // A match of this kind is passed to ReplaceSwatch whole; no record is made and no
        // restrictions are copied here.
        if (kind == kAlternateBookNameKind) return utils->ReplaceSwatch(sourceRef, list.get(), match, state, kind);
        const UID counterpart = match.GetUID();
        if (named) map->RecordUID(sourceDB, targetDB, source, counterpart);
        if (counterpart != kInvalidUID)
          CopySwatchRestrictions(list.get(), UIDRef(targetDB, counterpart), sourceRef);
        return counterpart;
      }
      case kReplaceCounterpart:
        // Only a counterpart under the alternate book name is replaced; any other is kept
        // and the source arrives as a swatch of its own.
        if (kind == kAlternateBookNameKind) return utils->ReplaceSwatch(sourceRef, list.get(), match, state, kind);
        return Duplicate(utils.get(), sourceRef, list.get(), map.get(), named, state, 1, false, true, deferred);
      case kChangeCounterpart:
        // The counterpart is altered in place, so its own UID is the answer and no copy is made.
        utils->ChangeSwatchToMatch(match, sourceRef, kKeepTargetState);
        return match.GetUID();
      case kAddSource:
        return Duplicate(utils.get(), sourceRef, list.get(), map.get(), named, state, 1, false, true, deferred);
      // The values are converted exactly once: during the duplication when not deferred, or else
      // by the command that Duplicate schedules.
      case kAddConverted:
        return Duplicate(utils.get(), sourceRef, list.get(), map.get(), named, state, 1, !deferred, true, deferred);
      case kAddDerived:
        return Duplicate(utils.get(), sourceRef, list.get(), map.get(), named, state, 2, false, false, deferred);
      // Any other state passes on the mode used for resolving: 0, 3 or the one carried by the
      // duplicating command.
      default:
        return Duplicate(utils.get(), sourceRef, list.get(), map.get(), named, state, mode, false, false, deferred);
    }
  }

  // Makes the copy through the swatch utilities, records it for named sources, and schedules the
  // value conversion where that was put off. The map may be null as long as named is false, which
  // the caller ensures.
  static UID Duplicate(ISwatchUtils* utils, const UIDRef& source, ISwatchList* list, IUIDTransferMap* map, bool named,
                       int32 state, int32 mode, bool convertValues, bool option, bool deferred) {
    IDataBase* targetDB = ::GetDataBase(list);
    const UIDList copies =
        utils->DuplicateSwatches(UIDList(source.GetDataBase(), source.GetUID()), list, kFalse, kFalse, kFalse, mode,
                                 RvString("", RvString::kNoTranslate), convertValues, option, 0);
    // One source goes in, so the first copy is the answer; an empty list becomes kInvalidUID.
    const UID result = copies.IsEmpty() ? kInvalidUID : copies.First();
    if (named) map->RecordUID(source.GetDataBase(), targetDB, source.GetUID(), result);
    // Only a deferred conversion that produced a copy gets this far; otherwise there is nothing
    // left to convert, or nothing to convert it on.
    if (state == kAddConverted && deferred && result != kInvalidUID) {
      // The values are brought to the target's color settings once the conversion has
      // returned, on the copy it made.
      InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kConvertSwatchCmdBoss));
      InterfacePtr<IConvertSwatchCmdData> data(convert, kConvertSwatchCmdDataIID);
      if (convert && data) {
        data->SetSourceSwatch(source);
        data->SetTargetSwatch(UIDRef(targetDB, result));
        data->SetOwner(list);
        data->SetFlag(kFalse);
        // Scheduled rather than processed, so the conversion does not run as part of this call.
        CmdUtils::ScheduleCommand(convert.get(), kSchedulePriority);
      }
    }
    return result;
  }
};

// Implements the interface directly and forwards all three object-model calls to the boss, so it
// keeps no reference count of its own. Both conversions run the same search and differ only in the
// create flag.
class UIColorRefConverter : public IReferenceConverter {
 public:
  explicit UIColorRefConverter(IRvUnknown* boss) : fBoss(boss) {}
  virtual ~UIColorRefConverter() = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  bool16 CanConvert(const ClassID& cls) override { return cls == kUIColorBoss ? kTrue : kFalse; }
  UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context) override {
    return ConvertUIColorReference(sourceDB, source, targetDB, context, true);
  }
  bool16 AlwaysConvert() override { return kFalse; }
  UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) override {
    return ConvertUIColorReference(sourceDB, source, targetDB, nullptr, false);
  }

 private:
  static bool SameComponents(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
    if (a.size() != b.size()) return false;
    // The negated comparison makes a difference that is not a number count as a mismatch, the rule
    // EqualComponents follows too.
    for (size_t i = 0; i < a.size(); ++i)
      if (!(std::abs(a[i] - b[i]) < kColorTolerance)) return false;
    return true;
  }

  // Searches the document's UI color list by value. With create set, a miss runs a command that
  // makes the color; without it, a miss answers kInvalidUID and the target is left alone.
  static UID ConvertUIColorReference(IDataBase* sourceDB, UID source, IDataBase* targetDB, IRvUnknown* context,
                                     bool create) {
    if (sourceDB == targetDB) return source;
    InterfacePtr<IColorData> color = Open<IColorData>(sourceDB, source);
    if (!color) return kInvalidUID;
    const int32 space = color->GetColorSpace();
    const Q7Vector<RvReal> components = color->GetComponents();
    InterfacePtr<ISwatchList> list;
    // Only a document's workspace is looked at; there is no fallback to the session here. For any
    // other target the list stays empty, and the source is copied plainly or reported as not
    // found.
    if (InterfacePtr<IDocument> document = DocumentOf(targetDB)) {
      const UIDRef workspace = document->GetDocWorkSpace();
      list = Open<ISwatchList>(workspace.GetDataBase(), workspace.GetUID(), kUIColorListIID);
    }
    if (!list) return create ? CopyPlainly(sourceDB, source, targetDB, context) : kInvalidUID;
    // The first UI color of the same values answers; its color space is not compared.
    for (int32 i = 0; i < list->CountSwatches(); ++i) {
      const UIDRef entry = list->GetNthSwatch(i);
      InterfacePtr<IColorData> value = Open<IColorData>(entry.GetDataBase(), entry.GetUID());
      // Entries without color data are passed over. The scan is linear and stops at the first
      // match, so with duplicates in the list the earliest one is used.
      if (value && SameComponents(value->GetComponents(), components)) return entry.GetUID();
    }
    if (!create) return kInvalidUID;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewUIColorCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    InterfacePtr<IColorData> value(cmd, kColorDataIID);
    if (!cmd || !target || !value) return kInvalidUID;
    // The list and the values must be on the command before it is processed, since they are its
    // whole input.
    target->Set(list.get());
    value->SetColorData(space, components);
    CmdUtils::ProcessCommand(cmd.get());
    // The new color is read from the command's item list afterwards. No items means nothing was
    // made, and the caller sees kInvalidUID.
    const UIDList* items = cmd->GetItemList();
    return items && !items->IsEmpty() ? items->First() : kInvalidUID;
  }

  // A plain pointer: the constructor takes no reference on the boss and the destructor releases
  // none.
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorRefConverter, kColorRefConverterImpl);
QUIRE_IMPLEMENTATION(UIColorRefConverter, kUIColorRefConverterImpl);
