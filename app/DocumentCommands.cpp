// "vellora new", "info", "log" and "check": one document file each. info, log and check
// read the file as a copy without a lock and change nothing; new makes a document
// through the document list and saves it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AppHost.h"
#include "DocumentFile.h"
#include "NewDocument.h"
#include "Subcommand.h"
#include "color/ColorIDs.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentLog.h"
#include "documents/IRvLockFile.h"
#include "documents/IRvLockFileFactory.h"
#include "documents/IUIDCheckStreamData.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileLock.h"
#include "vellora/IRvStream.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/SessionData.h"

namespace vlapp {
namespace {

constexpr int32 kLineFeed = 1;

int Usage(const char* command, const char* arguments) {
  std::fprintf(stderr, "usage: vellora %s %s\n", command, arguments);
  return kExitUsage;
}

int Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "vellora %s: %s\n", command, message.c_str());
  return kExitError;
}

std::string Hex(uint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// ---- info

const char* const kLevelNames[] = {"ignored", "normal", "critical"};

std::string LevelName(int32 level) {
  if (level >= 0 && level < static_cast<int32>(std::size(kLevelNames))) return kLevelNames[level];
  return "level " + std::to_string(level);
}

const char* ConversionName(int32 status) {
  switch (status) {
    case kConversionAvailable:
      return "available";
    case kConversionMissing:
      return "missing";
    default:
      return "none";
  }
}

// A record made where the plug-in list did not know the plug-in has no name; the list
// here may know it.
std::string NameOf(const PluginContentInfo& info, PluginID id) {
  std::string name = info.name.GetUTF8String();
  if (name.empty()) {
    InterfacePtr<IPlugInList> list(GetExecutionContextSession(), UseDefaultIID());
    if (list) name = list->GetPluginName(id).GetUTF8String();
  }
  return name.empty() ? "(unnamed)" : name;
}

// Every stored plug-in's record, in the content record's order; the walk is bounded by the
// count, so a record that answers itself as next cannot loop.
template <class F>
void ForEachPlugIn(IContentMgr& content, F each) {
  PluginContentInfo info;
  int32 shown = 0;
  const int32 count = content.CountPlugins();
  for (PluginID id = content.GetFirstPlugin(&info); id != kInvalidPlugin && shown < count;
       id = content.GetNextPlugin(id, &info), ++shown)
    each(id, info);
}

void PrintPlugIns(IContentMgr& content) {
  ForEachPlugIn(content, [](PluginID id, const PluginContentInfo& info) {
    std::printf("plug-in: %s %s %d.%d %s\n", Hex(id.Get()).c_str(), NameOf(info, id).c_str(), info.major, info.minor,
                LevelName(info.level).c_str());
  });
}

// The versions a conversion takes each stored plug-in from and to; those the conversion
// has no chain for say so.
void PrintConversions(IContentMgr& content, IConversionMgr& conversion) {
  std::vector<PluginID> without;
  for (int32 n = 0; n < conversion.CountPluginsWithoutConversion(); ++n)
    without.push_back(conversion.GetNthPluginWithoutConversion(n));
  ForEachPlugIn(content, [&](PluginID id, const PluginContentInfo& info) {
    VersionPair to;
    if (!conversion.GetTargetPluginVersion(id, to) || (to.major == info.major && to.minor == info.minor)) return;
    const bool missing = std::find(without.begin(), without.end(), id) != without.end();
    std::printf("convert: %s %s %d.%d -> %d.%d%s\n", Hex(id.Get()).c_str(), NameOf(info, id).c_str(), info.major,
                info.minor, to.major, to.minor, missing ? " (no conversion)" : "");
  });
}

void PrintMissing(IContentMgr& content) {
  Q7Vector<PluginID> missing;
  content.GetMissingPlugins(missing);
  std::string line;
  for (const PluginID& id : missing) line += (line.empty() ? "" : " ") + Hex(id.Get());
  std::printf("missing: %s\n", line.empty() ? "none" : line.c_str());
}

// The file's marks say what was missing where it was last opened; these are marked
// against the plug-ins installed here, in the copy read, which is never saved.
int32 MarkMissingAndGetConversionStatus(IContentMgr& content) {
  content.UpdateMissingPlugins(nullptr, nullptr);
  InterfacePtr<IConversionMgr> conversion(GetExecutionContextSession(), UseDefaultIID());
  if (!conversion) return kNoConversionNeeded;
  const int32 status = conversion->GetConversionStatus(&content);
  Q7Vector<PluginID> removed, ignored;
  conversion->GetRemovedPlugins(removed);
  conversion->GetIgnoredPlugins(ignored);
  content.UpdateMissingPlugins(&removed, &ignored);
  conversion->EndConversion();
  return status;
}

// Whether another process holds the document's lock file, as open would find it: asked
// with a shared lock on the lock file that exists, so nothing is made or taken.
bool HeldElsewhere(const std::filesystem::path& path) {
  InterfacePtr<IRvLockFileFactory> factory(static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
  InterfacePtr<IRvLockFile> lock(factory ? factory->CreateLockFile() : nullptr);
  if (!lock) return false;
  lock->Init(VlFile(path));
  const VlFile* lockFile = lock->GetLockFile();
  std::error_code ec;
  if (!lockFile || !std::filesystem::exists(lockFile->GetPath(), ec)) return false;
  FileLock probe;
  return probe.OpenShared(*lockFile) == EAGAIN;
}

// ---- check

struct CheckFindings {
  bool ran = false;
  std::vector<std::string> lines;
};

// One finding: its kind, the object's UID and class, then what else it names.
std::string Finding(IDataBase* db, const char* kind, UID uid, const std::string& more = std::string()) {
  return std::string(kind) + ": " + Hex(uid.Get()) + " (class " + Hex(db->GetClass(uid).Get()) + ")" +
         (more.empty() ? "" : " " + more);
}

std::string ImplementationText(const ImplementationID& impl) {
  return impl.IsValid() ? "implementation " + Hex(impl.Get()) : "its row";
}

// The stored plug-ins whose versions no conversion brings to the installed ones.
void PrintConversionsMissing(IContentMgr& content, std::vector<std::string>& lines) {
  InterfacePtr<IConversionMgr> conversion(GetExecutionContextSession(), UseDefaultIID());
  if (!conversion) return;
  std::vector<PluginID> without;
  for (int32 n = 0; n < conversion->CountPluginsWithoutConversion(); ++n)
    without.push_back(conversion->GetNthPluginWithoutConversion(n));
  ForEachPlugIn(content, [&](PluginID id, const PluginContentInfo& info) {
    if (std::find(without.begin(), without.end(), id) == without.end()) return;
    VersionPair to;
    std::string target;
    if (conversion->GetTargetPluginVersion(id, to)) target = " -> " + std::to_string(to.major) + "." + std::to_string(to.minor);
    lines.push_back("no conversion: " + Hex(id.Get()) + " " + NameOf(info, id) + " " + std::to_string(info.major) + "." +
                    std::to_string(info.minor) + target);
  });
}

CheckFindings RunCheckStream(IDataBase* db, const std::vector<UID>& roots) {
  CheckFindings found;
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  if (!stream || !data) return found;
  data->SetDataBase(db);
  if (!stream->Open()) return found;
  for (UID root : roots) stream->XferObject(root);
  stream->Flush();
  found.ran = true;
  for (int32 i = 0; i < data->CountProblemUIDs(); ++i)
    found.lines.push_back(Finding(db, "unowned", data->GetNthProblemUID(i)));
  for (int32 i = 0; i < data->CountReferencedUIDs(); ++i) {
    UID from, to;
    ImplementationID impl;
    data->GetNthReferencedUID(i, from, impl, to);
    found.lines.push_back("missing object: " + Hex(to.Get()) + " (named by " + Hex(from.Get()) + ", class " +
                          Hex(db->GetClass(from).Get()) + ", implementation " + Hex(impl.Get()) + ")");
  }
  for (int32 i = 0; i < data->CountOwnedUIDs(); ++i) {
    UID owner, owned;
    ImplementationID impl;
    data->GetNthOwnedUID(i, owner, impl, owned);
    found.lines.push_back(Finding(db, "owned twice", owned, "by " + Hex(owner.Get()) + " (implementation " +
                                                              Hex(impl.Get()) + ")"));
  }
  std::vector<std::pair<UID, ImplementationID>> named;
  for (int32 i = 0; i < data->CountUnreadableItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthUnreadableItem(i, uid, impl);
    named.emplace_back(uid, impl);
    found.lines.push_back(Finding(db, "unreadable", uid, ImplementationText(impl)));
  }
  for (int32 i = 0; i < data->CountForeignItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthForeignItem(i, uid, impl);
    found.lines.push_back(Finding(db, "not of its class", uid, ImplementationText(impl)));
  }
  // What the database found not to read outside the walk: the content record, read
  // before it.
  for (int32 i = 0; i < db->CountDamagedItems(); ++i) {
    UID uid;
    ImplementationID impl;
    db->GetNthDamagedItem(i, uid, impl);
    if (std::any_of(named.begin(), named.end(), [&](const auto& n) { return n.first == uid; })) continue;
    const bool content = db->GetClass(uid) == kContentMgrBoss;
    found.lines.push_back(Finding(db, content ? "damaged content record" : "unreadable", uid, ImplementationText(impl)));
  }
  return found;
}

// Every color prints with inks of its own document: an ink UID that is no entry of the
// document's ink list (left by a copy from another document, or an ink deleted under
// it) is damage the stream walk cannot see when the UID names some other object.
void CheckColorInks(IDataBase* db, CheckFindings& found) {
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  if (!document) return;
  const UIDRef workspace = document->GetDocWorkSpace();
  InterfacePtr<IInkList> inks(workspace.GetDataBase() == db && workspace.GetUID() != kInvalidUID
                                  ? static_cast<IInkList*>(db->Instantiate(workspace.GetUID(), kInkListIID))
                                  : nullptr);
  if (!inks) return;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    if (db->GetClass(uid) != kColorBoss) continue;
    // A tint or a group member answers its base's inks: the base is checked itself.
    InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(db->Instantiate(uid, kBaseUIDDataIID)));
    if (base && base->GetUID() != kInvalidUID) continue;
    InterfacePtr<IInkData> data(static_cast<IInkData*>(db->Instantiate(uid, kInkDataIID)));
    if (!data) continue;
    for (UID ink : data->GetInkUIDs())
      if (inks->IndexOf(ink) < 0)
        found.lines.push_back(Finding(db, "ink not listed", uid, "names " + Hex(ink.Get()) +
                                                                     ", no ink of the document's ink list"));
  }
}

int32 CountObjects(IDataBase* db) {
  int32 count = 0;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) ++count;
  return count;
}

}  // namespace

int RunNew(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return Usage("new", "FILE");
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(arguments[0], ec);
  if (ec) return Fail("new", arguments[0] + ": " + ec.message());
  // A new document never replaces a file: that might be another document, even one open.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    return Fail("new", arguments[0] + ": the file exists already");

  // The profile first: a document may go in the folder the profile makes.
  std::string error;
  std::unique_ptr<AppHost> app = AppHost::Start(options, AppHost::ProfileUse::kExclusive, error);
  if (!app) return Fail("new", error);
  if (!std::filesystem::is_directory(path.parent_path(), ec))
    return Fail("new", arguments[0] + ": the folder " + path.parent_path().string() + " does not exist");
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return Fail("new", "the application has no document list");

  ErrorUtils::RvClearGlobalError();
  IDocument* document = MakeNewDocument(list.get());
  if (!document) return Fail("new", DescribeGlobalError().empty() ? "no document was made" : DescribeGlobalError());
  const ErrorCode saved = document->SaveAs(VlFile(path));
  std::string saveError = DescribeGlobalError();
  if (saved != kSuccess && saveError.empty()) saveError = DescribeError(saved, "the document was not saved");
  ErrorUtils::RvClearGlobalError();
  list->CloseDoc(document);
  if (saved != kSuccess) return Fail("new", arguments[0] + ": " + saveError);
  std::printf("saved: %s\n", path.string().c_str());
  return kExitOK;
}

int RunInfo(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return Usage("info", "FILE");
  std::string error;
  std::unique_ptr<AppHost> app = AppHost::Start(options, AppHost::ProfileUse::kShared, error);
  if (!app) return Fail("info", error);
  ErrorCode code = kSuccess;
  std::unique_ptr<DocumentFile> file = DocumentFile::Open(arguments[0], code, error);
  if (!file) return Fail("info", error);

  IDataBase* db = file->GetDataBase();
  int32 major = 0, minor = 0;
  db->GetVersion(major, minor);
  // A document keeps no name of its own in its file: it is known by the file's.
  std::printf("name: %s\n", file->GetPath().filename().string().c_str());
  std::printf("version: %d.%d\n", major, minor);
  // Open refuses such a file; what it holds is still read here.
  if (HeldElsewhere(file->GetPath())) std::printf("in use: another process has it open\n");

  InterfacePtr<IContentMgr> content = file->QueryContent();
  if (!content) {
    std::printf("missing: none\nconversion: none\n");
    // Open refuses a database without the record: it cannot say what its content needs.
    if (!vlhost::SessionDataBaseRoots(db).empty())
      return Fail("info", arguments[0] + ": a session database, not a document");
    return Fail("info", arguments[0] + ": it keeps no record of its plug-ins, so it cannot be opened");
  }
  // A content record that does not read says nothing true: the file is damaged, as open
  // finds it.
  const UID record = ::GetUID(content.get());
  for (int32 n = 0; n < db->CountDamagedItems(); ++n) {
    UID uid;
    ImplementationID impl;
    if (db->GetNthDamagedItem(n, uid, impl) && uid == record) {
      std::printf("damaged: the content record %s does not read\n", Hex(uid.Get()).c_str());
      return Fail("info", arguments[0] + ": the file is damaged");
    }
  }
  const int32 status = MarkMissingAndGetConversionStatus(*content);
  PrintPlugIns(*content);
  PrintMissing(*content);
  std::printf("conversion: %s\n", ConversionName(status));
  // The plug-in lists of the check stay after it ends.
  InterfacePtr<IConversionMgr> conversion(GetExecutionContextSession(), UseDefaultIID());
  if (conversion && status != kNoConversionNeeded) PrintConversions(*content, *conversion);
  if (status == kConversionMissing)
    return Fail("info", arguments[0] + ": no conversion reaches its content from the versions it records, so it "
                                       "cannot be opened");
  return kExitOK;
}

int RunLog(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return Usage("log", "FILE");
  std::string error;
  std::unique_ptr<AppHost> app = AppHost::Start(options, AppHost::ProfileUse::kShared, error);
  if (!app) return Fail("log", error);
  ErrorCode code = kSuccess;
  std::unique_ptr<DocumentFile> file = DocumentFile::Open(arguments[0], code, error);
  if (!file) return Fail("log", error);
  // An older document's log is read as open shows it: converted first.
  if (InterfacePtr<IContentMgr> content = file->QueryContent()) {
    if (file->ContentRecordDamaged(*content)) return Fail("log", arguments[0] + ": its content record does not read");
    std::string why;
    file->ConvertInMemory(*content, why);
    if (!why.empty()) return Fail("log", arguments[0] + ": " + why);
  }
  InterfacePtr<IDocumentLog> log = file->QueryRoot<IDocumentLog>();
  if (!log) return Fail("log", arguments[0] + ": the document has no log");

  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    if (!out) return Fail("log", "no memory stream");
    log->WriteLogReport(out.get(), kLineFeed);
    out->Flush();
  }
  const auto& bytes = buffer.GetData();
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (!bytes.empty() && bytes.back() != '\n') std::fputc('\n', stdout);
  return kExitOK;
}

int RunCheck(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return Usage("check", "FILE");
  std::string error;
  std::unique_ptr<AppHost> app = AppHost::Start(options, AppHost::ProfileUse::kShared, error);
  if (!app) return Fail("check", error);
  ErrorCode code = kSuccess;
  std::unique_ptr<DocumentFile> file = DocumentFile::Open(arguments[0], code, error);
  if (!file) {
    if (DocumentFile::IsDamage(code)) std::printf("damaged: %s\ndamaged\n", error.c_str());
    return Fail("check", error);
  }
  IDataBase* db = file->GetDataBase();
  std::vector<std::string> lines;
  // SQLite's own check sees damage to the file's pages that no row read shows yet.
  for (const std::string& problem : vlhost::CheckDataBaseFile(file->GetPath())) lines.push_back("file: " + problem);
  // The session database is walked from each of what it keeps; a document from its root,
  // after the checks open makes of its content record, its content converted as open would.
  std::vector<UID> roots = vlhost::SessionDataBaseRoots(db);
  InterfacePtr<IContentMgr> content;
  if (roots.empty()) {
    roots.push_back(db->GetRootUID());
    content = file->QueryContent();
    if (!content) {
      lines.push_back("no content record: the database names no plug-ins of its content");
    } else if (!file->ContentRecordDamaged(*content)) {
      std::string why;
      if (file->ConvertInMemory(*content, why) == kConversionMissing) PrintConversionsMissing(*content, lines);
      if (!why.empty()) lines.push_back("not convertible: " + why);
    }
  }
  // Objects of plug-ins missing here cannot be walked; the check then names no unowned
  // objects, and says which plug-ins it could not see through.
  CheckFindings found = RunCheckStream(db, roots);
  if (!found.ran) return Fail("check", arguments[0] + ": the check could not run");
  CheckColorInks(db, found);
  std::printf("objects: %d\n", CountObjects(db));
  if (content && content->CountMissingPlugins() > 0) PrintMissing(*content);
  lines.insert(lines.end(), found.lines.begin(), found.lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::printf("%s\n", lines.empty() ? "sound" : "damaged");
  return lines.empty() ? kExitOK : kExitError;
}

}  // namespace vlapp
