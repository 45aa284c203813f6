// Preferences of a document: the finder that leads from a document to its workspace.
// The host knows a document only as an object of the document boss; its workspace is
// the one object of the document workspace class in the document's database.
#include <mutex>
#include <unordered_map>

#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Preferences.h"

namespace {

constexpr ClassID kDocBossClass{0xe01};
constexpr RvIID kDocumentInterface{0xe02};
constexpr ClassID kDocWorkspaceClass{0x2202};
// Entries of databases long gone are dropped wholesale past this many.
constexpr size_t kMaxRemembered = 256;

// The workspace last found per database. An entry is only a hint: it counts only while
// that UID still is a workspace, so a reused database address cannot mislead it.
std::mutex gMutex;
std::unordered_map<IDataBase*, UID> gFound;

UID Remembered(IDataBase* db) {
  std::lock_guard lock(gMutex);
  auto it = gFound.find(db);
  return it != gFound.end() ? it->second : kInvalidUID;
}

void Remember(IDataBase* db, UID uid) {
  std::lock_guard lock(gMutex);
  if (gFound.size() >= kMaxRemembered) gFound.clear();
  gFound[db] = uid;
}

UID FindWorkspace(IDataBase* db) {
  const UID remembered = Remembered(db);
  if (remembered != kInvalidUID && db->GetClass(remembered) == kDocWorkspaceClass) return remembered;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    if (db->GetClass(uid) != kDocWorkspaceClass) continue;
    Remember(db, uid);
    return uid;
  }
  return kInvalidUID;
}

// Documents exist only once a document model gives the document boss its interface;
// before that nothing handed in as a document is one, and it is not looked at.
bool HasDocumentModel() {
  const vlhost::ObjectModel* model = vlhost::ObjectModel::Current();
  return model && model->ImplementationFor(kDocBossClass, kDocumentInterface) != kInvalidImpl;
}

// Every interface starts with its IRvUnknown, so the document is reached as one.
IRvUnknown* DocumentWorkspace(IDocument* document) {
  if (!document || !HasDocumentModel()) return nullptr;
  IDataBase* db = GetDataBase(reinterpret_cast<const IRvUnknown*>(document));
  if (!db) return nullptr;
  const UID workspace = FindWorkspace(db);
  return workspace != kInvalidUID ? db->Instantiate(workspace, kRvUnknownIID) : nullptr;
}

struct Installer {
  Installer() { vlhost::SetDocumentWorkspaceFinder(&DocumentWorkspace); }
};
Installer gInstaller;

}  // namespace

namespace vlhost {
IRvUnknown* QueryDataBaseWorkspace(IDataBase* db) {
  if (!db) return nullptr;
  const UID workspace = FindWorkspace(db);
  return workspace != kInvalidUID ? db->Instantiate(workspace, kRvUnknownIID) : nullptr;
}
}  // namespace vlhost
