// The session database: one database file of the profile whose root is the session
// workspace and which holds the application's object beside it, so that what the session
// keeps is saved as documents are, commands aimed at the session are undone through its
// journal, and a crash leaves recovery data.
#include "vlhost/SessionData.h"

#include <fcntl.h>
#include <stdio.h>

#include "vlhost/Boss.h"
#include "DataBase.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvPersist.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vlhost/HostImplementation.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/MessageLog.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/NoFollow.h"

namespace vlhost {
namespace {

constexpr const char* kFileName = "SessionData.vldb";
constexpr const char* kRecoveryName = "SessionData.vlrecovery";
// The session keeps recovery data after this much unsaved change.
constexpr int32 kMiniSaveInterval = 30000;
constexpr ClassID kWorkspaceClass{0xf8003};
constexpr ClassID kApplicationClass{0xf8002};
constexpr ClassID kSessionStateClass{0xf8005};
constexpr RvIID kSessionStateIID{0xfd004};
constexpr ImplementationID kSessionStateImpl{0xf0106};

// The session object lives outside every database, so an object of the session database
// carries what its stored implementations hold (the conversion tables, the measurement
// system): read into the session when the database opens, written from it when it saves.
class ISessionState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSessionStateIID;
  // Marks the carrier changed, so that the next save writes the session's current state.
  virtual void Refresh() = 0;
};

class SessionState : public CRvUnknown<ISessionState> {
 public:
  using CRvUnknown::CRvUnknown;
  void Refresh() override { PreDirty(kSessionStateImpl, kTrue); }
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    Host* host = Host::Current();
    InterfacePtr<IRvPersist> session(host ? host->GetSession() : nullptr, kRvPersistIID);
    if (!session) return;
    if (stream->IsReading()) {
      // An empty carrier (a database that never saved the session) reads nothing.
      if (stream->GetLength() > 0) session->ReadObject(stream, 0, 0);
    } else {
      session->WriteObject(stream, kInvalidImpl);
    }
  }
};
VL_HOST_PERSISTENT_IMPLEMENTATION(SessionState, kSessionStateImpl);

UID FirstOfClass(DataBase& db, ClassID cls) {
  for (UID uid = db.GetFirstUID(); uid != kInvalidUID; uid = db.GetNextUID(uid))
    if (db.GetClass(uid) == cls) return uid;
  return kInvalidUID;
}

InterfacePtr<ISessionState> SessionStateOf(DataBase& db) {
  UID uid = FirstOfClass(db, kSessionStateClass);
  if (uid == kInvalidUID) uid = db.NewUID(kSessionStateClass);
  return InterfacePtr<ISessionState>(
      uid != kInvalidUID ? static_cast<ISessionState*>(db.Instantiate(uid, kSessionStateIID)) : nullptr);
}

// The application's object of the session database: the first of its class, made when
// the file has none yet.
UID ApplicationObject(DataBase& db) {
  const UID uid = FirstOfClass(db, kApplicationClass);
  return uid != kInvalidUID ? uid : db.NewUID(kApplicationClass);
}

DataBase* gSessionDB = nullptr;

SessionDataBaseOpened& OpenedHook() {
  static SessionDataBaseOpened hook;
  return hook;
}

// Moves a file that is no usable session database out of the way, never over another.
std::filesystem::path SetAside(const std::filesystem::path& file, const char* why) {
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path aside = file;
    aside += std::string(".") + why + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) break;
  }
  return {};
}

ErrorCode OpenExisting(DataBase& db, const std::filesystem::path& path) {
  ErrorCode result = db.Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal);
  if (result == kDBRecoveryNeededError) {
    db.ClearErrorRecord();
    result = db.OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0);
  }
  if (result == kSuccess && db.GetClass(db.GetRootUID()) != kWorkspaceClass) result = kDBNotADocumentError;
  return result;
}

}  // namespace

std::filesystem::path SessionDataFile() {
  Host* host = Host::Current();
  return host && !host->GetProfileFolder().empty() ? host->GetProfileFolder() / kFileName : std::filesystem::path();
}

std::string OpenSessionDataBase() {
  Host* host = Host::Current();
  const std::filesystem::path path = SessionDataFile();
  if (!host || path.empty() || gSessionDB) return {};
  auto db = std::make_unique<DataBase>(2, true);
  db->SetOwnRecoveryFile(path.parent_path() / kRecoveryName);
  std::string message;
  std::error_code ec;
  // Opened, saved or set aside, a link there would lead the session's writes elsewhere.
  if (IsRefusedLink(path))
    return "the session database " + path.string() +
           " is a symbolic link; it was left as it is, and the session runs without its database";
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    const ErrorCode opened = OpenExisting(*db, path);
    if (opened != kSuccess) {
      const bool newer = opened == kDBNewerFormatError;
      db = std::make_unique<DataBase>(2, true);
      db->SetOwnRecoveryFile(path.parent_path() / kRecoveryName);
      const std::filesystem::path aside = SetAside(path, newer ? "newer" : "damaged");
      // Recovery data of the old file is none of the new one's.
      if (!IsRefusedLink(path.parent_path() / kRecoveryName))
        std::filesystem::remove(path.parent_path() / kRecoveryName, ec);
      message = "the session database " + path.string() +
                (newer ? " was written by a newer version" : " could not be read") +
                (aside.empty() ? std::string("; it could not be moved aside") : "; it was kept as " + aside.string()) +
                ", and the session starts with a fresh one";
      MessageLog::Write(gWarnLog, RvString(message.c_str(), RvString::kNoTranslate), "session");
      if (aside.empty()) return message;  // never written over
    }
  }
  if (!db->HasContent()) {
    if (db->CreateNew(0) != kSuccess || db->NewUID(kWorkspaceClass) == kInvalidUID ||
        db->SaveAs(VlFile(path), kFalse) != kSuccess)
      return message.empty() ? "the session database " + path.string() + " could not be made" : message;
  }
  db->BeginTransaction();
  db->SetMiniSaveInterval(kMiniSaveInterval);
  IRvUnknown* workspace = db->Instantiate(db->GetRootUID(), kRvUnknownIID);
  const UID applicationUID = ApplicationObject(*db);
  IRvUnknown* application = applicationUID != kInvalidUID ? db->Instantiate(applicationUID, kRvUnknownIID) : nullptr;
  if (!workspace || !application) {
    if (workspace) workspace->Release();
    if (application) application->Release();
    db->EndTransaction();
    return "the session database " + path.string() + " holds no workspace";
  }
  if (IRvUnknown* old = host->ReplaceWorkspaceBoss(workspace)) old->Release();
  if (IRvUnknown* old = host->ReplaceApplicationBoss(application)) old->Release();
  SessionStateOf(*db);  // reads the stored state into the session
  gSessionDB = db.release();
  if (const SessionDataBaseOpened& hook = OpenedHook()) hook(gSessionDB, workspace);
  return message;
}

ErrorCode SaveSessionDataBase() {
  if (!gSessionDB) return kSuccess;
  if (InterfacePtr<ISessionState> state = SessionStateOf(*gSessionDB)) state->Refresh();
  if (!gSessionDB->IsModified()) return kSuccess;
  // The session holds its profile, so its database is written in place whenever it saves.
  IDataBaseAccess* access = gSessionDB->GetAccess();
  if (access && access->SwitchMode(IDataBaseAccess::kWriting) != kSuccess)
    return kDBReadingModeError;
  return gSessionDB->Save();
}

void CloseSessionDataBase() {
  if (!gSessionDB) return;
  SaveSessionDataBase();
  if (Host* host = Host::Current()) {
    if (IRvUnknown* old = host->ReplaceWorkspaceBoss(Boss::Create(kWorkspaceClass))) old->Release();
    if (IRvUnknown* old = host->ReplaceApplicationBoss(Boss::Create(kApplicationClass))) old->Release();
  }
  DataBase* db = std::exchange(gSessionDB, nullptr);
  db->EndTransaction();
  delete db;
}

IDataBase* GetSessionDataBase() { return gSessionDB; }

std::vector<UID> SessionDataBaseRoots(IDataBase* db) {
  if (!db || db->GetClass(db->GetRootUID()) != kWorkspaceClass) return {};
  std::vector<UID> roots{db->GetRootUID()};
  UID application, state;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    const ClassID cls = db->GetClass(uid);
    if (cls == kApplicationClass && !application.IsValid()) application = uid;
    if (cls == kSessionStateClass && !state.IsValid()) state = uid;
  }
  for (UID uid : {application, state})
    if (uid.IsValid()) roots.push_back(uid);
  return roots;
}

void SetSessionDataBaseOpened(SessionDataBaseOpened hook) { OpenedHook() = std::move(hook); }

}  // namespace vlhost
