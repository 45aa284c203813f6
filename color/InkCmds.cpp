// The ink commands: add an ink (or one more reference on an ink of its name), change
// all of an ink's attributes, delete inks. Undo is the command manager's.
#include <algorithm>
#include <string>
#include <vector>

#include "color/IInkList.h"

#include "CommandTargets.h"
#include "color/IRvInkBossData.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/IDataBase.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IWorkspacePrefs.h"

namespace {

// Adds, changes and deletes inks through three commands that work on an ink list with counted
// references. A command takes the list from its target, the attributes from its own ink data and
// the inks from its item list. Adding and deleting keep the ink orders consecutive by running
// nested change-ink commands before an ink is made or released. An ink with an alias holds a
// reference on that alias, so adding, changing and deleting also adjust the alias's count.
// Failures are reported through the global error code.
template <class T>
T* InstantiateAt(const UIDRef& ref, RvIID iid) {
  IDataBase* db = ref.GetDataBase();
  // Null without a database or with an invalid UID, so callers can pass an empty ref and test only
  // the pointer.
  return db && ref.GetUID() != kInvalidUID ? static_cast<T*>(db->Instantiate(ref.GetUID(), iid)) : nullptr;
}

int32 RefCountOf(IDataBase* db, UID ink) {
  InterfacePtr<IUIDRefCount> count(InstantiateAt<IUIDRefCount>(UIDRef(db, ink), kInkRefCountIID));
  // An ink without a counter counts as unreferenced, both when a deletion is planned and in the
  // last check before DeleteUID.
  return count ? count->GetCount() : 0;
}

void Broadcast(const UIDRef& subjectRef, ClassID change, ICommand* cmd) {
  InterfacePtr<ISubject> subject(InstantiateAt<ISubject>(subjectRef, kSubjectIID));
  if (subject) subject->Change(change, kInkBossDataIID, static_cast<void*>(cmd), static_cast<void*>(nullptr));
}

// One change-ink command on the ink: its attributes as they are, with the order given.
ErrorCode ChangeInkOrder(const UIDRef& list, UID ink, int32 order) {
  InterfacePtr<IRvInkBossData> current(InstantiateAt<IRvInkBossData>(UIDRef(list.GetDataBase(), ink), kInkBossDataIID));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  if (!current || !cmd || !target || !data) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  target->SetRef(list);
  // The change-ink command writes all attributes, so the current ones are copied in first; copying
  // after SetInkOrder would overwrite the new order.
  data->CopyInkData(current.get());
  data->SetInkOrder(order);
  cmd->SetItemList(UIDList(list.GetDataBase(), ink));
  return CmdUtils::ProcessCommand(cmd.get());
}

int32 PositionIn(const UIDList& list, UID uid) { return list.Location(uid); }

// Takes the new ink's attributes from the command's own ink data and leaves the UID of the made or
// found ink in the item list for the caller.
class AddInkCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override { TargetTheDataBase(*this); }

  void Do() override {
    const UIDRef ref = TargetOf(this);
    IDataBase* db = ref.GetDataBase();
    InterfacePtr<IInkList> list(InstantiateAt<IInkList>(ref, kInkListIID));
    InterfacePtr<IRvInkBossData> data(this, kInkBossDataIID);
    UID result = kInvalidUID;
    if (!list || !data) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
    } else {
      result = Add(ref, *list, *data);
    }
    // Replaces the item list on failure too; it is then built from kInvalidUID.
    SetItemList(UIDList(db, result));
  }

  void DoNotify() override { Broadcast(TargetOf(this), kInkAddedMsg, this); }

  RvString* CreateName() override { return new RvString("Add ink", RvString::kDontTranslateDuringCall); }

 private:
  UID Add(const UIDRef& ref, IInkList& list, IRvInkBossData& data) {
    IDataBase* db = ref.GetDataBase();
    const RvString name = data.GetInkName();
    if (name.IsEmpty()) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kInvalidUID;
    }
    const UIDRef found = list.FindInkByName(name);
    if (found.GetUID() != kInvalidUID) {
      if (data.GetAliasInkUID() != kInvalidUID) list.AddInk(data.GetAliasInkUID());
      // An ink of this name only gains a reference; its stored attributes stay as they are,
      // whatever the command's data says.
      list.AddInk(found.GetUID());
      return found.GetUID();
    }
    const int32 n = list.CountInks();
    const int32 r = data.GetInkOrder();
    int32 order = r;
    // The new ink goes last when no order is asked for (-1) or the order lies past the end: with 3
    // inks, an order of 7 becomes 3.
    if (r == -1 || r >= n) {
      order = n;
    } else if (MakeRoomForInkOrder(ref, list, r) != kSuccess) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kInvalidUID;
    }
    // Made only after the other inks have moved, so a failure while making room leaves no new ink
    // behind.
    const UID ink = db->NewUID(kInkBoss);
    InterfacePtr<IRvInkBossData> made(InstantiateAt<IRvInkBossData>(UIDRef(db, ink), kInkBossDataIID));
    if (!made) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kInvalidUID;
    }
    made->SetInkName(name);
    made->SetProcessInk(data.IsProcessInk());
    made->SetDisplayRGB(data.GetDisplayRGB());
    made->SetOutputFlag(data.GetOutputFlag());
    made->SetInkFlag1(data.GetInkFlag1());
    made->SetInkReal1(data.GetInkReal1());
    made->SetNeutralDensity(data.GetNeutralDensity());
    made->SetInkInt1(data.GetInkInt1());
    made->SetInkFlag2(data.GetInkFlag2());
    made->SetInkReal2(data.GetInkReal2());
    made->SetInkReal3(data.GetInkReal3());
    // Must follow the setters for real 2 and real 3, since it replaces both with the document's
    // defaults; process inks keep the values given.
    if (!data.IsProcessInk()) TakeDocumentDefaults(db, *made);
    made->SetInkReal4(data.GetInkReal4());
    made->SetInkFlag3(data.GetInkFlag3());
    made->SetInkOrder(order);
    made->SetAliasInkUID(data.GetAliasInkUID());
    // This is the reference the new ink holds on its alias; DeleteInkCmd gives it back when the
    // ink leaves the list.
    if (data.GetAliasInkUID() != kInvalidUID) list.AddInk(data.GetAliasInkUID());
    list.AddInk(ink);
    return ink;
  }

  static void TakeDocumentDefaults(IDataBase* db, IRvInkBossData& ink) {
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    // Without a document or its preferences the ink keeps the caller's values, and that is no
    // error.
    if (!document) return;
    const UIDRef workspace = document->GetDocWorkSpace();
    InterfacePtr<IWorkspacePrefs> prefs(InstantiateAt<IWorkspacePrefs>(workspace, kWorkspacePrefsIID));
    if (!prefs) return;
    ink.SetInkReal2(prefs->GetDefaultInkReal2());
    ink.SetInkReal3(prefs->GetDefaultInkReal3());
  }

  // The inks at order k and above move up by one.
  static ErrorCode MakeRoomForInkOrder(const UIDRef& ref, IInkList& list, int32 k) {
    if (k < 0) return kSuccess;
    UIDList sorted = list.GetSortedFilteredInks(0);
    // The invalid UID is a placeholder for the new ink: A, B, C with k = 1 become A, placeholder,
    // B, C, so B moves to order 2 and C to 3. The sorted list can be shorter than k, hence the
    // min.
    sorted.Insert(kInvalidUID, std::min(k, sorted.Length()));
    ErrorCode error = kSuccess;
    for (int32 i = 0; i < list.CountInks() && error == kSuccess; ++i) {
      const UID ink = list.GetNthInk(i).GetUID();
      InterfacePtr<IRvInkBossData> data(InstantiateAt<IRvInkBossData>(UIDRef(ref.GetDataBase(), ink), kInkBossDataIID));
      const int32 p = PositionIn(sorted, ink);
      // An ink already at its position gets no command, so A in that example is left alone.
      if (data && p != data->GetInkOrder()) error = ChangeInkOrder(ref, ink, p);
    }
    return error;
  }
};

// Overwrites all attributes of the first ink in the item list with those in the command's data. A
// caller who wants to change one attribute must therefore fill in the others too, as
// ChangeInkOrder does.
class ChangeInkCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList items = GetItemListReference();
    fDataBase = items.GetDataBase();
    if (items.IsEmpty() || !fDataBase) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    InterfacePtr<IRvInkBossData> ink(InstantiateAt<IRvInkBossData>(items.GetRef(0), kInkBossDataIID));
    InterfacePtr<IRvInkBossData> data(this, kInkBossDataIID);
    if (!ink || !data) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    // Read before the setters below overwrite it; MoveAliasReference needs it to know which ink
    // loses a reference.
    fOldAlias = ink->GetAliasInkUID();
    const UID alias = data->GetAliasInkUID();
    // Keeps alias chains free of loops. If A has alias B, giving B the alias A is refused: the
    // walk starts at A, steps to B and has reached the ink. An unchanged alias is not checked, so
    // other attributes can be edited even on an ink whose aliases already loop.
    if (alias != fOldAlias && AliasLeadsBackTo(items.First(), alias)) {
      InterfacePtr<IRvInkBossData> target(InstantiateAt<IRvInkBossData>(UIDRef(fDataBase, alias), kInkBossDataIID));
      const std::string name = RvString(ink->GetInkName()).GetUTF8String();
      const std::string to = target ? RvString(target->GetInkName()).GetUTF8String() : std::string();
      const RvString message(alias == items.First()
                                 ? "ink " + name + " cannot be its own alias"
                                 : "ink " + name + " cannot take " + to + " as its alias: the aliases of " + to +
                                       " lead back to " + name,
                             RvString::kNoTranslate);
      ErrorUtils::RvSetGlobalErrorCode(kFailure, &message);
      // No attribute has been written yet, so a refused alias leaves the ink as it was.
      return;
    }
    ink->SetInkName(data->GetInkName());
    ink->SetProcessInk(data->IsProcessInk());
    ink->SetDisplayRGB(data->GetDisplayRGB());
    ink->SetOutputFlag(data->GetOutputFlag());
    ink->SetInkFlag1(data->GetInkFlag1());
    ink->SetInkReal1(data->GetInkReal1());
    ink->SetNeutralDensity(data->GetNeutralDensity());
    ink->SetInkInt1(data->GetInkInt1());
    ink->SetInkOrder(data->GetInkOrder());
    ink->SetInkFlag2(data->GetInkFlag2());
    ink->SetInkReal2(data->GetInkReal2());
    ink->SetInkReal3(data->GetInkReal3());
    ink->SetInkReal4(data->GetInkReal4());
    ink->SetInkFlag3(data->GetInkFlag3());
    ink->SetAliasInkUID(data->GetAliasInkUID());
    MoveAliasReference(fOldAlias, data->GetAliasInkUID());
  }

  void DoNotify() override {
    InterfacePtr<IRvUnknown> workspace(QueryWorkspaceInterface(kRvUnknownIID));
    InterfacePtr<ISubject> subject(workspace, kSubjectIID);
    if (subject) subject->Change(kInkChangedMsg, kInkBossDataIID, static_cast<void*>(static_cast<ICommand*>(this)),
                                 static_cast<void*>(nullptr));
  }

  RvString* CreateName() override { return new RvString("Change ink", RvString::kDontTranslateDuringCall); }

 private:
  // Finds the workspace either on the database's root object itself or through the document at the
  // root. The result comes from QueryInterface, and callers hand it to an InterfacePtr, which
  // releases it.
  IRvUnknown* QueryWorkspaceInterface(RvIID iid) const {
    IDataBase* db = fDataBase ? fDataBase : GetItemListReference().GetDataBase();
    if (!db) return nullptr;
    InterfacePtr<IRvUnknown> workspace(db->Instantiate(db->GetRootUID(), kWorkspaceIID));
    if (!workspace) {
      InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
      if (!document) return nullptr;
      workspace = InterfacePtr<IRvUnknown>(InstantiateAt<IRvUnknown>(document->GetDocWorkSpace(), kWorkspaceIID));
      if (!workspace) return nullptr;
    }
    return workspace->QueryInterface(iid);
  }

  // Whether following aliases from alias reaches ink; a loop that does not pass ink
  // (a damaged file) ends the walk.
  bool AliasLeadsBackTo(UID ink, UID alias) const {
    std::vector<UID> seen;
    while (alias != kInvalidUID) {
      if (alias == ink) return true;
      // Meeting an alias a second time means a loop that bypasses ink; without this test the walk
      // would not end.
      if (std::find(seen.begin(), seen.end(), alias) != seen.end()) return false;
      seen.push_back(alias);
      InterfacePtr<IRvInkBossData> next(InstantiateAt<IRvInkBossData>(UIDRef(fDataBase, alias), kInkBossDataIID));
      alias = next ? next->GetAliasInkUID() : kInvalidUID;
    }
    return false;
  }

  void MoveAliasReference(UID oldAlias, UID newAlias) {
    if (oldAlias == kInvalidUID && newAlias == kInvalidUID) return;
    InterfacePtr<IInkList> list(InstantiateAt<IInkList>(TargetOf(this), kInkListIID));
    // A command without a usable target falls back to the ink list of the workspace.
    if (!list) list = InterfacePtr<IInkList>(static_cast<IInkList*>(QueryWorkspaceInterface(kInkListIID)));
    if (!list) return;
    if (oldAlias != kInvalidUID) list->RemoveInk(oldAlias);
    if (newAlias != kInvalidUID) list->AddInk(newAlias);
  }

  IDataBase* fDataBase = nullptr;
  UID fOldAlias = kInvalidUID;
};

// Drops one reference for each time an ink is named and deletes the inks left with none. The
// releases are played through on counts first, because the new orders depend on knowing which inks
// will go.
class DeleteInkCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    const UIDRef ref = TargetOf(this);
    InterfacePtr<IInkList> list(InstantiateAt<IInkList>(ref, kInkListIID));
    if (!list || !db) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    // An ink named k times drops k references.
    UIDList inks(db);
    // Runs parallel to inks: items P, Q, P give inks P, Q and times 2, 1.
    std::vector<int32> times;
    for (UID uid : items) {
      if (uid == kInvalidUID) continue;
      const int32 at = inks.Location(uid);
      if (at >= 0) {
        ++times[static_cast<size_t>(at)];
      } else {
        inks.Append(uid);
        times.push_back(1);
      }
    }
    // The inks that go are known before anything changes, those whose last reference
    // an alias held included, so that the orders are renumbered once, after the releases.
    Releases planned(*list, db, nullptr);
    // If A holds the last reference on its alias B, dropping A's last reference puts both A and B
    // in Gone, although only A was named.
    for (int32 i = 0; i < inks.Length(); ++i) planned.Drop(inks.At(i), times[static_cast<size_t>(i)]);
    // Runs before the real releases, so an error here means no reference has been dropped and no
    // ink deleted.
    const ErrorCode error = RenumberRemainingInks(ref, *list, planned.Gone());
    if (error == kSuccess) {
      Releases done(*list, db, list.get());
      for (int32 i = 0; i < inks.Length(); ++i) done.Drop(inks.At(i), times[static_cast<size_t>(i)]);
      const UIDList& gone = done.Gone();
      // An alias is appended after the ink that released it, so going backwards deletes the alias
      // first.
      for (int32 i = gone.Length() - 1; i >= 0; --i) {
        const UID ink = gone.At(i);
        // Only an object that still exists and has no references left is deleted; leaving the list
        // is not enough.
        if (db->GetClass(ink) != kInvalidClass && RefCountOf(db, ink) == 0) db->DeleteUID(ink);
      }
    }
    ErrorUtils::RvSetGlobalErrorCode(error);
  }

  void DoNotify() override { Broadcast(TargetOf(this), kDeleteInkCmdBoss, this); }

 private:
  // Dropping references on listed inks: an ink whose last reference goes leaves the list
  // and releases the reference it holds on its alias, which may go the same way. Without
  // a list to change it only counts, which tells beforehand what the dropping will do.
  class Releases {
   public:
    Releases(IInkList& list, IDataBase* db, IInkList* change) : fList(list), fDb(db), fChange(change), fGone(db) {}

    void Drop(UID ink, int32 times) {
      // Surplus drops are ignored: an ink with 2 references named 3 times is gone after the
      // second, and Listed ends the loop.
      for (int32 t = 0; t < times && Listed(ink); ++t) Release(ink);
    }
    const UIDList& Gone() const { return fGone; }

   private:
    bool Listed(UID ink) const { return !fGone.Contains(ink) && fList.IndexOf(ink) >= 0; }

    // Each step takes one ink off the list for good, so a chain of aliases, even one
    // that closes on itself in a damaged file, ends.
    void Release(UID ink) {
      while (ink != kInvalidUID && Listed(ink)) {
        if (fChange) {
          fChange->RemoveInk(ink);
          // Still being listed means other references remain, so the ink keeps its hold on its
          // alias and the chain stops here.
          if (fChange->IndexOf(ink) >= 0) return;
        } else {
          int32& count = Count(ink);
          if (count > 0) --count;
          // The counting counterpart of the test above: a count of 2 falls to 1 and stops, a count
          // of 1 falls to 0 and goes on to the alias.
          if (count > 0) return;
        }
        fGone.Append(ink);
        InterfacePtr<IRvInkBossData> data(InstantiateAt<IRvInkBossData>(UIDRef(fDb, ink), kInkBossDataIID));
        // The gone ink can still be read here, because the command deletes the objects only after
        // all releases.
        ink = data ? data->GetAliasInkUID() : kInvalidUID;
      }
    }

    // Starts from the stored count at the first request and then tracks the simulated one. The
    // reference points into fCounts, so it must not be kept across a call for another ink, which
    // may reallocate the vector.
    int32& Count(UID ink) {
      for (auto& [uid, count] : fCounts)
        if (uid == ink) return count;
      fCounts.emplace_back(ink, RefCountOf(fDb, ink));
      return fCounts.back().second;
    }

    IInkList& fList;
    IDataBase* fDb;
    IInkList* fChange;
    UIDList fGone;
    std::vector<std::pair<UID, int32>> fCounts;
  };

  // The inks that survive keep their order among themselves, numbered from 0.
  static ErrorCode RenumberRemainingInks(const UIDRef& ref, IInkList& list, const UIDList& deleted) {
    if (deleted.IsEmpty()) return kSuccess;
    UIDList remaining = list.GetSortedFilteredInks(0);
    for (UID uid : deleted) remaining.RemoveUID(uid);
    ErrorCode error = kSuccess;
    for (int32 i = 0; i < list.CountInks() && error == kSuccess; ++i) {
      const UID ink = list.GetNthInk(i).GetUID();
      // The inks to be deleted are still on the list at this point and must not be given an order.
      if (deleted.Contains(ink)) continue;
      // Deleting B from A, B, C, D leaves A, C, D with orders 0, 1, 2.
      error = ChangeInkOrder(ref, ink, remaining.Location(ink));
    }
    return error;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(AddInkCmd, kAddInkCmdImpl);
QUIRE_IMPLEMENTATION(ChangeInkCmd, kChangeInkCmdImpl);
QUIRE_IMPLEMENTATION(DeleteInkCmd, kDeleteInkCmdImpl);
