// Documents' working profiles: stored on the document workspace, changed by an undoable
// command.
#include <map>
#include <mutex>

#include "ColorProfiles.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/IWorkingProfiles.h"
#include "vellora/UIDList.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/HostImplementation.h"

namespace {

// Keeps an RGB and a CMYK profile name per document and turns a kind into the profile in force.
// SetWorkingProfile checks the name, finds the workspace and processes a command whose Do stores
// the name through SetProfileName; WorkingProfile reads it back from the same workspace and looks
// the profile up. A null name, as distinct from an empty one, follows the session's default.
// Changes to the stored names are reported through vlcm::ProfilesChanged.
constexpr ImplementationID kWorkingProfilesImpl{0xf2b08};
constexpr ImplementationID kSetWorkingProfileCmdImpl{0xf2b09};
constexpr ImplementationID kWorkingProfileCmdDataImpl{0xf2b0a};
constexpr ClassID kDocWorkspaceBoss{0x2202};
// A profile name longer than this is no name of ours.
constexpr int32 kMaxStoredNameUnits = 1024;

class WorkingProfiles : public CRvUnknown<IWorkingProfiles> {
 public:
  explicit WorkingProfiles(IRvUnknown* boss) : CRvUnknown(boss) { vlcm::ProfilesChanged(); }
  ~WorkingProfiles() { vlcm::ProfilesChanged(); }
  RvString GetProfileName(int32 kind) const override { return kind == 0 ? fRGB : kind == 1 ? fCMYK : RvString(); }
  void SetProfileName(int32 kind, const RvString& name) override {
    // Any other kind is ignored before the object is dirtied or a change reported; GetProfileName
    // answers a null string for it.
    if (kind != 0 && kind != 1) return;
    // Called while the old name is still in place, ahead of the assignment.
    PreDirty();
    (kind == 0 ? fRGB : fCMYK) = name;
    vlcm::ProfilesChanged();
  }
  // One routine serves both directions, so the order here is the stored layout: RGB first, then
  // CMYK. Swapping the calls would exchange the names in documents already stored.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    Transfer(stream, fRGB);
    Transfer(stream, fCMYK);
    if (stream->IsReading()) vlcm::ProfilesChanged();
  }

 private:
  // A name as a flag (set or following the default) and its UTF-8 bytes.
  static void Transfer(IRvStream* stream, RvString& name) {
    // On reading, XferBool replaces this value with the stored flag. On writing, a null name is
    // the flag alone, while "abc" is the flag, the count 3 and three bytes.
    bool16 set = name.IsNull() ? kFalse : kTrue;
    stream->XferBool(set);
    if (stream->IsReading()) {
      // Cleared first, so an unset flag or a failed read leaves a null name and not the previous
      // one.
      name = RvString();
      if (!set || stream->GetStreamState() >= kStreamStateBad) return;
      int32 count = 0;
      stream->XferCount(count, 1);
      if (count > kMaxStoredNameUnits) return stream->SetError(kStreamBadData);
      std::string bytes(static_cast<size_t>(count), '\0');
      if (count > 0) stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), count);
      // Checked again after the bytes, so that a failed transfer never becomes a name.
      if (stream->GetStreamState() >= kStreamStateBad) return;
      name = RvString(bytes.c_str(), RvString::kNoTranslate);
      return;
    }
    if (!set) return;
    std::string bytes = name.GetUTF8String();
    int32 count = static_cast<int32>(bytes.size());
    stream->XferCount(count, 1);
    if (count > 0) stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), count);
  }

  RvString fRGB, fCMYK;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(WorkingProfiles, kWorkingProfilesImpl);

class WorkingProfileCmdData : public CRvUnknown<IWorkingProfileCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(int32 kind, const RvString& name) override {
    fKind = kind;
    fName = name;
  }
  int32 GetKind() const override { return fKind; }
  const RvString& GetName() const override { return fName; }

 private:
  // Neither valid kind, so a command run without Set is refused in Do.
  int32 fKind = -1;
  RvString fName;
};
VL_HOST_IMPLEMENTATION(WorkingProfileCmdData, kWorkingProfileCmdDataImpl);

// Sets the profile of the data's kind on each workspace of the item list.
class SetWorkingProfileCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    InterfacePtr<IWorkingProfileCmdData> data(this, kWorkingProfileCmdDataIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db || items.IsEmpty() || (data->GetKind() != 0 && data->GetKind() != 1)) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    for (UID uid : items) {
      InterfacePtr<IWorkingProfiles> profiles(static_cast<IWorkingProfiles*>(db->Instantiate(uid, kWorkingProfilesIID)));
      if (!profiles) {
        ErrorUtils::RvSetGlobalErrorCode(kFailure);
        return;
      }
      // The null states are compared as well, so going from following the default to an empty name
      // counts as a change. An equal name skips SetProfileName, and with it the dirtying and the
      // report.
      if (profiles->GetProfileName(data->GetKind()) != data->GetName() ||
          profiles->GetProfileName(data->GetKind()).IsNull() != data->GetName().IsNull())
        profiles->SetProfileName(data->GetKind(), data->GetName());
    }
  }
  RvString* CreateName() override { return new RvString("Working Profile", RvString::kDontTranslateDuringCall); }
};
VL_HOST_IMPLEMENTATION(SetWorkingProfileCmd, kSetWorkingProfileCmdImpl);

// The document workspace of a database: found once, checked at each use.
UID WorkspaceOf(IDataBase* db) {
  static std::mutex mutex;
  static std::map<IDataBase*, UID>* found = new std::map<IDataBase*, UID>;
  std::lock_guard lock(mutex);
  auto it = found->find(db);
  // A remembered UID counts only if it is still valid and still of the workspace class; otherwise
  // the scan below finds the workspace anew and replaces the entry.
  if (it != found->end() && db->IsValidUID(it->second) && db->GetClass(it->second) == kDocWorkspaceBoss)
    return it->second;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    if (db->GetClass(uid) == kDocWorkspaceBoss) {
      (*found)[db] = uid;
      return uid;
    }
  }
  // Drops a stale entry. A miss is not remembered, so the next call scans again.
  found->erase(db);
  return kInvalidUID;
}

}  // namespace

namespace vlcm {

const Profile* WorkingProfile(IDataBase* db, int32 kind) {
  if (kind == kLabKind) return DefaultProfile(kind);
  if (db) {
    const UID workspace = WorkspaceOf(db);
    InterfacePtr<IWorkingProfiles> profiles(
        workspace == kInvalidUID ? nullptr
                                 : static_cast<IWorkingProfiles*>(db->Instantiate(workspace, kWorkingProfilesIID)));
    if (profiles) {
      const RvString name = profiles->GetProfileName(kind);
      if (!name.IsNull()) {
        const Profile* p = FindProfile(name.GetUTF8String());
        // A name that resolves to a profile of the other kind is passed over: an RGB profile
        // stored under kind 1 gives the CMYK default.
        if (p && p->kind == kind) return p;
      }
    }
  }
  return DefaultProfile(kind);
}

}  // namespace vlcm

namespace vlhost {

ErrorCode SetWorkingProfile(IDataBase* db, int32 kind, const std::string& name) {
  const vlcm::Profile* p = vlcm::FindProfile(name);
  // The name must resolve to a known profile of this kind, so this call cannot return a document
  // to the default. Kind 2 is refused even for a matching profile, as no name is stored for it.
  if (!db || !p || p->kind != kind || (kind != 0 && kind != 1)) return kFailure;
  const UID workspace = WorkspaceOf(db);
  if (workspace == kInvalidUID) return kFailure;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkingProfileCmdBoss));
  InterfacePtr<IWorkingProfileCmdData> data(cmd.get(), kWorkingProfileCmdDataIID);
  if (!cmd || !data) return kFailure;
  data->Set(kind, RvString(name.c_str(), RvString::kNoTranslate));
  cmd->SetItemList(UIDList(db, {workspace}));
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace vlhost
