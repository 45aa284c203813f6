// A power cut for tests, in a child process: SQLite's file layer wrapped by a VFS of its
// own and the host's file layer told to a listener, both counting flushes. At the flush
// chosen, every write and every name not yet flushed is thrown away, as the disk would
// have it after the power went, and the process ends at once.
//
// What a flush makes lasting: a file's flush its bytes; a folder's flush the names in it
// (made, removed, renamed). Files that existed before are taken as lasting.
#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vlhost/FileEvents.h"

namespace powercut {

// The exit status of a process whose power was cut.
constexpr int kCutStatus = 42;

class Ledger final : public vlhost::FileEventListener {
 public:
  // The n-th flush from now (1 the first) cuts the power; 0 none.
  void Arm(int n) { fArmed = n; }
  int Flushes() const { return fFlushes; }

  // The power goes now, after what the process did: the process ends with status.
  [[noreturn]] void CutNow(int status) { Cut(status); }

  void Touch(const std::filesystem::path& file) {
    const std::string key = Key(file);
    if (fCurrent.count(key)) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(key, ec)) return;
    fInodes.push_back(Read(key));
    fCurrent[key] = fDurable[key] = fInodes.size() - 1;
  }
  void Made(const std::filesystem::path& file) override {
    fInodes.emplace_back();
    fCurrent[Key(file)] = fInodes.size() - 1;
  }
  void Opening(const std::filesystem::path& file) override {
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
      Touch(file);  // emptied and written: its lasting bytes stay until it is flushed
    else
      Made(file);
  }
  void Swapping(const std::filesystem::path& a, const std::filesystem::path& b) override {
    Touch(a);
    Touch(b);
    const std::string ka = Key(a), kb = Key(b);
    if (fCurrent.count(ka) && fCurrent.count(kb)) std::swap(fCurrent[ka], fCurrent[kb]);
  }
  void Flushing(const std::filesystem::path& path, bool folder) override {
    if (!folder) Touch(path);
    if (++fFlushes == fArmed) Cut(kCutStatus);
    if (!folder) {
      const std::string key = Key(path);
      if (fCurrent.count(key)) fInodes[fCurrent[key]] = Read(key);
      return;
    }
    const std::filesystem::path dir = Key(path);
    std::vector<std::string> names;
    for (const auto& [name, inode] : fCurrent) names.push_back(name);
    for (const auto& [name, inode] : fDurable) names.push_back(name);
    for (const std::string& name : names) {
      if (std::filesystem::path(name).parent_path() != dir) continue;
      if (fCurrent.count(name))
        fDurable[name] = fCurrent[name];
      else
        fDurable.erase(name);
    }
  }
  void Renaming(const std::filesystem::path& from, const std::filesystem::path& to) override {
    Touch(from);
    Touch(to);  // the file it replaces
    const std::string a = Key(from);
    if (!fCurrent.count(a)) return;
    fCurrent[Key(to)] = fCurrent[a];
    fCurrent.erase(a);
  }
  void Removed(const std::filesystem::path& file) override {
    Touch(file);
    fCurrent.erase(Key(file));
  }

 private:
  static std::string Key(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The disk as the power cut leaves it; nothing after it.
  [[noreturn]] void Cut(int status) {
    std::vector<std::string> names;
    for (const auto& [name, inode] : fCurrent) names.push_back(name);
    for (const auto& [name, inode] : fDurable) names.push_back(name);
    for (const std::string& name : names) {
      auto kept = fDurable.find(name);
      std::error_code ec;
      if (kept == fDurable.end()) {
        std::filesystem::remove(name, ec);
        continue;
      }
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out << fInodes[kept->second];
    }
    ::_exit(status);
  }

  int fArmed = 0;
  int fFlushes = 0;
  std::vector<std::string> fInodes;           // each file's lasting bytes
  std::map<std::string, std::size_t> fCurrent;  // names now
  std::map<std::string, std::size_t> fDurable;  // names as the disk keeps them
};

// SQLite's default file layer wrapped: opens, flushes and deletes told to the ledger.
class CutVfs {
 public:
  static void Install(Ledger& ledger) {
    static CutVfs vfs;
    vfs.fLedger = &ledger;
    vfs.fReal = sqlite3_vfs_find(nullptr);
    vfs.fVfs = *vfs.fReal;
    vfs.fVfs.zName = "powercut";
    vfs.fVfs.szOsFile = static_cast<int>(sizeof(File)) + vfs.fReal->szOsFile;
    vfs.fVfs.pAppData = &vfs;
    vfs.fVfs.pNext = nullptr;
    vfs.fVfs.xOpen = &Open;
    vfs.fVfs.xDelete = &Delete;
    sqlite3_vfs_register(&vfs.fVfs, 1);
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* path;
    bool syncFolder;  // a new journal: SQLite flushes its folder at its first flush
  };
  static CutVfs& Of(sqlite3_vfs* vfs) { return *static_cast<CutVfs*>(vfs->pAppData); }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    CutVfs& self = Of(vfs);
    File* f = reinterpret_cast<File*>(file);
    std::memset(f, 0, sizeof(File));
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    if (name) {
      std::error_code ec;
      const bool existed = std::filesystem::exists(name, ec);
      if (!existed && (flags & SQLITE_OPEN_CREATE))
        self.fLedger->Made(name);
      else
        self.fLedger->Touch(name);
      f->syncFolder = (flags & SQLITE_OPEN_CREATE) && (flags & SQLITE_OPEN_MAIN_JOURNAL);
    }
    const int rc = self.fReal->xOpen(self.fReal, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      f->base.pMethods = nullptr;
      return rc;
    }
    f->path = new std::string(name ? name : "");
    f->base.pMethods = &kMethods;
    return rc;
  }
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    CutVfs& self = Of(vfs);
    self.fLedger->Removed(name);
    if (syncDir) self.fLedger->Flushing(std::filesystem::path(name).parent_path(), true);
    return self.fReal->xDelete(self.fReal, name, syncDir);
  }

  static int Close(sqlite3_file* file) {
    File* f = reinterpret_cast<File*>(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    delete f->path;
    f->path = nullptr;
    return rc;
  }
  static int Sync(sqlite3_file* file, int flags) {
    File* f = reinterpret_cast<File*>(file);
    CutVfs& self = *gSelf;
    if (!f->path->empty()) self.fLedger->Flushing(*f->path, false);
    const int rc = f->real->pMethods->xSync(f->real, flags);
    if (f->syncFolder && !f->path->empty()) {
      f->syncFolder = false;
      self.fLedger->Flushing(std::filesystem::path(*f->path).parent_path(), true);
    }
    return rc;
  }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

  static inline CutVfs* gSelf = nullptr;
  static constexpr sqlite3_io_methods kMethods = {
      1,        &Close,     &Read, &Write, &Truncate, &Sync, &FileSize, &Lock, &Unlock, &CheckReservedLock,
      &FileControl, &SectorSize, &DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

  CutVfs() { gSelf = this; }
  Ledger* fLedger = nullptr;
  sqlite3_vfs* fReal = nullptr;
  sqlite3_vfs fVfs{};
};

// In a child process: power cut at the n-th flush of what follows.
inline Ledger& ArmChild(int n) {
  static Ledger ledger;
  ledger.Arm(n);
  CutVfs::Install(ledger);
  vlhost::SetFileEventListener(&ledger);
  return ledger;
}

// A save's name as a test name: its spaces made underscores.
inline std::string TestName(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

}  // namespace powercut
