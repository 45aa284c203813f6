// The session's recovery list and the writing of its file.
#include "RecoveryList.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/DBUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/FileUtils.h"
#include "vellora/IApplication.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/ISession.h"
#include "vellora/MFileUtility.h"
#include "vellora/MessageLog.h"
#include "vellora/OFile.h"
#include "vellora/ObjectModel.h"
#include "vellora/Product.h"
#include "vellora/StreamUtil.h"
#include "vellora/VlThreading.h"

namespace {

constexpr ImplementationID kRecoveryListImpl{0xe19};
// The class of the list that other thread domains get.
constexpr ClassID kThreadRecoveryListBoss{0xf9300};

constexpr const char* kListFileName = "RecoveryData";
constexpr const char* kSwapFileName = "RecoveryData.SwapFile";
// Type and creator of the data file when it is opened for reading: any.
constexpr uint32 kAnyCode = 0x3f3f3f3f;  // '????'

bool IsServer() { return Product::Get() == kServerProductCode; }

RvString PlainText(const char* text) { return RvString(text, RvString::kNoTranslate); }

std::unique_ptr<VlFile> FileInFolder(const VlFile& folder, const char* name) {
  auto file = std::make_unique<VlFile>(folder);
  FileUtils::AppendPath(file.get(), PlainText(name));
  return file;
}

RvString PathOf(const VlFile* file) { return file ? MFileUtility(*file).GetPathName() : PlainText(""); }

// The class of the host's default recovery command; kInvalidClass when the host has none.
ClassID DefaultRecoveryCommandClass() {
  Utils<IDocOpenUtils> openUtils;
  if (!openUtils) return kInvalidClass;
  InterfacePtr<IRvUnknown> object(openUtils->QueryDefaultRecoveryObject(0));
  return object ? GetClass(object.get()) : kInvalidClass;
}

// The two values of the application written at the head of the file.
void GetApplicationValues(int32& a, int32& b) {
  a = b = 0;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> boss(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplication> application(boss.get(), UseDefaultIID());
  if (!application) return;
  a = application->GetMajorVersion();
  b = application->GetMinorVersion();
}

void FillEntry(RecoveryEntry& entry, IDocument* document) {
  IDataBase* db = ::GetDataBase(document);
  entry.kind = db ? db->GetStorageKind() : IDataBase::kStorageNone;
  entry.flag = db ? db->IsRecoveryUnexpected() : kFalse;
  entry.docPath = PathOf(db ? db->GetSysFile() : nullptr);
  const bool hasSecondFile = db && db->GetStorageKind() == IDataBase::kStorageSecondFile;
  if (hasSecondFile) {
    const VlFile second = db->GetSecondFile();
    entry.secondPath = PathOf(&second);
  } else {
    entry.secondPath = PlainText("");
  }
}

void LogIgnoredData(const char* why) { MessageLog::Write(gWarnLog, PlainText(why), "Recovery"); }

}  // namespace

RecoveryList::RecoveryList(IRvUnknown* boss)
    : CRvUnknown(boss), fOtherThreadList(CreateObject<IRecoveryList>(kThreadRecoveryListBoss)) {}

RecoveryList::~RecoveryList() {
  DBUtils::SetRecoveryPath(nullptr);
  // The references AddDocument took; a document still listed here would otherwise leak.
  for (IDocument* document : fDocuments)
    if (document) document->Release();
}

IRecoveryList* RecoveryList::OtherThreadList() const {
  return VlThreading::IsMainThreadDomain() ? nullptr : fOtherThreadList.get();
}

// ---- Remembered file and flag ----

bool16 RecoveryList::HasRememberedFile() {
  if (IRecoveryList* other = OtherThreadList()) return other->HasRememberedFile();
  Initialise();
  return fRememberedFile ? kTrue : kFalse;
}

const VlFile* RecoveryList::GetRememberedFile() {
  if (IRecoveryList* other = OtherThreadList()) return other->GetRememberedFile();
  Initialise();
  return fRememberedFile.get();
}

void RecoveryList::SetRememberedFile(const VlFile* file) {
  if (IRecoveryList* other = OtherThreadList()) return other->SetRememberedFile(file);
  Initialise();
  if (file && fRememberedFile)
    *fRememberedFile = *file;
  else if (file)
    fRememberedFile = std::make_unique<VlFile>(*file);
  else
    fRememberedFile.reset();
  Save();
}

void RecoveryList::SetFlag() {
  if (IRecoveryList* other = OtherThreadList()) return other->SetFlag();
  Initialise();
  fFlag = kTrue;
  Save();
}

void RecoveryList::ClearFlag() {
  if (IRecoveryList* other = OtherThreadList()) return other->ClearFlag();
  Initialise();
  fFlag = kFalse;
  Save();
}

bool16 RecoveryList::GetFlag() {
  if (IRecoveryList* other = OtherThreadList()) return other->GetFlag();
  Initialise();
  return fFlag;
}

// ---- Recovery ----

bool16 RecoveryList::IsRunning() {
  if (IRecoveryList* other = OtherThreadList()) return other->IsRunning();
  return fRunState == kRecovering ? kTrue : kFalse;
}

// ---- Documents ----

void RecoveryList::AddDocument(IDocument* document, const ClassID& recoverCmdClass) {
  if (IsServer()) return;
  if (IRecoveryList* other = OtherThreadList()) return other->AddDocument(document, recoverCmdClass);
  Initialise();
  if (!document) return;

  auto entry = std::make_unique<RecoveryEntry>();
  FillEntry(*entry, document);
  entry->recoverCmdClass = recoverCmdClass != kInvalidClass ? recoverCmdClass : DefaultRecoveryCommandClass();

  const int32 match = fRunState == kRecovering ? FindUnboundMatch(*entry) : -1;
  if (match >= 0) {
    RecoveryEntry& bound = *fEntries[match];
    bound.kind = entry->kind;
    bound.flag = entry->flag;
    bound.secondPath = entry->secondPath;
    fDocuments[match] = document;
  } else {
    fDocuments.push_back(document);
    fEntries.push_back(std::move(entry));
  }
  document->AddRef();
  Save();
}

void RecoveryList::UpdateDocument(IDocument* document) {
  if (IsServer()) return;
  if (IRecoveryList* other = OtherThreadList()) return other->UpdateDocument(document);
  Initialise();
  const int32 index = FindDocument(document);
  if (index < 0) return;
  FillEntry(*fEntries[index], document);
  Save();
}

void RecoveryList::RemoveDocument(IDocument* document) {
  if (IsServer()) return;
  if (IRecoveryList* other = OtherThreadList()) return other->RemoveDocument(document);
  Initialise();
  const int32 index = FindDocument(document);
  if (index < 0) return;
  fEntries.erase(fEntries.begin() + index);
  fDocuments.erase(fDocuments.begin() + index);
  document->Release();
  Save();
}

void RecoveryList::RemoveUnboundEntry(int32 index) {
  if (index < 0 || index >= CountEntries() || fDocuments[index]) return;
  if (std::unique_ptr<VlFile> second = DeletableSecondFile(fEntries[index]->secondPath))
    MFileUtility(*second).DeleteFile();
  fEntries.erase(fEntries.begin() + index);
  fDocuments.erase(fDocuments.begin() + index);
}

void RecoveryList::ForgetUnboundEntry(int32 index) {
  if (index < 0 || index >= CountEntries() || fDocuments[index]) return;
  fEntries.erase(fEntries.begin() + index);
  fDocuments.erase(fDocuments.begin() + index);
}

void RecoveryList::DiscardUnboundEntry(int32 index) {
  if (index < 0 || index >= CountEntries() || fDocuments[index]) return;
  const RecoveryEntry& entry = *fEntries[index];
  if (entry.kind == 1 && !entry.docPath.IsEmpty()) DBUtils::DiscardRecoveryData(VlFile(entry.docPath));
  RemoveUnboundEntry(index);
}

int32 RecoveryList::IndexOfEntry(const RecoveryEntry* entry) const {
  for (int32 i = 0; i < EntryCount(); ++i)
    if (fEntries[i].get() == entry) return i;
  return -1;
}

int32 RecoveryList::FindDocument(const IDocument* document) const {
  if (!document) return -1;
  for (int32 i = 0; i < EntryCount(); ++i)
    if (fDocuments[i] == document) return i;
  return -1;
}

// An entry the recovery is opening again: the same file, or the same second file.
int32 RecoveryList::FindUnboundMatch(const RecoveryEntry& entry) const {
  for (int32 i = EntryCount() - 1; i >= 0; --i) {
    if (fDocuments[i]) continue;
    const RecoveryEntry& old = *fEntries[i];
    if (!entry.docPath.IsEmpty() && old.docPath == entry.docPath) return i;
    if (!entry.secondPath.IsEmpty() && old.secondPath == entry.secondPath) return i;
  }
  return -1;
}

// The path comes from the data file: only a recovery file directly inside the recovery
// folder, named without "..", is recovery data. It need not exist (yet); when it does it
// must be a plain file, not a link to one elsewhere. A folder in its place is kept as
// named, for the recovery to set aside and say so.
bool RecoveryList::IsRecoveryFolderFile(const RvString& path) const {
  if (path.IsEmpty() || !fRecoveryFolder) return false;
  const std::filesystem::path given = VlFile(path).GetPath();
  if (!given.is_absolute()) return false;
  for (const auto& part : given)
    if (part == "..") return false;
  const VlFile file(VlFile(path).GetNormalized());
  const std::string name = file.GetFileName();
  if (!orvane::kfx::IsSafeFileName(name) || name == kListFileName || name == kSwapFileName) return false;
  if (file.GetPath().extension() != ".vlrecovery") return false;
  if (!FileUtils::IsEqual(file.GetParent(), *fRecoveryFolder)) return false;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file.GetPath(), ec);
  using std::filesystem::file_type;
  return ec ? status.type() == file_type::not_found
            : status.type() == file_type::regular || status.type() == file_type::directory ||
                  status.type() == file_type::not_found;
}

std::unique_ptr<VlFile> RecoveryList::DeletableSecondFile(const RvString& path) const {
  if (!IsRecoveryFolderFile(path)) return nullptr;
  auto file = std::make_unique<VlFile>(VlFile(path).GetNormalized());
  if (!MFileUtility(*file).FileExists() || !FileUtils::CanOpen(*file, kFileAccessRead)) return nullptr;
  // Only what reads as recovery data was written here; anything else is not ours to delete.
  DBUtils::RecoveryFileHeader header;
  if (!DBUtils::ReadRecoveryFileHeader(*file, header) || (header.kind != 1 && header.kind != 2)) return nullptr;
  return file;
}

// ---- The file ----

void RecoveryList::Initialise() {
  if (fInitialised) return;
  RvString folderName("ProductName Recovery");
  folderName.Translate();
  fRecoveryFolder = std::make_unique<VlFile>(FileUtils::GetRecoveryFolder(folderName));
  MFileUtility folder(*fRecoveryFolder);
  if (!folder.FileExists()) folder.CreateDirectory();
  DBUtils::SetRecoveryPath(fRecoveryFolder.get());
  fListFile = FileInFolder(*fRecoveryFolder, kListFileName);
  fSwapFile = FileInFolder(*fRecoveryFolder, kSwapFileName);
  Load();
  fInitialised = kTrue;
}

void RecoveryList::Load() {
  if (!MFileUtility(*fListFile).FileExists()) return;
  InterfacePtr<IRvStream> stream(
      StreamUtil::CreateFileStreamRead(*fListFile, StreamUtil::kOpenFileRead, kAnyCode, kAnyCode));
  if (!stream) return;
  // An empty file is the placeholder of a first save that never finished, or a list
  // emptied by damage: either way the folder's recovery files are what is left.
  const bool empty = stream->GetLength() == 0;
  bool read = false;
  if (!empty && stream->GetStreamState() < kStreamStateBad) {
    RecoveryDataContent content;
    const RecoveryDataReadResult result = ReadRecoveryData(stream.get(), DefaultRecoveryCommandClass(), content);
    read = result.ok();
    if (result.ok()) Apply(content);
    if (!result.ok()) LogIgnoredData(DescribeRecoveryDataStatus(result.status));
    if (result.refusedEntries > 0)
      LogIgnoredData("Recovery data entries naming an unknown recovery command were ignored.");
  }
  stream->Close();
  if (!read) RecoverFromFolder(!empty);
}

// The list does not read: it is kept under a name that says so (the next save would
// write over it), and the recovery files of the folder are offered from their own heads.
void RecoveryList::RecoverFromFolder(bool keepList) {
  std::string keptAs;
  if (keepList) {
    const std::filesystem::path list = fListFile->GetPath();
    for (int n = 1; n <= 100 && keptAs.empty(); ++n) {
      std::filesystem::path aside = list;
      aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
      std::filesystem::rename(list, aside, ec);
      if (!ec) keptAs = aside.string();
      if (ec) break;
    }
  }
  int32 offered = 0;
  const ClassID command = DefaultRecoveryCommandClass();
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(fRecoveryFolder->GetPath(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".vlrecovery") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    const RvString text(path.string().c_str(), RvString::kNoTranslate);
    DBUtils::RecoveryFileHeader header;
    if (!IsRecoveryFolderFile(text) || !DBUtils::ReadRecoveryFileHeader(VlFile(path), header)) continue;
    if (header.writerAlive || (header.kind != 1 && header.kind != 2)) continue;
    auto entry = std::make_unique<RecoveryEntry>();
    entry->kind = header.kind;
    entry->recoverCmdClass = command;
    if (header.kind == 1)
      entry->docPath = PathOf(&header.base);
    else
      entry->secondPath = text;
    fEntries.push_back(std::move(entry));
    fDocuments.push_back(nullptr);
    ++offered;
  }
  if (!keepList && offered == 0) return;
  std::string notice = "The list of documents to recover was damaged";
  notice += keptAs.empty() ? "." : "; it was kept as " + keptAs + ".";
  if (offered > 0) notice += " The documents found in the recovery folder are offered from their own recovery data.";
  fDamagedListNotice = RvString(notice.c_str(), RvString::kNoTranslate);
  LogIgnoredData(notice.c_str());
}

void RecoveryList::Apply(RecoveryDataContent& content) {
  fRunState = content.runState;
  fLaunchCount = content.launchCount;
  const VlFile remembered(content.rememberedPath);
  if (content.rememberedPath.IsEmpty() || !MFileUtility(remembered).FileExists())
    fRememberedFile.reset();
  else
    fRememberedFile = std::make_unique<VlFile>(remembered);
  fFlag = content.flag;
  for (RecoveryEntry& entry : content.entries) {
    // Recovery data is only ever opened, written or deleted inside the recovery folder.
    if (!entry.secondPath.IsEmpty() && !IsRecoveryFolderFile(entry.secondPath)) {
      const std::string text = "A recovery entry naming " + entry.secondPath.GetUTF8String() +
                               ", which is no file of the recovery folder, was dropped.";
      LogIgnoredData(text.c_str());
      continue;
    }
    fEntries.push_back(std::make_unique<RecoveryEntry>(std::move(entry)));
    fDocuments.push_back(nullptr);
  }
}

RecoveryDataContent RecoveryList::Content() const {
  RecoveryDataContent content;
  GetApplicationValues(content.applicationValueA, content.applicationValueB);
  content.runState = fRunState;
  content.launchCount = fLaunchCount;
  content.rememberedPath = PathOf(fRememberedFile.get());
  content.flag = fFlag;
  content.entries.reserve(fEntries.size());
  for (const auto& entry : fEntries) content.entries.push_back(*entry);
  return content;
}

bool RecoveryList::Save() {
  if (fConfirmOnNextSave && fRunState == kRecovered) {
    fConfirmOnNextSave = kFalse;
    fRunState = kConfirmed;
    fLaunchCount = 0;
  }
  if (!fSwapFile || !fListFile) return false;
  const FileTypeInfo type = FileTypeRegistry::GetCurrentFileTypeInfo(kRecoveryDataFileTypeInfoID);

  bool written = false;
  if (InterfacePtr<IRvStream> stream(StreamUtil::CreateFileStreamWrite(*fSwapFile, StreamUtil::kOpenFileWrite,
                                                                       type.GetFileType(), type.GetFileCreator()));
      stream) {
    written = WriteRecoveryData(stream.get(), Content());
    // Closing flushes the file to disk; a failure there is a failed write too.
    stream->Close();
    written = written && stream->GetStreamState() < kStreamStateBad;
  }
  if (!written) return false;

  if (!MFileUtility(*fListFile).FileExists()) {
    InterfacePtr<IRvStream> placeholder(StreamUtil::CreateFileStreamWrite(
        *fListFile, StreamUtil::kOpenFileWrite, type.GetFileType(), type.GetFileCreator()));
    if (placeholder) placeholder->Close();
  }
  return FileUtils::SwapFiles(*fSwapFile, *fListFile) == kSuccess;
}

QUIRE_IMPLEMENTATION(RecoveryList, kRecoveryListImpl);
