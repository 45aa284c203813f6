// The file library's file object and string, its name conversion, and the type and
// creator codes kept with a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "vellora/MacFileUtils.h"
#include "vellora/OFile.h"

namespace fs = std::filesystem;

namespace orvane::kfx {
namespace {

// On Linux, extended attributes need a namespace prefix, and "user." is the one open to ordinary
// processes.
constexpr const char* kTypeAttribute = "user.vellora.type";
constexpr const char* kCreatorAttribute = "user.vellora.creator";

// Highest byte first whatever the machine's byte order, so that 0x54455854 is stored as the
// letters TEXT.
void PutCode(uint32 code, char out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xff);
}

// The bytes are unsigned so that one of 0x80 or more is not sign-extended over the others.
uint32 GetCode(const unsigned char in[4]) {
  return (uint32(in[0]) << 24) | (uint32(in[1]) << 16) | (uint32(in[2]) << 8) | uint32(in[3]);
}

bool ReadCode(const fs::path& path, const char* attribute, uint32& out) {
  unsigned char bytes[4];
  // A longer value makes getxattr fail and a shorter one returns a smaller count, so only a value
  // of exactly four bytes is a code.
  if (::getxattr(path.c_str(), attribute, bytes, sizeof bytes) != 4) return false;
  out = GetCode(bytes);
  return true;
}

}  // namespace

RvString OString::ToRvString() const {
  RvString out;
  out.SetCString(fText, RvString::kNoTranslate);
  return out;
}

// Accepts a single path component. A '/' or ".." would let a joined name reach another folder, and
// a zero byte would cut it short in system calls.
bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The name is checked but not altered; a refused name leaves out unchanged.
bool ConvertHFSNameToFileName(const RvString& hfsName, OString& out) {
  std::string name = hfsName.GetUTF8String();
  if (!IsSafeFileName(name)) return false;
  out = OString(std::move(name));
  return true;
}

int32 OFile::MakeFile(bool replace) const {
  if (fFile.IsEmpty()) return EINVAL;
  // With replace an existing file is emptied; without it O_EXCL makes the call fail with EEXIST.
  // O_NOFOLLOW refuses a link only as the last component of the path.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
  const int fd = ::open(fFile.GetPath().c_str(), flags, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// Changes only the path held here; nothing is created on disk.
bool OFile::AppendName(const OString& name) {
  if (fFile.IsEmpty() || !IsSafeFileName(name.GetUTF8())) return false;
  fFile.SetPath(fFile.GetPath() / name.GetUTF8());
  return true;
}

OString OFile::GetName() const { return OString(fFile.GetPath().filename().string()); }

// Splits at the last dot: "a.tar.gz" gives "a.tar" and "gz". A leading or a final dot starts no
// extension, so ".profile" and "name." are all base. Either pointer may be null.
void OFile::GetName(OString* base, OString* extension) const {
  const std::string name = fFile.GetPath().filename().string();
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot != 0 && dot + 1 < name.size();
  if (base) *base = OString(hasExtension ? name.substr(0, dot) : name);
  if (extension) *extension = OString(hasExtension ? name.substr(dot + 1) : std::string());
}

// Swaps the last component of the held path; the file on disk is not renamed.
bool OFile::SetName(const OString& name) {
  if (fFile.IsEmpty() || !IsSafeFileName(name.GetUTF8())) return false;
  fFile.SetPath(fFile.GetPath().parent_path() / name.GetUTF8());
  return true;
}

OString OFile::GetPath(bool /*hfsStyle*/) const { return OString(fFile.GetPathString()); }

bool MacFileUtils::OFileToFSRef(const OFile& file, FSRef& out) {
  if (file.GetVlFile().IsEmpty()) return false;
  out.fFile = file.GetVlFile();
  return true;
}

bool MacFileUtils::FSRefToOFile(const FSRef& ref, OFile& out) {
  if (ref.fFile.IsEmpty()) return false;
  out = OFile(ref.fFile);
  return true;
}

bool MacFileUtils::SetCreatorAndType(const OFile& file, uint32 creator, uint32 type) {
  if (file.GetVlFile().IsEmpty()) return false;
  char typeBytes[4], creatorBytes[4];
  PutCode(type, typeBytes);
  PutCode(creator, creatorBytes);
  const char* path = file.GetFSPath().c_str();
  // lsetxattr: a link's target is not ours to mark.
  return ::lsetxattr(path, kTypeAttribute, typeBytes, 4, 0) == 0 &&
         ::lsetxattr(path, kCreatorAttribute, creatorBytes, 4, 0) == 0;
}

bool MacFileUtils::GetCreatorAndType(const OFile& file, uint32& creator, uint32& type) {
  creator = 0;
  type = 0;
  if (file.GetVlFile().IsEmpty()) return false;
  // Read into locals first, so that a file with just one of the two codes still answers zero for
  // both.
  uint32 c = 0, t = 0;
  if (!ReadCode(file.GetFSPath(), kTypeAttribute, t) || !ReadCode(file.GetFSPath(), kCreatorAttribute, c)) return false;
  creator = c;
  type = t;
  return true;
}

}  // namespace orvane::kfx
