// The user's preferences store: values, their stored form, and the process's view of
// the store file with its pending changes.
#include "vellora/UserPreferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>

#include "vellora/FileUtils.h"
#include "vlhost/NoFollow.h"

namespace fs = std::filesystem;

// ---- Values ----

UserPrefValue::UserPrefValue(const UserPrefValue& other)
    : fKind(other.fKind), fInteger(other.fInteger), fReal(other.fReal), fString(other.fString), fData(other.fData) {
  if (other.fDictionary) fDictionary = std::make_unique<Dictionary>(*other.fDictionary);
  if (other.fArray) fArray = std::make_unique<Array>(*other.fArray);
}

UserPrefValue::UserPrefValue(UserPrefValue&& other) noexcept = default;

UserPrefValue& UserPrefValue::operator=(const UserPrefValue& other) {
  if (this != &other) *this = UserPrefValue(other);
  return *this;
}

UserPrefValue& UserPrefValue::operator=(UserPrefValue&& other) noexcept = default;
UserPrefValue::~UserPrefValue() = default;

void UserPrefValue::Reset() { *this = UserPrefValue(); }

UserPrefValue UserPrefValue::MakeDictionary() {
  UserPrefValue v;
  v.fKind = Kind::kDictionary;
  v.fDictionary = std::make_unique<Dictionary>();
  return v;
}

UserPrefValue UserPrefValue::MakeDictionary(Dictionary entries) {
  UserPrefValue v;
  v.fKind = Kind::kDictionary;
  v.fDictionary = std::make_unique<Dictionary>(std::move(entries));
  return v;
}

UserPrefValue UserPrefValue::MakeArray() {
  UserPrefValue v;
  v.fKind = Kind::kArray;
  v.fArray = std::make_unique<Array>();
  return v;
}

UserPrefValue UserPrefValue::MakeString(std::string_view utf8) {
  UserPrefValue v;
  v.fKind = Kind::kString;
  v.fString.assign(utf8);
  return v;
}

UserPrefValue UserPrefValue::MakeString(const RvString& text) { return MakeString(text.GetUTF8String()); }

UserPrefValue UserPrefValue::MakeData(const uint8* bytes, std::size_t size) {
  return MakeData(bytes && size ? Data(bytes, bytes + size) : Data());
}

UserPrefValue UserPrefValue::MakeData(Data bytes) {
  UserPrefValue v;
  v.fKind = Kind::kData;
  v.fData = std::move(bytes);
  return v;
}

UserPrefValue UserPrefValue::MakeInteger(int64 value) {
  UserPrefValue v;
  v.fKind = Kind::kInteger;
  v.fInteger = value;
  return v;
}

UserPrefValue UserPrefValue::MakeReal(double value) {
  UserPrefValue v;
  v.fKind = Kind::kReal;
  v.fReal = value;
  return v;
}

const std::string& UserPrefValue::GetString() const {
  static const std::string kEmpty;
  return IsString() ? fString : kEmpty;
}

RvString UserPrefValue::GetRvString() const {
  RvString out;
  out.SetCString(GetString(), RvString::kNoTranslate);
  return out;
}

const UserPrefValue::Data& UserPrefValue::GetData() const {
  static const Data kEmpty;
  return IsData() ? fData : kEmpty;
}

int64 UserPrefValue::GetInteger() const { return IsInteger() ? fInteger : 0; }
double UserPrefValue::GetReal() const { return IsReal() ? fReal : 0; }

const UserPrefValue::Dictionary& UserPrefValue::GetDictionary() const {
  static const Dictionary kEmpty;
  return fDictionary ? *fDictionary : kEmpty;
}

const UserPrefValue::Array& UserPrefValue::GetArray() const {
  static const Array kEmpty;
  return fArray ? *fArray : kEmpty;
}

int32 UserPrefValue::CountKeys() const { return static_cast<int32>(GetDictionary().size()); }

const UserPrefValue* UserPrefValue::Find(std::string_view key) const {
  for (const Entry& entry : GetDictionary())
    if (entry.key == key) return &entry.value;
  return nullptr;
}

UserPrefValue* UserPrefValue::Find(std::string_view key) {
  return const_cast<UserPrefValue*>(static_cast<const UserPrefValue*>(this)->Find(key));
}

void UserPrefValue::Set(std::string_view key, UserPrefValue value) {
  if (!fDictionary) return;
  if (value.IsNone()) return Remove(key);
  if (UserPrefValue* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  fDictionary->push_back(Entry{std::string(key), std::move(value)});
}

void UserPrefValue::Remove(std::string_view key) {
  if (!fDictionary) return;
  std::erase_if(*fDictionary, [&](const Entry& e) { return e.key == key; });
}

int32 UserPrefValue::CountElements() const { return static_cast<int32>(GetArray().size()); }

const UserPrefValue* UserPrefValue::GetElement(int32 index) const {
  if (!fArray || index < 0 || index >= CountElements()) return nullptr;
  return &(*fArray)[static_cast<std::size_t>(index)];
}

UserPrefValue* UserPrefValue::GetElement(int32 index) {
  return const_cast<UserPrefValue*>(static_cast<const UserPrefValue*>(this)->GetElement(index));
}

void UserPrefValue::Insert(int32 index, UserPrefValue value) {
  if (!fArray) return;
  index = std::clamp(index, 0, CountElements());
  fArray->insert(fArray->begin() + index, std::move(value));
}

void UserPrefValue::RemoveElement(int32 index) {
  if (!fArray || index < 0 || index >= CountElements()) return;
  fArray->erase(fArray->begin() + index);
}

bool operator==(const UserPrefValue& a, const UserPrefValue& b) {
  if (a.fKind != b.fKind) return false;
  switch (a.fKind) {
    case UserPrefValue::Kind::kNone: return true;
    case UserPrefValue::Kind::kDictionary: return a.GetDictionary() == b.GetDictionary();
    case UserPrefValue::Kind::kArray: return a.GetArray() == b.GetArray();
    case UserPrefValue::Kind::kString: return a.fString == b.fString;
    case UserPrefValue::Kind::kData: return a.fData == b.fData;
    case UserPrefValue::Kind::kInteger: return a.fInteger == b.fInteger;
    case UserPrefValue::Kind::kReal:  // the stored bits: a NaN equals itself
      return std::memcmp(&a.fReal, &b.fReal, sizeof a.fReal) == 0;
  }
  return false;
}

// ---- Stored form ----
// "VLPF", version u16, then one value: a tag byte and its payload, little-endian.
// Dictionary: u32 count, count x (u32 key length, key bytes, value); array: u32 count,
// count values; string and data: u32 length, bytes; integer: i64; real: IEEE double.

namespace {

constexpr char kMagic[4] = {'V', 'L', 'P', 'F'};
constexpr uint16 kVersion = 1;
enum Tag : uint8 { kTagDictionary = 1, kTagArray = 2, kTagString = 3, kTagData = 4, kTagInteger = 5, kTagReal = 6 };

void PutLE(std::string& out, uint64 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutBytes(std::string& out, const void* bytes, std::size_t size) {
  PutLE(out, size, 4);
  out.append(static_cast<const char*>(bytes), size);
}

void EncodeValue(const UserPrefValue& v, std::string& out) {
  using Kind = UserPrefValue::Kind;
  switch (v.GetKind()) {
    case Kind::kNone:  // never stored: a dictionary drops none values
      break;
    case Kind::kDictionary:
      out.push_back(static_cast<char>(kTagDictionary));
      PutLE(out, v.GetDictionary().size(), 4);
      for (const auto& entry : v.GetDictionary()) {
        PutBytes(out, entry.key.data(), entry.key.size());
        EncodeValue(entry.value, out);
      }
      break;
    case Kind::kArray: {
      std::size_t count = 0;
      for (const auto& element : v.GetArray()) count += element.IsNone() ? 0 : 1;
      out.push_back(static_cast<char>(kTagArray));
      PutLE(out, count, 4);
      for (const auto& element : v.GetArray()) EncodeValue(element, out);
      break;
    }
    case Kind::kString:
      out.push_back(static_cast<char>(kTagString));
      PutBytes(out, v.GetString().data(), v.GetString().size());
      break;
    case Kind::kData:
      out.push_back(static_cast<char>(kTagData));
      PutBytes(out, v.GetData().data(), v.GetData().size());
      break;
    case Kind::kInteger:
      out.push_back(static_cast<char>(kTagInteger));
      PutLE(out, static_cast<uint64>(v.GetInteger()), 8);
      break;
    case Kind::kReal: {
      uint64 bits = 0;
      const double real = v.GetReal();
      std::memcpy(&bits, &real, sizeof bits);
      out.push_back(static_cast<char>(kTagReal));
      PutLE(out, bits, 8);
      break;
    }
  }
}

class Reader {
 public:
  Reader(const uint8* bytes, std::size_t size) : fBytes(bytes), fSize(size) {}

  std::size_t Remaining() const { return fSize - fPos; }
  bool Fail(const char* why) {
    if (fError.empty()) fError = why;
    return false;
  }
  const std::string& Error() const { return fError; }

  bool ReadLE(uint64& out, int bytes) {
    if (Remaining() < static_cast<std::size_t>(bytes)) return Fail("truncated");
    out = 0;
    for (int i = 0; i < bytes; ++i) out |= uint64(fBytes[fPos + i]) << (8 * i);
    fPos += static_cast<std::size_t>(bytes);
    return true;
  }
  bool ReadBytes(const uint8*& out, std::size_t& length) {
    uint64 n = 0;
    if (!ReadLE(n, 4)) return false;
    if (n > Remaining()) return Fail("length beyond the end");
    out = fBytes + fPos;
    length = static_cast<std::size_t>(n);
    fPos += length;
    return true;
  }
  // A count of items of at least minSize bytes each that the rest can hold.
  bool ReadCount(std::size_t& out, std::size_t minSize) {
    uint64 n = 0;
    if (!ReadLE(n, 4)) return false;
    if (n > Remaining() / minSize) return Fail("count beyond the end");
    out = static_cast<std::size_t>(n);
    return true;
  }

  bool ReadValue(UserPrefValue& out, int32 depth) {
    if (depth > UserPreferences::kMaxDepth) return Fail("nested too deeply");
    if (++fValues > UserPreferences::kMaxValues) return Fail("too many values");
    uint64 tag = 0;
    if (!ReadLE(tag, 1)) return false;
    switch (tag) {
      case kTagDictionary: return ReadDictionary(out, depth);
      case kTagArray: return ReadArray(out, depth);
      case kTagString: {
        const uint8* p = nullptr;
        std::size_t n = 0;
        if (!ReadBytes(p, n)) return false;
        out = UserPrefValue::MakeString(std::string_view(reinterpret_cast<const char*>(p), n));
        return true;
      }
      case kTagData: {
        const uint8* p = nullptr;
        std::size_t n = 0;
        if (!ReadBytes(p, n)) return false;
        out = UserPrefValue::MakeData(p, n);
        return true;
      }
      case kTagInteger: {
        uint64 bits = 0;
        if (!ReadLE(bits, 8)) return false;
        out = UserPrefValue::MakeInteger(static_cast<int64>(bits));
        return true;
      }
      case kTagReal: {
        uint64 bits = 0;
        if (!ReadLE(bits, 8)) return false;
        double real = 0;
        std::memcpy(&real, &bits, sizeof real);
        out = UserPrefValue::MakeReal(real);
        return true;
      }
      default: return Fail("unknown value tag");
    }
  }

 private:
  bool ReadDictionary(UserPrefValue& out, int32 depth) {
    std::size_t count = 0;
    // Smallest entry: key length, an empty key, a tag and an empty string.
    if (!ReadCount(count, 4 + 1 + 4)) return false;
    UserPrefValue::Dictionary entries;
    entries.reserve(std::min<std::size_t>(count, 1024));
    std::unordered_set<std::string_view> keys;
    for (std::size_t i = 0; i < count; ++i) {
      const uint8* p = nullptr;
      std::size_t n = 0;
      if (!ReadBytes(p, n)) return false;
      const std::string_view key(reinterpret_cast<const char*>(p), n);
      if (!keys.insert(key).second) return Fail("duplicate key");
      UserPrefValue value;
      if (!ReadValue(value, depth + 1)) return false;
      entries.push_back(UserPrefValue::Entry{std::string(key), std::move(value)});
    }
    out = UserPrefValue::MakeDictionary(std::move(entries));
    return true;
  }
  bool ReadArray(UserPrefValue& out, int32 depth) {
    std::size_t count = 0;
    if (!ReadCount(count, 1 + 4)) return false;
    UserPrefValue array = UserPrefValue::MakeArray();
    for (std::size_t i = 0; i < count; ++i) {
      UserPrefValue value;
      if (!ReadValue(value, depth + 1)) return false;
      array.Append(std::move(value));
    }
    out = std::move(array);
    return true;
  }

  const uint8* fBytes;
  std::size_t fSize;
  std::size_t fPos = 0;
  std::size_t fValues = 0;
  std::string fError;
};

}  // namespace

std::string UserPreferences::Encode(const UserPrefValue& store) {
  std::string out(kMagic, sizeof kMagic);
  PutLE(out, kVersion, 2);
  EncodeValue(store.IsDictionary() ? store : UserPrefValue::MakeDictionary(), out);
  return out;
}

bool UserPreferences::Decode(const uint8* bytes, std::size_t size, UserPrefValue& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!bytes || size < sizeof kMagic + 2) return fail("too short for a preferences store");
  if (size > kMaxStoreSize) return fail("larger than a preferences store may be");
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return fail("not a preferences store");
  Reader reader(bytes + sizeof kMagic, size - sizeof kMagic);
  uint64 version = 0;
  reader.ReadLE(version, 2);
  if (version != kVersion) return fail("unknown preferences store version");
  UserPrefValue value;
  if (!reader.ReadValue(value, 0)) return fail(reader.Error());
  if (!value.IsDictionary()) return fail("the store is not a dictionary");
  if (reader.Remaining() != 0) return fail("bytes after the store");
  out = std::move(value);
  return true;
}

// ---- The store file ----

namespace {

struct StoreState {
  std::mutex mutex;
  fs::path file;  // the file the cache was read from
  bool loaded = false;
  UserPrefValue store = UserPrefValue::MakeDictionary();
  // domain -> key -> value (a none value removes)
  std::map<std::string, std::map<std::string, UserPrefValue, std::less<>>, std::less<>> pending;
};

StoreState& State() {
  static StoreState state;
  return state;
}

// The store as on disk; a missing file is an empty store, and so is a damaged one (it
// is replaced on the next write).
UserPrefValue ReadStoreFile(const fs::path& file) {
  UserPrefValue empty = UserPrefValue::MakeDictionary();
  // A link in its place is refused, never read through.
  const int fd = vlhost::OpenWithoutLinks(file, O_RDONLY);
  if (fd < 0) return empty;
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<uint64>(st.st_size) <= UserPreferences::kMaxStoreSize) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  UserPrefValue store;
  if (!UserPreferences::Decode(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), store)) return empty;
  return store;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary file beside the store, flushed, then renamed over it; the folder flushed.
bool WriteStoreFile(const fs::path& file, const UserPrefValue& store) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The rename would put the store in place of a link there: the link is left as it is.
  if (vlhost::IsRefusedLink(file)) return false;
  fs::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  const int fd = vlhost::OpenWithoutLinks(temp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, UserPreferences::Encode(store)) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Held while a process reads, changes and writes the store.
class StoreLock {
 public:
  explicit StoreLock(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path lockFile = file;
    lockFile += ".lock";
    fFD = vlhost::OpenWithoutLinks(lockFile, O_RDWR | O_CREAT, 0600);
    if (fFD < 0) {
      fRefused = errno == ELOOP;
      return;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fFD, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
    }
  }
  ~StoreLock() {
    if (fFD >= 0) ::close(fFD);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  // A link in the lock's place: the store is not written.
  bool Refused() const { return fRefused; }

 private:
  int fFD = -1;
  bool fRefused = false;
};

// The cache belongs to the current store file; another file (another profile) starts
// afresh.
void EnsureLoaded(StoreState& state) {
  const fs::path file = UserPreferences::GetStoreFile();
  if (state.loaded && state.file == file) return;
  state.file = file;
  state.pending.clear();
  state.store = ReadStoreFile(file);
  state.loaded = true;
}

void ApplyPending(UserPrefValue& store, std::string_view domain,
                  const std::map<std::string, UserPrefValue, std::less<>>& changes) {
  UserPrefValue* values = store.Find(domain);
  if (!values || !values->IsDictionary()) {
    store.Set(domain, UserPrefValue::MakeDictionary());
    values = store.Find(domain);
  }
  for (const auto& [key, value] : changes) values->Set(key, value);
}

}  // namespace

fs::path UserPreferences::GetStoreFile() { return FileUtils::GetProfileFolder().GetPath() / "UserPreferences.vlpref"; }

UserPrefValue UserPreferences::GetValue(std::string_view key, std::string_view domain) {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureLoaded(state);
  if (auto d = state.pending.find(domain); d != state.pending.end())
    if (auto k = d->second.find(key); k != d->second.end()) return k->second;
  const UserPrefValue* values = state.store.Find(domain);
  const UserPrefValue* value = values ? values->Find(key) : nullptr;
  return value ? *value : UserPrefValue();
}

void UserPreferences::SetValue(std::string_view key, const UserPrefValue& value, std::string_view domain) {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureLoaded(state);
  auto d = state.pending.find(domain);
  if (d == state.pending.end()) d = state.pending.emplace(std::string(domain), decltype(d->second){}).first;
  d->second.insert_or_assign(std::string(key), value);
}

bool16 UserPreferences::Synchronize(std::string_view domain) {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureLoaded(state);
  StoreLock fileLock(state.file);
  UserPrefValue store = ReadStoreFile(state.file);
  auto d = state.pending.find(domain);
  if (d == state.pending.end() || d->second.empty()) {
    state.store = std::move(store);
    return kTrue;
  }
  ApplyPending(store, domain, d->second);
  if (fileLock.Refused() || !WriteStoreFile(state.file, store)) return kFalse;
  state.pending.erase(d);
  state.store = std::move(store);
  return kTrue;
}

void UserPreferences::Reset() {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  state.loaded = false;
  state.file.clear();
  state.pending.clear();
  state.store = UserPrefValue::MakeDictionary();
}
