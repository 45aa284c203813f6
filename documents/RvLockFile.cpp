// The lock of one document file: "~" + base name + "~" + six hash characters + ".vllk"
// beside the document, created empty and held with an operating-system lock for as long
// as the document is open for writing.
#include <memory>

#include "documents/IRvLockFile.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/FileLock.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/FileUtils.h"
#include "vellora/MFileUtility.h"
#include "vellora/MacFileUtils.h"
#include "vellora/OFile.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kRvLockFileImpl{0x16303};

constexpr char kLockAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz-_()$";
constexpr uint32 kLockRadix = 41;
constexpr int32 kLockDigits = 6;
constexpr int32 kMaxBaseBytes = 18;

bool IsHighSurrogate(UTF16TextChar c) { return c >= 0xD800 && c <= 0xDBFF; }

// The base name: the name before its last '.', a '.' in first place not counting.
RvString BaseName(const RvString& name) {
  for (int32 i = name.CharCount() - 1; i >= 1; --i)
    if (name.GetWChar(i) == u'.') return name.Substring(0, i);
  return name;
}

uint32 NameHash(const RvString& name) {
  uint32 h = 0;
  const char* bytes = name.GrabCString();
  if (!bytes) return 0;
  for (const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes); *b; ++b) h = (h % 0xFEFFED) * 257 + *b;
  return h;
}

// Drops n units from the end, never leaving half of a surrogate pair behind.
void CutTo(RvString& text, int32 length) {
  if (length < text.CharCount() && length > 0 && IsHighSurrogate(text.GetWChar(length - 1))) --length;
  if (length < text.CharCount()) text.Remove(length, RvString::kToEnd);
}

void FitBase(RvString& base) {
  CutTo(base, kMaxBaseBytes);
  while (static_cast<int32>(base.GetPlatformString().size()) > kMaxBaseBytes) {
    const int32 n = base.CharCount();
    CutTo(base, n - 1);
    if (base.CharCount() == n) base.Remove(n - 1, 1);  // a lone low surrogate
  }
  if (base.IsEmpty()) base.SetCString("LOCK", RvString::kNoTranslate);
}

}  // namespace

// Hand-written rather than on CRvUnknown: the boss is kept last.
class RvLockFile : public IRvLockFile {
 public:
  explicit RvLockFile(IRvUnknown* boss) : fBoss(boss) {}
  ~RvLockFile() override {
    // A lock that goes while held takes its file with it.
    if (fLock.IsOpen()) Unlock(kTrue);
  }

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void Init(const VlFile& docFile) override {
    fDocFile = std::make_unique<VlFile>(docFile);
    BuildLockFileName();
  }
  VlFile* GetDocFile() const override { return fDocFile.get(); }
  VlFile* GetLockFile() const override { return fLockFile.get(); }

  bool16 Lock() override {
    if (fLock.IsOpen() || !fLockFile) return kFalse;
    if (FileLock::IsVolumeLocked(fLockFile->GetParent())) return kFalse;
    const orvane::kfx::OFile file(*fLockFile);
    if (file.MakeFile(false) == 0)
      orvane::kfx::MacFileUtils::SetCreatorAndType(file, FileTypeRegistry::GetCurrentFileCreator(kLockFileTypeInfoID),
                                                   FileTypeRegistry::GetCurrentFileType(kLockFileTypeInfoID));
    FSSpec fileSpec;
    if (!FileUtils::VlFileToFSSpec(*fLockFile, fileSpec)) return kFalse;
    return fLock.OpenExclusive(fileSpec.fFile) == 0;
  }

  bool16 Exists() const override { return fLockFile && MFileUtility(*fLockFile).FileExists(); }

  bool16 OpenReadOnly() override {
    if (fLock.IsOpen() || !fLockFile) return kFalse;
    FSSpec fileSpec;
    if (!FileUtils::VlFileToFSSpec(*fLockFile, fileSpec)) return kFalse;
    return fLock.OpenShared(fileSpec.fFile) == 0;
  }

  void Close() override { fLock.Close(); }

  // Removes the file only while holding it: when not held, the lock is taken for the
  // moment of removing, and a file that another holder has stays.
  void Delete() override {
    if (!fLockFile) return;
    if (fLock.IsExclusive()) {
      fLock.DeleteIfHeld(*fLockFile);
      return;
    }
    if (fLock.IsOpen()) return;  // open for reading: callers close first
    FileLock probe;
    if (probe.OpenExclusive(*fLockFile, kFalse) == 0) probe.DeleteIfHeld(*fLockFile);
  }

  bool16 Acquire() override { return Exists() ? OpenReadOnly() : Lock(); }

  void Unlock(const bool16& deleteFile) override {
    // Removing before closing: once closed the file may be another process's.
    if (deleteFile && fLock.IsExclusive() && fLockFile) {
      fLock.DeleteIfHeld(*fLockFile);
      Close();
      return;
    }
    Close();
    if (deleteFile) Delete();
  }

  void BuildLockFileName() override {
    fLockFile.reset();
    if (!fDocFile || fDocFile->IsEmpty()) return;
    const MFileUtility docFile(*fDocFile);
    RvString name = docFile.GetFileName();
    name.ToLower();
    RvString lockName = MakeLockName(name);
    orvane::kfx::OString fileName;
    if (!orvane::kfx::ConvertHFSNameToFileName(lockName, fileName)) return;
    orvane::kfx::OFile lockFile(docFile.GetDirectory());
    if (!lockFile.AppendName(fileName)) return;
    fLockFile = std::make_unique<VlFile>(lockFile.GetVlFile());
  }

  // The lock name of a lower-cased document file name.
  static RvString MakeLockName(const RvString& name) {
    RvString base = BaseName(name);
    uint32 h = NameHash(name);
    RvString lockName;
    lockName.SetCString("~.vllk", RvString::kNoTranslate);
    // Least significant digit first, each in front of the last.
    for (int32 k = 0; k < kLockDigits; ++k) {
      lockName.InsertW(static_cast<UTF16TextChar>(kLockAlphabet[h % kLockRadix]), 1);
      h /= kLockRadix;
    }
    lockName.InsertW(u'~', 1);
    FitBase(base);
    lockName.Insert(base, 1);
    return lockName;
  }

 private:
  std::unique_ptr<VlFile> fDocFile;
  std::unique_ptr<VlFile> fLockFile;
  FileLock fLock;  // open while held (or open for reading)
  IRvUnknown* fBoss;
};
QUIRE_IMPLEMENTATION(RvLockFile, kRvLockFileImpl);
