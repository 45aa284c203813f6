// A power cut for tests, in a child process: SQLite's file layer wrapped by a VFS of its
// own and the host's file layer told to a listener, both counting flushes. At the flush
// chosen the process ends at once, leaving a picture of the disk: what each flush made
// lasting, and every change since, each of which the disk may or may not have kept.
//
// What a flush makes lasting: a file's flush its bytes; a folder's flush the names in it
// (made, removed, renamed, swapped). Files that existed before are taken as lasting.
// What the disk may keep of the rest, in any subset: each 512-byte sector that differs
// from its lasting bytes, each file's length, a file's emptying (or shortening) before it
// was written again, each name change. The parent lays out the
// disk for a subset (Image::Keep) and looks at what a fresh process would find.
#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vlhost/FileEvents.h"

namespace powercut {

// The exit status of a process whose power was cut.
constexpr int kCutStatus = 42;
constexpr std::size_t kSectorSize = 512;

// A change of names in a folder.
struct NameOp {
  enum Kind : uint32_t { kLink, kUnlink, kRename, kSwap };
  Kind kind = kLink;
  std::string a, b;            // the name (kLink, kUnlink); from and to; the two swapped
  std::size_t inode = 0;       // the file it names (for kSwap the one at a)
  std::size_t other = 0;       // kSwap: the one at b
  std::string folderA, folderB;
  uint64_t order = 0;

  // Applied to names only where they still are as the change found them.
  void ApplyTo(std::map<std::string, std::size_t>& names) const {
    auto at = [&](const std::string& n, std::size_t i) {
      auto it = names.find(n);
      return it != names.end() && it->second == i;
    };
    switch (kind) {
      case kLink: names[a] = inode; break;
      case kUnlink: if (at(a, inode)) names.erase(a); break;
      case kRename:
        if (at(a, inode)) {
          names.erase(a);
          names[b] = inode;
        }
        break;
      case kSwap:
        if (at(a, inode) && at(b, other)) std::swap(names[a], names[b]);
        break;
    }
  }
};

// One change the disk may keep or lose.
struct Unit {
  enum Kind : uint32_t { kSector, kLength, kName, kShortened };
  Kind kind = kSector;
  std::size_t index = 0;   // the inode (kSector, kLength, kShortened) or the name change (kName)
  std::size_t sector = 0;  // kSector
  uint64_t order = 0;      // when it was first made: a prefix keeps the earliest
};

// The disk when the power went: lasting and current bytes of every file, lasting names
// and the name changes since.
class Image {
 public:
  struct Inode {
    std::string lasting, current;
    uint64_t shortest = 0;  // its least length since its flush
  };
  std::vector<Inode> inodes;
  std::map<std::string, std::size_t> names;  // as the disk keeps them
  std::vector<NameOp> changes;                // in the order they were made
  std::vector<Unit> units;                    // in the order they were made

  std::size_t Units() const { return units.size(); }

  // The disk as it is when it kept exactly the units marked.
  void Keep(const std::vector<bool>& kept) const {
    std::vector<bool> length(inodes.size(), false), shortened(inodes.size(), false);
    std::vector<std::set<std::size_t>> sectors(inodes.size());
    std::vector<bool> change(changes.size(), false);
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (i >= kept.size() || !kept[i]) continue;
      const Unit& u = units[i];
      if (u.kind == Unit::kLength) length[u.index] = true;
      if (u.kind == Unit::kShortened) shortened[u.index] = true;
      if (u.kind == Unit::kSector) sectors[u.index].insert(u.sector);
      if (u.kind == Unit::kName) change[u.index] = true;
    }
    std::map<std::string, std::size_t> now = names;
    for (std::size_t i = 0; i < changes.size(); ++i)
      if (change[i]) changes[i].ApplyTo(now);
    std::set<std::string> all;
    for (const auto& [name, inode] : names) all.insert(name);
    for (const NameOp& op : changes) {
      all.insert(op.a);
      if (!op.b.empty()) all.insert(op.b);
    }
    for (const std::string& name : all) {
      std::error_code ec;
      auto it = now.find(name);
      if (it == now.end()) {
        std::filesystem::remove(name, ec);
        continue;
      }
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out << Bytes(it->second, length[it->second], shortened[it->second], sectors[it->second]);
    }
  }

  bool Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Put(out, inodes.size());
    for (const Inode& inode : inodes) {
      Put(out, inode.lasting);
      Put(out, inode.current);
      Put(out, inode.shortest);
    }
    Put(out, names.size());
    for (const auto& [name, inode] : names) {
      Put(out, name);
      Put(out, inode);
    }
    Put(out, changes.size());
    for (const NameOp& op : changes) {
      Put(out, static_cast<uint64_t>(op.kind));
      Put(out, op.a);
      Put(out, op.b);
      Put(out, op.inode);
      Put(out, op.other);
    }
    Put(out, units.size());
    for (const Unit& u : units) {
      Put(out, static_cast<uint64_t>(u.kind));
      Put(out, u.index);
      Put(out, u.sector);
    }
    return static_cast<bool>(out);
  }

  bool Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    *this = Image();
    uint64_t n = Get(in);
    for (uint64_t i = 0; i < n && in; ++i) {
      Inode inode;
      inode.lasting = GetText(in);
      inode.current = GetText(in);
      inode.shortest = Get(in);
      inodes.push_back(std::move(inode));
    }
    n = Get(in);
    for (uint64_t i = 0; i < n && in; ++i) {
      std::string name = GetText(in);
      names[name] = Get(in);
    }
    n = Get(in);
    for (uint64_t i = 0; i < n && in; ++i) {
      NameOp op;
      op.kind = static_cast<NameOp::Kind>(Get(in));
      op.a = GetText(in);
      op.b = GetText(in);
      op.inode = Get(in);
      op.other = Get(in);
      changes.push_back(op);
    }
    n = Get(in);
    for (uint64_t i = 0; i < n && in; ++i) {
      Unit u;
      u.kind = static_cast<Unit::Kind>(Get(in));
      u.index = Get(in);
      u.sector = Get(in);
      units.push_back(u);
    }
    return static_cast<bool>(in);
  }

  // What the units mean, for a failure's message.
  std::string Describe(const std::vector<bool>& kept) const {
    std::string text;
    for (std::size_t i = 0; i < units.size() && i < kept.size(); ++i) {
      if (!kept[i]) continue;
      const Unit& u = units[i];
      if (!text.empty()) text += ", ";
      if (u.kind == Unit::kName) {
        const NameOp& op = changes[u.index];
        static const char* kKinds[] = {"made ", "removed ", "renamed ", "swapped "};
        text += kKinds[op.kind] + std::filesystem::path(op.a).filename().string();
        if (!op.b.empty()) text += " to " + std::filesystem::path(op.b).filename().string();
      } else {
        text += (u.kind == Unit::kLength      ? std::string("length of ")
                 : u.kind == Unit::kShortened ? std::string("emptying of ")
                                              : "sector " + std::to_string(u.sector) + " of ") +
                NameOf(u.index);
      }
    }
    return text.empty() ? "nothing unflushed" : text;
  }

 private:
  std::string Bytes(std::size_t i, bool length, bool shortened, const std::set<std::size_t>& sectors) const {
    const Inode& inode = inodes[i];
    std::string bytes = inode.lasting;
    if (shortened) bytes.resize(std::min<std::size_t>(bytes.size(), inode.shortest));
    bytes.resize(length ? inode.current.size() : bytes.size(), '\0');
    for (std::size_t s : sectors)
      for (std::size_t p = s * kSectorSize; p < (s + 1) * kSectorSize && p < bytes.size() && p < inode.current.size(); ++p)
        bytes[p] = inode.current[p];
    return bytes;
  }
  std::string NameOf(std::size_t inode) const {
    for (const auto& [name, i] : names)
      if (i == inode) return std::filesystem::path(name).filename().string();
    for (const NameOp& op : changes)
      if (op.inode == inode) return std::filesystem::path(op.kind == NameOp::kRename ? op.b : op.a).filename().string();
    return "a file without a name";
  }
  static void Put(std::ostream& out, uint64_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }
  static void Put(std::ostream& out, const std::string& s) {
    Put(out, static_cast<uint64_t>(s.size()));
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  static uint64_t Get(std::istream& in) {
    uint64_t v = 0;
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return v;
  }
  static std::string GetText(std::istream& in) {
    std::string s(Get(in), '\0');
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    return s;
  }
};

// The subsets of n units a cut is tried with: none, every single one, every prefix, all,
// and random ones drawn from the seed.
inline std::vector<std::vector<bool>> Subsets(std::size_t n, uint32_t seed, int randoms) {
  std::vector<std::vector<bool>> subsets;
  subsets.emplace_back(n, false);
  if (n == 0) return subsets;
  for (std::size_t i = 0; i < n; ++i) {
    subsets.emplace_back(n, false);
    subsets.back()[i] = true;
  }
  for (std::size_t len = 2; len <= n; ++len) {
    subsets.emplace_back(n, false);
    std::fill(subsets.back().begin(), subsets.back().begin() + static_cast<std::ptrdiff_t>(len), true);
  }
  std::mt19937 random(seed);
  for (int r = 0; r < randoms; ++r) {
    // Some sparse, some dense: a kept change is as likely as 1 in 8 or 7 in 8.
    const unsigned eighths = 1 + static_cast<unsigned>(r % 7);
    std::vector<bool> kept(n);
    for (std::size_t i = 0; i < n; ++i) kept[i] = random() % 8 < eighths;
    subsets.push_back(std::move(kept));
  }
  return subsets;
}

// How a child's file layer misbehaves, to show that a test sees it.
struct Faults {
  bool journalFlushesDoNothing = false;  // SQLite's rollback journal is never flushed
};

class Ledger final : public vlhost::FileEventListener {
 public:
  // The n-th flush from now (1 the first) cuts the power; 0 none. The disk's picture is
  // written to image when the power goes.
  void Arm(int n, const std::filesystem::path& image) {
    fArmed = n;
    fImage = image;
  }
  int Flushes() const { return fFlushes; }

  // The power goes now, after what the process did: the process ends with status.
  [[noreturn]] void CutNow(int status) { Cut(status); }

  void Touch(const std::filesystem::path& file) {
    const std::string key = Key(file);
    if (fCurrent.count(key)) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(key, ec)) return;
    fInodes.emplace_back();
    fInodes.back().lasting = Read(key);
    fInodes.back().shortest = fInodes.back().lasting.size();
    fCurrent[key] = fDurable[key] = fInodes.size() - 1;
  }
  // SQLite's truncations: the least length counts.
  void Truncated(const std::filesystem::path& file, int64_t size) {
    auto it = fCurrent.find(Key(file));
    if (it == fCurrent.end() || size < 0) return;
    Inode& inode = fInodes[it->second];
    if (static_cast<uint64_t>(size) < inode.shortest) {
      inode.shortest = static_cast<uint64_t>(size);
      if (!inode.opened) inode.opened = ++fOrder;
    }
  }
  // SQLite's writes: the sectors they touch, in the order first touched.
  void Wrote(const std::filesystem::path& file, int64_t offset, int64_t size) {
    auto it = fCurrent.find(Key(file));
    if (it == fCurrent.end() || size <= 0) return;
    Inode& inode = fInodes[it->second];
    for (int64_t s = offset / static_cast<int64_t>(kSectorSize); s <= (offset + size - 1) / static_cast<int64_t>(kSectorSize); ++s)
      inode.dirtied.emplace(static_cast<std::size_t>(s), ++fOrder);
  }
  void Made(const std::filesystem::path& file) override {
    fInodes.push_back({});
    fInodes.back().opened = ++fOrder;
    const std::string key = Key(file);
    Freeze(key);
    fCurrent[key] = fInodes.size() - 1;
    Change(NameOp::kLink, key, "", fInodes.size() - 1);
  }
  void Opening(const std::filesystem::path& file) override {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return Made(file);
    Touch(file);  // emptied and written: its lasting bytes stay until it is flushed
    auto it = fCurrent.find(Key(file));
    if (it == fCurrent.end()) return;
    if (!fInodes[it->second].opened) fInodes[it->second].opened = ++fOrder;
    fInodes[it->second].shortest = 0;
  }
  void Swapping(const std::filesystem::path& a, const std::filesystem::path& b) override {
    Touch(a);
    Touch(b);
    const std::string ka = Key(a), kb = Key(b);
    if (!fCurrent.count(ka) || !fCurrent.count(kb)) return;
    Change(NameOp::kSwap, ka, kb, fCurrent[ka], fCurrent[kb]);
    std::swap(fCurrent[ka], fCurrent[kb]);
  }
  void Flushing(const std::filesystem::path& path, bool folder) override {
    if (!folder) Touch(path);
    if (++fFlushes == fArmed) Cut(kCutStatus);
    if (!folder) {
      auto it = fCurrent.find(Key(path));
      if (it == fCurrent.end()) return;
      Inode& inode = fInodes[it->second];
      inode.lasting = Read(it->first);
      inode.shortest = inode.lasting.size();
      inode.dirtied.clear();
      inode.opened = 0;
      return;
    }
    const std::string dir = Key(path);
    std::vector<NameOp> left;
    for (const NameOp& op : fChanges)
      if (op.folderA == dir || op.folderB == dir)
        op.ApplyTo(fDurable);
      else
        left.push_back(op);
    fChanges = std::move(left);
  }
  void Renaming(const std::filesystem::path& from, const std::filesystem::path& to) override {
    Touch(from);
    Touch(to);  // the file it replaces
    const std::string a = Key(from), b = Key(to);
    if (!fCurrent.count(a)) return;
    Freeze(b);
    Change(NameOp::kRename, a, b, fCurrent[a]);
    fCurrent[b] = fCurrent[a];
    fCurrent.erase(a);
  }
  void Removed(const std::filesystem::path& file) override {
    Touch(file);
    const std::string key = Key(file);
    if (!fCurrent.count(key)) return;
    Freeze(key);
    Change(NameOp::kUnlink, key, "", fCurrent[key]);
    fCurrent.erase(key);
  }

  Faults faults;

 private:
  struct Inode {
    std::string lasting;
    std::optional<std::string> frozen;    // its bytes when it lost its last name
    std::map<std::size_t, uint64_t> dirtied;  // sectors SQLite wrote since its flush
    uint64_t opened = 0;                   // when the host's file layer began writing it
    uint64_t shortest = 0;                 // its least length since its flush
  };

  static std::string Key(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The file at name is about to lose it: its bytes as they are, should no other name keep it.
  void Freeze(const std::string& name) {
    auto it = fCurrent.find(name);
    if (it == fCurrent.end()) return;
    for (const auto& [other, inode] : fCurrent)
      if (other != name && inode == it->second) return;
    fInodes[it->second].frozen = Read(name);
  }
  void Change(NameOp::Kind kind, const std::string& a, const std::string& b, std::size_t inode, std::size_t other = 0) {
    NameOp op;
    op.kind = kind;
    op.a = a;
    op.b = b;
    op.inode = inode;
    op.other = other;
    op.order = ++fOrder;
    op.folderA = std::filesystem::path(op.a).parent_path().string();
    op.folderB = op.b.empty() ? op.folderA : std::filesystem::path(op.b).parent_path().string();
    fChanges.push_back(std::move(op));
  }

  // The disk as the power cut leaves it, to be laid out by the parent; nothing after it.
  [[noreturn]] void Cut(int status) {
    Image image;
    image.names = fDurable;
    std::map<std::size_t, std::string> named;
    for (const auto& [name, inode] : fCurrent) named.emplace(inode, name);
    for (std::size_t i = 0; i < fInodes.size(); ++i) {
      const Inode& inode = fInodes[i];
      Image::Inode out{inode.lasting, inode.lasting, std::min<uint64_t>(inode.shortest, inode.lasting.size())};
      if (auto it = named.find(i); it != named.end())
        out.current = Read(it->second);
      else if (inode.frozen)
        out.current = *inode.frozen;
      image.inodes.push_back(std::move(out));
    }
    for (std::size_t i = 0; i < fInodes.size(); ++i) {
      const std::string& was = image.inodes[i].lasting;
      const std::string& now = image.inodes[i].current;
      const uint64_t begun = fInodes[i].opened;
      const std::size_t shortest = image.inodes[i].shortest;
      if (shortest < was.size()) image.units.push_back({Unit::kShortened, i, 0, begun});
      if (was.size() != now.size() || shortest < was.size()) image.units.push_back({Unit::kLength, i, 0, begun});
      const std::size_t sectors = (std::max(was.size(), now.size()) + kSectorSize - 1) / kSectorSize;
      for (std::size_t s = 0; s < sectors; ++s) {
        // Past the current end only the length tells; past the least length the sector
        // lands on the lasting bytes or on none.
        bool differs = false;
        for (std::size_t p = s * kSectorSize; p < (s + 1) * kSectorSize && p < now.size() && !differs; ++p)
          differs = p < shortest      ? was[p] != now[p]
                    : p < was.size() ? was[p] != now[p] || now[p] != '\0'  // the emptying may be kept or not
                                     : now[p] != '\0';
        if (!differs) continue;
        auto d = fInodes[i].dirtied.find(s);
        image.units.push_back({Unit::kSector, i, s, d != fInodes[i].dirtied.end() ? d->second : begun});
      }
    }
    for (std::size_t i = 0; i < fChanges.size(); ++i) {
      image.changes.push_back(fChanges[i]);
      image.units.push_back({Unit::kName, i, 0, fChanges[i].order});
    }
    std::stable_sort(image.units.begin(), image.units.end(),
                     [](const Unit& x, const Unit& y) { return x.order < y.order; });
    if (!fImage.empty()) image.Save(fImage);
    ::_exit(status);
  }

  int fArmed = 0;
  int fFlushes = 0;
  uint64_t fOrder = 0;
  std::filesystem::path fImage;
  std::vector<Inode> fInodes;
  std::map<std::string, std::size_t> fCurrent;  // names now
  std::map<std::string, std::size_t> fDurable;  // names as the disk keeps them
  std::vector<NameOp> fChanges;                 // name changes no folder flush has made lasting
};

// SQLite's default file layer wrapped: opens, writes, flushes and deletes told to the ledger.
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
    bool journal;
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
      f->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
      f->syncFolder = (flags & SQLITE_OPEN_CREATE) && f->journal;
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
    if (f->journal && self.fLedger->faults.journalFlushesDoNothing) return SQLITE_OK;
    if (!f->path->empty()) self.fLedger->Flushing(*f->path, false);
    const int rc = f->real->pMethods->xSync(f->real, flags);
    if (f->syncFolder && !f->path->empty()) {
      f->syncFolder = false;
      self.fLedger->Flushing(std::filesystem::path(*f->path).parent_path(), true);
    }
    return rc;
  }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
  static int Write(sqlite3_file* file, const void* b, int n, sqlite3_int64 o) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->path->empty()) gSelf->fLedger->Wrote(*f->path, o, n);
    return f->real->pMethods->xWrite(f->real, b, n, o);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = reinterpret_cast<File*>(file);
    if (!f->path->empty()) gSelf->fLedger->Truncated(*f->path, size);
    return f->real->pMethods->xTruncate(f->real, size);
  }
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

// In a child process: power cut at the n-th flush of what follows, the disk's picture
// then written to image.
inline Ledger& ArmChild(int n, const std::filesystem::path& image, Faults faults = {}) {
  static Ledger ledger;
  ledger.Arm(n, image);
  ledger.faults = faults;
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
