// The host's bases of script objects and script providers.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "vellora/CScript.h"
#include "vellora/CScriptProvider.h"
#include "vellora/DBUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

// ---- CScript ----

namespace {
// Every script object alive, so that a closing database's can be told to go.
std::mutex gLiveMutex;
// Callers hold gLiveMutex around each use, as the set itself does no locking. The pointers are
// plain and add no reference, so the constructor and destructor keep the set true.
std::unordered_set<CScript*>& LiveScripts() {
  static std::unordered_set<CScript*> live;
  return live;
}
}  // namespace

// fInDataBase remembers whether the boss had a database at this moment. HasBeenDeleted compares
// that with the present, to tell a script whose database closed from one that never had any.
CScript::CScript(IRvUnknown* boss) : CRvUnknown<IScript>(boss), fInDataBase(::GetDataBase(boss) != nullptr) {
  std::lock_guard lock(gLiveMutex);
  LiveScripts().insert(this);
}
CScript::~CScript() {
  std::lock_guard lock(gLiveMutex);
  LiveScripts().erase(this);
}

void ReleaseScriptObjectsOf(IDataBase* db) {
  if (!db) return;
  std::vector<CScript*> going;
  {
    // The lock covers only the gathering. gLiveMutex is not recursive, so a script made or
    // destroyed on this thread under the lock would try to take it a second time; the
    // notifications therefore run after it is let go.
    std::lock_guard lock(gLiveMutex);
    for (CScript* script : LiveScripts())
      if (::GetDataBase(script->fBoss) == db) going.push_back(script);
  }
  for (CScript* script : going) script->NotifyClientObjectsToReleaseMe();
}

// Tags are stored with the object, so each change marks it.
void CScript::SetTag(const RvString& tag) {
  PreDirty();
  fTag = tag;
}
RvString CScript::GetTag() const { return fTag; }
void CScript::SetTag(const RvString& key, const RvString& value) {
  PreDirty();
  fTags[key] = value;
}
RvString CScript::GetTag(const RvString& key) const {
  auto it = fTags.find(key);
  return it == fTags.end() ? RvString() : it->second;
}
// Replaces the whole map, so keys absent from tags are lost; the single tag without a key stays.
// ClearTags empties both.
void CScript::SetTags(const std::map<RvString, RvString>& tags) {
  PreDirty();
  fTags = tags;
}
std::map<RvString, RvString> CScript::GetTags() const { return fTags; }
void CScript::ClearTags() {
  PreDirty();
  fTag = RvString();
  fTags.clear();
}

ScriptID CScript::GetObjectType(const ScriptInfo::RequestContext&) const { return fType; }
bool16 CScript::IsObjectType(const ScriptID& type, const ScriptInfo::RequestContext& context) const {
  return GetObjectType(context) == type;
}
bool16 CScript::IsObjectTypeOfElement(const ScriptID& elementID, const ScriptInfo::RequestContext& context) const {
  return IsObjectType(elementID, context);
}
ScriptObjectInfo CScript::GetObjectInfo(const ScriptInfo::RequestContext& context) const {
  return {GetObjectType(context), ScriptID()};
}
// No PreDirty here, for ReadWrite does not store the type: it does not come back with a read.
void CScript::SetObjectType(const ScriptID& type, const ScriptInfo::RequestContext&) { fType = type; }

IDataBase* CScript::GetDataBase(const ScriptInfo::RequestContext&) const { return ::GetDataBase(fBoss); }

ScriptObjectSpecifier CScript::GetScriptObject(const ScriptInfo::RequestContext& context) const {
  ScriptObjectSpecifier specifier;
  specifier.form = ScriptObjectSpecifier::kByID;
  specifier.value.SetInt32(static_cast<int32>(::GetUID(fBoss).Get()));
  specifier.objectType = GetObjectType(context);
  return specifier;
}

// Whatever this script stands for, the target is the application script. The interface comes with
// a reference for the caller; nil means no utilities, no application script or no such interface
// on it.
IRvUnknown* CScript::QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext&) const {
  InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(kScriptUtilsIID)));
  InterfacePtr<IScript> application(utils ? utils->QueryApplicationScript() : nullptr);
  return application ? application->QueryInterface(iid) : nullptr;
}

// A boss that others still hold when its database closes outlives it, as an object of no
// database: what it stood for is gone all the same.
bool16 CScript::HasBeenDeleted(const ScriptInfo::RequestContext&) const {
  return fReleased || (fInDataBase && !::GetDataBase(fBoss)) ? kTrue : kFalse;
}

bool16 CScript::IsEqual(const IScript* other, const ScriptInfo::RequestContext&) const {
  if (!other) return kFalse;
  // Compares the bosses' IRvUnknown pointers, not the IScript ones, so two different interfaces of
  // one boss count as equal.
  InterfacePtr<IRvUnknown> mine(QueryInterface(kRvUnknownIID));
  InterfacePtr<IRvUnknown> theirs(other->QueryInterface(kRvUnknownIID));
  return mine && mine == theirs;
}

// Clients are kept as plain pointers without a reference, each once: a second registration changes
// nothing, and one UnregisterClientObject then removes the client.
void CScript::RegisterClientObject(IRvUnknown* client) {
  if (client && std::find(fClients.begin(), fClients.end(), client) == fClients.end()) fClients.push_back(client);
}
void CScript::UnregisterClientObject(IRvUnknown* client) { std::erase(fClients, client); }
// Calls nothing on the clients: it forgets them and sets fReleased, after which HasBeenDeleted
// answers kTrue.
void CScript::NotifyClientObjectsToReleaseMe() {
  fClients.clear();
  fReleased = true;
}

// The stored form is the single tag, a count, then that many key and value pairs; reading and
// writing must keep the same order.
void CScript::ReadWrite(IRvStream* stream, const ImplementationID&) {
  if (!stream) return;
  if (stream->IsReading()) {
    RvString tag;
    tag.ReadWrite(stream);
    int32 count = 0;
    // Each pair holds at least two string counts.
    stream->XferCount(count, 8);
    if (stream->GetError()) return;
    // Pairs are gathered in a local map and taken over only when the stream ended without an
    // error, so a failed read leaves the old tags whole. A key that occurs twice keeps its last
    // value.
    std::map<RvString, RvString> tags;
    for (int32 i = 0; i < count && !stream->GetError(); ++i) {
      RvString key, value;
      key.ReadWrite(stream);
      value.ReadWrite(stream);
      tags[key] = value;
    }
    if (stream->GetError()) return;
    fTag = tag;
    fTags = std::move(tags);
    return;
  }
  fTag.ReadWrite(stream);
  int32 count = static_cast<int32>(fTags.size());
  stream->XferInt32(count);
  for (const auto& [storedKey, storedValue] : fTags) {
    RvString key = storedKey, value = storedValue;
    key.ReadWrite(stream);
    value.ReadWrite(stream);
  }
}

// ---- CScriptProvider ----

ErrorCode CScriptProvider::GetObject(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }

// Goes on after a failure, so every target is tried, and answers the first error: results 0, 5, 7
// give 5. An empty list gives 0.
ErrorCode CScriptProvider::HandleMethodOnObjects(const ScriptID& method, IScriptRequestData* request,
                                                 const ScriptObjectList& targets) {
  ErrorCode first = 0;
  for (const auto& target : targets) {
    ErrorCode error = HandleMethod(method, request, target.get());
    if (error && !first) first = error;
  }
  return first;
}

ErrorCode CScriptProvider::AccessPropertyOnObjects(const ScriptID& property, IScriptRequestData* request,
                                                   const ScriptObjectList& targets) {
  ErrorCode first = 0;
  for (const auto& target : targets) {
    ErrorCode error = PreAccessProperty(property, request, target.get());
    if (error == 0) error = AccessProperty(property, request, target.get());
    // Runs even when the pre-step or the access failed, so each Pre is matched by a Post. Its
    // error counts only if nothing failed before: pre 5, access skipped, post 7 gives 5 for that
    // target.
    ErrorCode post = PostAccessProperty(property, request, target.get());
    if (!error) error = post;
    if (error && !first) first = error;
  }
  return first;
}

ErrorCode CScriptProvider::AccessProperties(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }
ErrorCode CScriptProvider::HandleMethod(const ScriptID&, IScriptRequestData*, IScript*) {
  return kScriptRequestNotSupportedError;
}
ErrorCode CScriptProvider::AccessProperty(const ScriptID&, IScriptRequestData*, IScript*) {
  return kScriptRequestNotSupportedError;
}
// Answering 0 matters: AccessPropertyOnObjects skips the access when this fails, so a provider
// that overrides only AccessProperty still works.
ErrorCode CScriptProvider::PreAccessProperty(const ScriptID&, IScriptRequestData*, IScript*) { return 0; }
ErrorCode CScriptProvider::PostAccessProperty(const ScriptID&, IScriptRequestData*, IScript*) { return 0; }
ErrorCode CScriptProvider::PreAccessProperties(IScriptRequestData*, IScript*) { return 0; }
ErrorCode CScriptProvider::PostAccessProperties(IScriptRequestData*, IScript*) { return 0; }
ErrorCode CScriptProvider::AccessParent(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }
ErrorCode CScriptProvider::GetObjectByIndex(IScriptRequestData*, IScript*, int32) {
  return kScriptRequestNotSupportedError;
}
ErrorCode CScriptProvider::GetObjectByName(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }
ErrorCode CScriptProvider::GetObjectByID(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }
ErrorCode CScriptProvider::GetObjectAll(IScriptRequestData*, IScript*) { return kScriptRequestNotSupportedError; }
// With no objects reported, RepresentScriptProvider answers every index with
// kScriptNoTargetObjectError, and its own AppendAllObjects finds nothing, so a provider with
// objects has to override this.
int32 CScriptProvider::GetNumObjects(const IScriptRequestData*, IScript*) { return 0; }

// ---- RepresentScriptProvider ----

namespace {
void AddObjects(IScriptRequestData* request, IScript* parent, const ScriptObjectList& objects) {
  ScriptData value;
  value.SetObjectList(objects);
  request->AddReturnValue(parent, request->GetRequestElementInfo().GetScriptID(), value);
}
}  // namespace

ErrorCode RepresentScriptProvider::GetObjectByIndex(IScriptRequestData* request, IScript* parent, int32 index) {
  int32 count = GetNumObjects(request, parent);
  // Negative indices count from the end, as scripts write them.
  if (index < 0) index += count;
  // With three objects, -1 has become 2 and is found; -4 has become -1 and fails, as does 3. With
  // none, every index fails.
  if (index < 0 || index >= count) return kScriptNoTargetObjectError;
  ScriptObjectList objects;
  if (ErrorCode error = AppendNthObject(request, parent, index, objects)) return error;
  AddObjects(request, parent, objects);
  return 0;
}

ErrorCode RepresentScriptProvider::GetObjectAll(IScriptRequestData* request, IScript* parent) {
  ScriptObjectList objects;
  // Some objects may have been appended before the failure. They are dropped with the local list,
  // so the request gets all of them or nothing.
  if (ErrorCode error = AppendAllObjects(request, parent, objects)) return error;
  AddObjects(request, parent, objects);
  return 0;
}

ErrorCode RepresentScriptProvider::AppendNthObject(const IScriptRequestData*, IScript*, int32, ScriptObjectList&) {
  return kScriptRequestNotSupportedError;
}

ErrorCode RepresentScriptProvider::AppendAllObjects(const IScriptRequestData* request, IScript* parent,
                                                    ScriptObjectList& out) {
  int32 count = GetNumObjects(request, parent);
  for (int32 n = 0; n < count; ++n)
    if (ErrorCode error = AppendNthObject(request, parent, n, out)) return error;
  return 0;
}
