// Alias records: a file's path with its identity on disk, so that a file renamed in its
// folder is found again.
#include "vellora/AliasUtils.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Record layout, big-endian: magic u32, version u16, kind u16, path length u32, path
// bytes, device u64, inode u64, size u64, modification time i64 (nanoseconds).
constexpr std::size_t kFixedSize = 4 + 2 + 2 + 4 + 8 + 8 + 8 + 8;
// Both kinds share one layout and both record the device and inode; a minimal alias writes zero
// for the size and modification time.
enum AliasKind : uint16 { kFullAlias = 0, kMinimalAlias = 1 };

// Folder entries looked at when searching for a renamed file.
constexpr int kMaxFolderEntries = 100000;

// What Resolve needs from a record. The size and time stay behind in the bytes, since nothing here
// compares them. An inode of 0 means the record holds no identity.
struct AliasFields {
  std::string path;
  uint64 device = 0;
  uint64 inode = 0;
};

// Appends the low bytes of the value, highest first: 0x0102 in 4 bytes becomes 00 00 01 02. Bits
// above the width are dropped.
void Put(AliasRecord& out, uint64 value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8>(value >> (8 * i)));
}

// Reverses Put. It checks no bounds, so the caller must know that the bytes are there.
uint64 Get(const uint8* p, int bytes) {
  uint64 value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// The file need not exist: the record then carries its path with a zero device and inode, and
// resolves by path alone. On failure the record is left empty.
bool MakeRecord(const VlFile& file, AliasKind kind, AliasRecord& out) {
  out.clear();
  if (file.IsEmpty()) return false;
  // ParseRecord refuses a path that does not start with '/', so a relative one is made absolute
  // before it is stored.
  const std::string path = file.GetNormalized().GetPathString();
  if (path.empty() || path.size() > AliasUtils::kMaxAliasPath) return false;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  out.reserve(kFixedSize + path.size());
  Put(out, AliasUtils::kAliasMagic, 4);
  Put(out, AliasUtils::kAliasVersion, 2);
  Put(out, kind, 2);
  Put(out, path.size(), 4);
  out.insert(out.end(), path.begin(), path.end());
  Put(out, exists ? st.st_dev : 0, 8);
  Put(out, exists ? st.st_ino : 0, 8);
  const bool full = exists && kind == kFullAlias;
  Put(out, full ? static_cast<uint64>(st.st_size) : 0, 8);
  // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
  const int64 mtime = full ? int64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
  Put(out, static_cast<uint64>(mtime), 8);
  return true;
}

// Checks everything before it writes to out, so a refused record leaves the fields as they were.
bool ParseRecord(const uint8* bytes, std::size_t size, AliasFields& out) {
  if (!bytes || size < kFixedSize) return false;
  if (Get(bytes, 4) != AliasUtils::kAliasMagic || Get(bytes + 4, 2) != AliasUtils::kAliasVersion) return false;
  const uint64 kind = Get(bytes + 6, 2);
  if (kind != kFullAlias && kind != kMinimalAlias) return false;
  const uint64 length = Get(bytes + 8, 4);
  // The size must match exactly: the fixed part is 44 bytes, so a 10-byte path needs a record of
  // 54. This also keeps the reads behind the path inside the buffer.
  if (length == 0 || length > AliasUtils::kMaxAliasPath || size != kFixedSize + length) return false;
  const uint8* path = bytes + 12;
  // A zero byte would end the path early in calls that take a C string, such as stat.
  if (std::memchr(path, 0, length) || path[0] != '/') return false;
  out.path.assign(reinterpret_cast<const char*>(path), length);
  out.device = Get(path + length, 8);
  out.inode = Get(path + length + 8, 8);
  return true;
}

// An inode number is unique only within its device, so both must match. stat follows links, so a
// link to the file matches too.
bool SameFile(const std::filesystem::path& path, uint64 device, uint64 inode) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// The entry of the folder that is the file (device, inode), after a rename.
bool FindInFolder(const std::filesystem::path& folder, uint64 device, uint64 inode, std::filesystem::path& out) {
  // Looks at direct entries only, not in subfolders.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  int seen = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (++seen > kMaxFolderEntries) break;
    // d_ino is not st_ino on every file system (overlays): ask each entry.
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::filesystem::path candidate = folder / entry->d_name;
    if (SameFile(candidate, device, inode)) {
      out = candidate;
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool16 AliasUtils::Make(const VlFile& file, AliasRecord& out) { return MakeRecord(file, kFullAlias, out); }

bool16 AliasUtils::MakeMinimal(const VlFile& file, AliasRecord& out) { return MakeRecord(file, kMinimalAlias, out); }

bool16 AliasUtils::GetRecordedPath(const uint8* bytes, std::size_t size, VlFile& out) {
  AliasFields fields;
  if (!ParseRecord(bytes, size, fields)) return kFalse;
  out = VlFile(std::filesystem::path(fields.path));
  return kTrue;
}

// Tries the strongest evidence first: the recorded file at its path, then the same file under
// another name in that folder, then whatever is at the path now.
bool16 AliasUtils::Resolve(const uint8* bytes, std::size_t size, VlFile& out) {
  AliasFields fields;
  if (!ParseRecord(bytes, size, fields)) return kFalse;
  const std::filesystem::path path(fields.path);
  const bool known = fields.inode != 0;
  if (known && SameFile(path, fields.device, fields.inode)) {
    out = VlFile(path);
    return kTrue;
  }
  std::filesystem::path renamed;
  if (known && FindInFolder(path.parent_path(), fields.device, fields.inode, renamed)) {
    out = VlFile(renamed);
    return kTrue;
  }
  // Reached when the record has no identity, or when the file was replaced by a new one with
  // another inode. The path alone decides here.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    out = VlFile(path);
    return kTrue;
  }
  return kFalse;
}
