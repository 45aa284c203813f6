// The reference handlers the usage utilities call for the color swatches and inks that
// refer to swatches being deleted, replaced or examined, and the notification object of
// such an operation: its data and the helper that replays recorded replacements.
#include <cmath>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "plugin/ImplementationFactory.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRIDXNotifierHandler.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchCollector.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"

namespace {

// Opens one interface of an object, the default one of T unless an ID is given. A null database
// gives null, so callers can test the result alone.
template <class T>
T* At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return db ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr;
}

// A command on the database's swatch list (or ink list) working on one item.
InterfacePtr<ICommand> ListCommand(ClassID cls, const IRvUnknown* list, UID item, IDataBase* db) {
  // The command comes back filled but not processed: callers still set their own data on it and
  // then process it. It is null when it cannot be created, which callers check before use.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return cmd;
  InterfacePtr<ITargetUIDData> target(cmd, kUIDRefDataIID);
  if (target) target->Set(list);
  cmd->SetItemList(UIDList(db, item));
  return cmd;
}

// Null when the swatch utilities are not available.
InterfacePtr<ISwatchList> SwatchListOf(IDataBase* db) {
  Utils<ISwatchUtils> utils;
  return InterfacePtr<ISwatchList>(utils ? utils->QuerySwatchList(db) : nullptr);
}

// --- the color-swatch handler ------------------------------------------------------------

class ColorSwatchesRIDXNotifierHandler : public CRvUnknown<IRIDXNotifierHandler> {
 public:
  using CRvUnknown::CRvUnknown;

  // Handles one referenced swatch. The repair phase wraps it in a list of one and shares Repair
  // with HandleNotificationEx; the keep phase changes nothing and only answers whether the
  // reference still counts.
  int32 HandleNotification(int32 phase, IDataBase* db, const UID& referenced, const RIDXReferrer& referrer,
                           IRvUnknown* notification) override {
    if (phase == kRIDXRepairPhase) return Repair(db, UIDList(db, referenced), referrer, notification);
    if (phase == kRIDXKeepPhase) {
      InterfacePtr<ISwatchesRIDXNotificationData> data(Data(notification));
      // Without a notification object the mode is taken as 0, the same as the default of
      // SwatchesRIDXNotificationData. With a nonzero mode, even a real color reference is answered
      // as no longer referring.
      const int32 mode = data ? data->GetMode() : 0;
      return mode == 0 && IsColorReference(referrer.fImplementation) ? kRIDXStillRefers : kRIDXNoLongerRefers;
    }
    return 1;
  }

  // The form for several referenced swatches at once. Only the repair phase does work here; the
  // keep phase gets the plain 1 as well.
  int32 HandleNotificationEx(int32 phase, IDataBase* db, const UIDList& referenced, const RIDXReferrer& referrer,
                             IRvUnknown* notification) override {
    return phase == kRIDXRepairPhase ? Repair(db, referenced, referrer, notification) : 1;
  }

  bool16 WantsNotification(int32 phase, const ClassID& cls) override {
    // The unsigned cast lets one comparison cover both ends of the range: phases 0, 1 and 2 pass,
    // while -1 becomes 4294967295 and fails.
    return static_cast<uint32>(phase) <= 2 && cls == kColorBoss ? kTrue : kFalse;
  }
  bool16 QueryOption1() override { return kFalse; }
  bool16 QueryOption2() override { return kTrue; }

 private:
  static bool IsColorReference(ImplementationID through) {
    // The two ways a color refers to another swatch that Repair can mend: 0x117 leads to
    // RebaseTint, 0x102d to the repair of a mixed ink or a mixed ink group.
    return through == ImplementationID(0x117) || through == ImplementationID(0x102d);
  }

  static ISwatchesRIDXNotificationData* Data(IRvUnknown* notification) {
    return notification ? static_cast<ISwatchesRIDXNotificationData*>(
                              notification->QueryInterface(kSwatchesRIDXNotificationDataIID))
                        : nullptr;
  }

  // Sorts a reference by two questions: is the swatch replaced or only deleted, and through which
  // implementation does the referrer hold it. It answers 0 on every path, also when it left the
  // referrer as it was.
  static int32 Repair(IDataBase* db, const UIDList& referenced, const RIDXReferrer& referrer,
                      IRvUnknown* notification) {
    InterfacePtr<ISwatchesRIDXNotificationData> data(Data(notification));
    // Nothing says what replaces what: nothing to repair.
    if (!data || !db) return 0;
    const UIDRef replacement = data->GetTargetRef();
    const UIDList* objects = data->GetUIDList();
    // A null target means deletion without a replacement. It is also the state of a notification
    // object whose target was never set.
    const bool deletion = replacement == UIDRef::gNull;
    const ImplementationID through = referrer.fImplementation;
    // A deletion only has work to do on ink references; a base reference through 0x117 is left
    // alone, since there is no new base to give it. A replacement handles both kinds.
    if (deletion ? through != ImplementationID(0x102d) : !IsColorReference(through)) return 0;
    // The referrer goes with the swatches.
    if (objects && objects->Contains(referrer.fUID)) return 0;
    // For a deletion the ink repairs receive kInvalidUID as target. RebaseTint never sees that
    // value, because a deletion through 0x117 has already returned above.
    const UID target = deletion ? kInvalidUID : replacement.GetUID();
    if (through == ImplementationID(0x117)) {
      RebaseTint(db, referrer.fUID, target);
      return 0;
    }
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, referrer.fUID));
    if (!overrides) return 0;
    // Groups and single mixed inks arrive through the same implementation ID, so the color type
    // has to tell them apart.
    if (overrides->GetColorType() == kMixedInkGroupColorType)
      RepairGroup(db, referenced, referrer.fUID, target);
    else
      RepairMixedInk(db, referenced, referrer.fUID, target);
    return 0;
  }

  // Gives a tint its new base through a change command on the swatch list, not by writing to the
  // swatch directly. The caller must pass a non-null database, which Repair has checked.
  static void RebaseTint(IDataBase* db, UID tint, UID target) {
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, tint));
    // A tint value of -1.0 marks a color without a tint, which has no base to change. The
    // tolerance of 1e-8 replaces an exact comparison of reals.
    if (!overrides || std::fabs(overrides->GetTint() - -1.0) <= 1e-8) return;
    // Only a color swatch can serve as the new base; for a target of another class the tint keeps
    // its present one.
    if (db->GetClass(target) != kColorBoss) return;
    InterfacePtr<ISwatchList> list = SwatchListOf(db);
    InterfacePtr<ICommand> cmd = ListCommand(kChangeColorCmdBoss, list.get(), tint, db);
    InterfacePtr<IPersistUIDData> base(cmd, kBaseUIDDataIID);
    if (!cmd || !base) return;
    base->SetUID(target);
    CmdUtils::ProcessCommand(cmd.get());
  }

  // What is to happen to the inks of the swatches that go. When cannotStandIn is true the old inks
  // are taken out; otherwise the old inks and their replacements are handed on together.
  struct Plan {
    UIDList oldInks, replacements;
    bool cannotStandIn = false;
  };
  // Asks the swatch utilities once for both kinds of ink repair. Without the utilities the lists
  // stay empty and cannotStandIn stays false.
  static Plan MakePlan(IDataBase* db, const UIDList& referenced, UID target) {
    Plan plan{UIDList(db), UIDList(db), false};
    Utils<IPrivateSwatchUtils> utils;
    if (!utils) return plan;
    UID ink = kInvalidUID;
    const UIDList copy = referenced;
    // The call also writes a single ink, which is not used here; the repairs work from the two
    // lists.
    plan.cannotStandIn = utils->GetSwatchInk(copy, target, &ink, &plan.oldInks, &plan.replacements) != kFalse;
    return plan;
  }

  // If the target's inks can stand in, the swatch commands swap them and the work is done.
  // Otherwise the old inks are removed, and what remains decides which color model the swatch
  // gets.
  static void RepairMixedInk(IDataBase* db, const UIDList& referenced, UID color, UID target) {
    const Plan plan = MakePlan(db, referenced, target);
    if (!plan.cannotStandIn) {
      Utils<IPrivateSwatchCommands> commands;
      if (commands) commands->ReplaceInksInColor(UIDRef(db, color), plan.oldInks, plan.replacements);
      return;
    }
    InterfacePtr<IInkData> inkData(At<IInkData>(db, color));
    InterfacePtr<IColorData> colorData(At<IColorData>(db, color));
    if (!inkData || !colorData) return;
    UIDList inks = inkData->GetInkUIDs();
    Q7Vector<RvReal> components = colorData->GetComponents();
    // Ink i and component i belong together, so both are removed at the same index. Inks {A, B, C}
    // with {0.2, 0.5, 0.3} and B leaving become {A, C} with {0.2, 0.3}. Going from the end keeps
    // the indices still to be visited valid.
    for (int32 i = inks.Length() - 1; i >= 0; --i) {
      if (!plan.oldInks.Contains(inks[i])) continue;
      inks.Remove(i);
      // There may be fewer components than inks, so the index is checked before erasing.
      if (i < static_cast<int32>(components.size())) components.erase(components.begin() + i);
    }
    // Counts the kinds of ink left and, in the same pass, gathers the process amounts in cyan,
    // magenta, yellow, black order in case the color becomes plain CMYK.
    int32 spots = 0, processes = 0;
    Q7Vector<RvReal> cmyk(4, 0.0);
    static const char* const kProcessNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
    for (int32 i = inks.Length() - 1; i >= 0; --i) {
      InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, inks[i]));
      // An ink that cannot be opened counts as neither spot nor process.
      if (!ink) continue;
      if (!ink->IsProcessInk()) {
        ++spots;
        continue;
      }
      ++processes;
      // Process inks are recognized by name, because their order in the color is not fixed. Black
      // at 0.3 followed by cyan at 0.2 gives cmyk {0.2, 0, 0, 0.3}; a colorant that is not present
      // stays 0.
      for (int32 k = 0; k < 4; ++k)
        if (ink->GetInkName() == RvString(kProcessNames[k], RvString::kNoTranslate) &&
            i < static_cast<int32>(components.size()))
          cmyk[static_cast<size_t>(k)] = components[static_cast<size_t>(i)];
    }
    InterfacePtr<ISwatchList> list = SwatchListOf(db);
    InterfacePtr<ICommand> cmd = ListCommand(kChangeColorCmdBoss, list.get(), color, db);
    InterfacePtr<IInkData> newInks(cmd, kInkDataIID);
    InterfacePtr<IColorData> newColor(cmd, kColorDataIID);
    if (!cmd || !newInks || !newColor) return;
    // The color stays a mixed ink if a spot ink is left beside a process ink, or if at least two
    // spots are left. One spot with two process inks qualifies by the first test.
    if ((spots > 0 && processes > 0) || spots > 1) {
      newInks->SetColorModel(kMixedInkColorModel);
      newInks->SetInkUIDs(inks);
      newColor->SetColorData(kMixedInkColorSpace, components);
    } else if (processes > 0) {
      // With only process inks left, the amounts gathered by name become an ordinary CMYK color.
      newInks->SetColorModel(kProcessColorModel);
      newColor->SetColorData(kCMYKColorSpace, cmyk);
    }
    CmdUtils::ProcessCommand(cmd.get());
  }

  // Does for a group what RepairMixedInk does for one color, but leaves the details to the group
  // command. The group gets either its inks with a replacement list, or a list with gaps where
  // inks go.
  static void RepairGroup(IDataBase* db, const UIDList& referenced, UID group, UID target) {
    InterfacePtr<IInkData> inkData(At<IInkData>(db, group));
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, group));
    if (!inkData || !overrides || overrides->GetColorType() != kMixedInkGroupColorType) return;
    const Plan plan = MakePlan(db, referenced, target);
    const UIDList inks = inkData->GetInkUIDs();
    InterfacePtr<ISwatchList> list = SwatchListOf(db);
    InterfacePtr<ICommand> cmd = ListCommand(kChangeMixedInkGroupCmdBoss, list.get(), group, db);
    InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
    if (!cmd || !options) return;
    if (!plan.cannotStandIn) {
      options->SetInks(inks);
      options->SetInkReplacement(plan.oldInks, plan.replacements);
    } else {
      // Inks that go are overwritten with kInvalidUID rather than removed, so the others keep
      // their positions. {A, B, C} with B leaving becomes {A, kInvalidUID, C}, still three long.
      UIDList second = inks;
      for (int32 i = second.Length() - 1; i >= 0; --i)
        if (plan.oldInks.Contains(second[i])) second.Replace(i, kInvalidUID);
      options->SetSecondList(second);
    }
    CmdUtils::ProcessCommand(cmd.get());
  }
};

// --- the ink handler ---------------------------------------------------------------------

class InksRIDXNotifierHandler : public CRvUnknown<IRIDXNotifierHandler> {
 public:
  using CRvUnknown::CRvUnknown;

  // The referenced ink and the notification object are not needed: whether the ink goes or is
  // replaced, the referrer's alias is cleared in the same way.
  int32 HandleNotification(int32 phase, IDataBase* db, const UID&, const RIDXReferrer& referrer,
                           IRvUnknown*) override {
    if (phase == kRIDXRepairPhase) return Repair(db, referrer);
    // Only an alias counts as a reference that still holds; anything else that points to the ink
    // does not.
    if (phase == kRIDXKeepPhase) return referrer.fImplementation == kAliasImpl ? kRIDXStillRefers : kRIDXNoLongerRefers;
    return 1;
  }
  int32 HandleNotificationEx(int32 phase, IDataBase* db, const UIDList&, const RIDXReferrer& referrer,
                             IRvUnknown*) override {
    return phase == kRIDXRepairPhase ? Repair(db, referrer) : 1;
  }
  bool16 WantsNotification(int32 phase, const ClassID& cls) override {
    // Unlike the swatch handler, this one does not ask for phase 1.
    return (phase == 0 || phase == 2) && cls == kInkBoss ? kTrue : kFalse;
  }
  bool16 QueryOption1() override { return kFalse; }
  bool16 QueryOption2() override { return kTrue; }

 private:
  static constexpr ImplementationID kAliasImpl{0x1f0d};

  // The ink loses its alias, whether its alias ink goes or is replaced.
  static int32 Repair(IDataBase* db, const RIDXReferrer& referrer) {
    // Answers 1 for a reference that is not an alias, which this handler does not repair. From
    // here on the answer is 0, even when a missing interface means that nothing was changed.
    if (referrer.fImplementation != kAliasImpl) return 1;
    InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, referrer.fUID));
    Utils<IInkUtils> inkUtils;
    InterfacePtr<IInkList> inkList(inkUtils && db ? inkUtils->QueryInkList(db) : nullptr);
    if (!ink || !inkList) return 0;
    InterfacePtr<ICommand> cmd = ListCommand(kChangeInkCmdBoss, inkList.get(), referrer.fUID, db);
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    if (!cmd || !data) return 0;
    // The copy comes first so that the command starts from the ink's present settings and only the
    // alias differs. Copying after the alias is cleared could bring the old one back.
    data->CopyInkData(ink.get());
    data->SetAliasInkUID(kInvalidUID);
    CmdUtils::ProcessCommand(cmd.get());
    return 0;
  }
};

// --- the notification object -------------------------------------------------------------

class SwatchesRIDXNotificationData : public CRvUnknown<ISwatchesRIDXNotificationData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetTargetRef(const UIDRef& replacement) override { fReplacement = replacement; }
  UIDRef GetTargetRef() const override { return fReplacement; }
  void SetUIDList(const UIDList& swatches) override { fObjects = swatches; }
  // The pointer leads into this object: it must not outlive it, and a later SetUIDList changes
  // what it shows.
  const UIDList* GetUIDList() const override { return &fObjects; }
  void SetMode(const int32& mode) override { fMode = mode; }
  int32 GetMode() const override { return fMode; }

 private:
  UIDList fObjects;
  // Until SetTargetRef is called the operation reads as a deletion, since Repair takes gNull for
  // no replacement.
  UIDRef fReplacement = UIDRef::gNull;
  int32 fMode = 0;
};

// Gathers swatch replacements and the clients that want to hear of them. Replay then calls the
// clients, which can read the changes back through the helper passed to them, and in phase 3
// deletes the replaced swatches afterwards.
class SwatchesRIDXNotificationUpdateHelper : public CRvUnknown<ISwatchesRIDXNotificationUpdateHelper> {
 public:
  using CRvUnknown::CRvUnknown;
  ~SwatchesRIDXNotificationUpdateHelper() override { ReleaseClients(); }

  // Clients serve for one replay: after phase 0 or 3 they are released and must register again to
  // be called. The recorded swatch lists stay.
  int32 Replay(int32 phase) override {
    // Other phases call nobody and keep the clients; only the database is forgotten.
    if (phase != 0 && phase != 3) {
      fDataBase = nullptr;
      return 0;
    }
    int32 answer = 0;
    for (const Client& client : fClients) {
      answer = client.callback->HandleUpdate(phase, this);
      // The first nonzero answer keeps the remaining clients from being called.
      if (answer != 0) break;
    }
    // Deletion waits until the client calls are over, so this helper has not yet removed the old
    // swatches while clients work on them. Its result is what phase 3 answers.
    if (phase == 3) answer = DeleteReplaced();
    ReleaseClients();
    fDataBase = nullptr;
    return answer;
  }

  void RegisterClient(IRvUnknown* client) override {
    if (!client) return;
    // A client that cannot be called back is not kept.
    auto* callback = static_cast<ISwatchesRIDXUpdateClient*>(client->QueryInterface(kSwatchesRIDXUpdateClientIID));
    if (!callback) return;
    // A client counts as known only if both its class and its callback pointer match an entry.
    const ClassID cls = GetClass(client);
    for (const Client& known : fClients)
      if (known.cls == cls && known.callback == callback) {
        // The query above took a reference of its own. The entry already in the list holds
        // another, so this one has to be given back.
        callback->Release();
        return;
      }
    fClients.push_back({cls, callback});
  }

  // The two lists are sets, not pairs: recording 5 to 9 and then 6 to 9 leaves old {5, 6} and new
  // {9}, so equal positions do not belong together.
  void RecordSwatchChange(IDataBase* db, const UID& oldSwatch, const UID& newSwatch) override {
    // The first database given is kept until a replay ends; databases passed in between are not
    // looked at.
    if (!fDataBase) fDataBase = db;
    // A list that is still empty is made anew on the database, so that the UIDs appended to it
    // belong there.
    if (fOld.IsEmpty()) fOld = UIDList(fDataBase);
    if (fNew.IsEmpty()) fNew = UIDList(fDataBase);
    // A swatch recorded as its own replacement must not enter the old list, or DeleteReplaced
    // could delete a swatch that stays in use.
    if (oldSwatch != newSwatch && !fOld.Contains(oldSwatch)) fOld.Append(oldSwatch);
    if (!fNew.Contains(newSwatch)) fNew.Append(newSwatch);
  }

  // Hands out copies, so a client may change them without touching the record. Whatever the
  // caller's lists held before is lost.
  void GetRecordedChanges(UIDList& oldSwatches, UIDList& newSwatches) override {
    oldSwatches.Clear();
    newSwatches.Clear();
    oldSwatches = fOld;
    newSwatches = fNew;
  }

 private:
  struct Client {
    ClassID cls;
    ISwatchesRIDXUpdateClient* callback;  // one reference held
  };

  // Emptying the list together with the releases lets both Replay and the destructor call this
  // without releasing a client twice.
  void ReleaseClients() {
    for (const Client& client : fClients) client.callback->Release();
    fClients.clear();
  }

  // The replaced swatches go, but for those the graphic-attribute defaults still use.
  int32 DeleteReplaced() {
    if (fOld.IsEmpty() || !fDataBase) return 0;
    UIDList defaults(fDataBase);
    {
      // The inner block lets go of the default attributes before the delete command runs. If they
      // cannot be reached, defaults stays empty and protects nothing.
      Utils<IPaintAttributeUtils> paint;
      InterfacePtr<IRvUnknown> object(paint ? paint->QueryDefaultAttributes(fDataBase) : nullptr);
      InterfacePtr<ISwatchCollector> collector(object, kSwatchCollectorIID);
      if (collector) collector->CollectSwatches(&defaults);
    }
    // Works on a copy, so fOld keeps the full record.
    UIDList doomed = fOld;
    for (UID uid : defaults) {
      const int32 at = doomed.Location(uid);
      if (at >= 0) doomed.Remove(at);
    }
    // Only what the database still holds can go.
    for (int32 i = doomed.Length() - 1; i >= 0; --i)
      if (!fDataBase->IsValidUID(doomed[i])) doomed.Remove(i);
    if (doomed.IsEmpty()) return 0;
    InterfacePtr<ISwatchList> list = SwatchListOf(fDataBase);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteSwatchesCmdBoss));
    if (!cmd) return 0;
    InterfacePtr<ITargetUIDData> target(cmd, kUIDRefDataIID);
    if (target) target->Set(list.get());
    InterfacePtr<IPersistUIDData> replacement(cmd, kBaseUIDDataIID);
    // No swatch takes the place of the deleted ones in this command.
    if (replacement) replacement->SetUID(kInvalidUID);
    cmd->SetItemList(doomed);
    return CmdUtils::ProcessCommand(cmd.get());
  }

  // Set by the first recorded change and cleared at the end of each Replay; without it nothing is
  // deleted.
  IDataBase* fDataBase = nullptr;
  UIDList fOld;
  UIDList fNew;
  std::vector<Client> fClients;
};

}  // namespace

// The classes sit in an unnamed namespace, so other files cannot name them; here each is paired
// with its implementation ID.
QUIRE_IMPLEMENTATION(ColorSwatchesRIDXNotifierHandler, kColorSwatchesRIDXNotifierHandlerImpl);
QUIRE_IMPLEMENTATION(SwatchesRIDXNotificationData, kSwatchesRIDXNotificationDataImpl);
QUIRE_IMPLEMENTATION(SwatchesRIDXNotificationUpdateHelper, kSwatchesRIDXNotificationUpdateHelperImpl);
QUIRE_IMPLEMENTATION(InksRIDXNotifierHandler, kInksRIDXNotifierHandlerImpl);
