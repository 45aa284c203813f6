// The file library's file object and string: a path that can be named, extended and
// made on disk, and the conversion of a file name to one path component.
#pragma once
#include <string>
#include <string_view>

#include "vellora/RvString.h"
#include "vellora/VlFile.h"

namespace orvane::kfx {

// UTF-8 text.
class VL_API OString {
 public:
  OString() = default;
  OString(const char* text) : fText(text ? text : "") {}
  explicit OString(std::string text) : fText(std::move(text)) {}
  explicit OString(const RvString& text) : fText(text.GetUTF8String()) {}

  const std::string& GetUTF8() const { return fText; }
  const char* c_str() const { return fText.c_str(); }
  bool IsEmpty() const { return fText.empty(); }
  // The text as a host string, not translatable.
  RvString ToRvString() const;

  friend bool operator==(const OString&, const OString&) = default;

 private:
  std::string fText;
};

// Whether a name can be used as one path component: not empty, no "/", no NUL, and
// neither "." nor "..".
VL_API bool IsSafeFileName(std::string_view name);

// The conversion of a host file name (the form file names take in the host's strings)
// to the file system's name. The two forms are the same here; a name that is not one
// safe path component is refused: false and the output unchanged.
VL_API bool ConvertHFSNameToFileName(const RvString& hfsName, OString& out);

class VL_API OFile {
 public:
  OFile() = default;
  explicit OFile(const VlFile& file) : fFile(file) {}

  const VlFile& GetVlFile() const { return fFile; }
  const std::filesystem::path& GetFSPath() const { return fFile.GetPath(); }

  // Creates the file empty. With replace false an existing file is left as it is and
  // the answer is EEXIST; with true an existing file is emptied. A link at the path is
  // never followed. Answers 0 when the file was created (or emptied) now.
  int32 MakeFile(bool replace = false) const;
  // Appends one path component; a name that is not safe (IsSafeFileName) is refused.
  bool AppendName(const OString& name);
  // The leaf name.
  OString GetName() const;
  // The leaf name's base and extension: the extension follows the last '.' that is
  // neither the first nor the last character; without one the base is the whole name.
  void GetName(OString* base, OString* extension) const;
  // Replaces the leaf name; a name that is not safe is refused and nothing changes.
  bool SetName(const OString& name);
  // The full path. hfsStyle is accepted for callers that pass it; there is one style.
  OString GetPath(bool hfsStyle = false) const;
  bool Exists() const { return fFile.Exists(); }

 private:
  VlFile fFile;
};

}  // namespace orvane::kfx
