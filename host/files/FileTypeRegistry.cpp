// The host's table of file types.
#include "vellora/FileTypeRegistry.h"

#include <array>
#include <cctype>
#include <string_view>

#include "vellora/MacFileUtils.h"

namespace {

// One known file type. The extension has no dot, and both texts are views that must point at
// storage as long-lived as the table, here string literals.
struct FileTypeRow {
  uint32 id;
  uint32 type;
  std::string_view extension;
  std::string_view description;
};

// The parameter takes exactly four characters and the closing zero, so a code of another length
// does not compile. Short codes are padded with a space, as in "RTF ".
constexpr uint32 Code(const char (&c)[5]) {
  return (uint32(uint8(c[0])) << 24) | (uint32(uint8(c[1])) << 16) | (uint32(uint8(c[2])) << 8) | uint32(uint8(c[3]));
}

// Every type has the host's creator code.
constexpr std::array kFileTypes{
    FileTypeRow{0x101, Code("VLDC"), "vldoc", "Vellora document"},
    FileTypeRow{0x102, Code("VLED"), "vledt", "Vellora editorial document"},
    FileTypeRow{0x10c, Code("VLLK"), "vllk", "Vellora lock file"},
    FileTypeRow{0x10e, Code("VLRD"), "vlrd", "Vellora recovery data"},
    FileTypeRow{0x122, Code("RTF "), "rtf", "Rich text"},
    FileTypeRow{0x123, Code("TEXT"), "txt", "Text"},
    FileTypeRow{0x127, Code("VLIX"), "vlx", "Vellora interchange"},
    FileTypeRow{0x12d, Code("SCIX"), "scx", "Scribant interchange"},
    FileTypeRow{0x132, Code("SCIT"), "sct", "Scribant interchange template"},
    FileTypeRow{0x13f, Code("SCML"), "scml", "Scribant markup"},
};

// The pointer leads into the constant table and stays valid; null means an unknown ID.
const FileTypeRow* Find(const FileTypeInfoID& id) {
  for (const FileTypeRow& row : kFileTypes)
    if (row.id == id.Get()) return &row;
  return nullptr;
}

// Compares byte by byte, ignoring case, so "TXT" matches "txt". The casts matter: tolower is
// undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

RvString Plain(std::string_view text) {
  RvString out;
  out.SetCString(text, RvString::kNoTranslate);
  return out;
}

}  // namespace

bool16 FileTypeRegistry::GetCurrentFileTypeInfo(const FileTypeInfoID& id, FileTypeInfo& out) {
  // Cleared first, so an unknown ID leaves an empty entry and not the caller's old values.
  out = FileTypeInfo();
  const FileTypeRow* row = Find(id);
  if (!row) return kFalse;
  out.fCreator = kHostFileCreator;
  out.fFileType = row->type;
  out.fExtension = Plain(row->extension);
  out.fDescription = RvString(row->description, RvString::kDontTranslateDuringCall);
  return kTrue;
}

// An unknown ID is not reported here: the caller gets a default-constructed entry.
FileTypeInfo FileTypeRegistry::GetCurrentFileTypeInfo(const FileTypeInfoID& id) {
  FileTypeInfo info;
  GetCurrentFileTypeInfo(id, info);
  return info;
}

// Answers 0 for an unknown ID, a value no row uses as its type.
uint32 FileTypeRegistry::GetCurrentFileType(const FileTypeInfoID& id) {
  const FileTypeRow* row = Find(id);
  return row ? row->type : 0;
}

uint32 FileTypeRegistry::GetCurrentFileCreator(const FileTypeInfoID& id) { return Find(id) ? kHostFileCreator : 0; }

RvString FileTypeRegistry::GetCurrentFileExtension(const FileTypeInfoID& id) {
  const FileTypeRow* row = Find(id);
  return row ? Plain(row->extension) : Plain("");
}

// The first matching row wins, so the type codes in the table must stay distinct.
FileTypeInfoID FileTypeRegistry::GetFileTypeInfoIDForType(uint32 fileType) {
  for (const FileTypeRow& row : kFileTypes)
    if (row.type == fileType) return FileTypeInfoID(row.id);
  return kInvalidFileTypeInfoID;
}

// The type code stored with the file outranks its name: a file called "a.txt" but marked VLDC is
// 0x101. The creator is read along with it but plays no part in the choice.
FileTypeInfoID FileTypeRegistry::GetFileTypeInfoIDForFile(const VlFile& file) {
  if (file.IsEmpty()) return kInvalidFileTypeInfoID;
  uint32 creator = 0, type = 0;
  if (orvane::kfx::MacFileUtils::GetCreatorAndType(orvane::kfx::OFile(file), creator, type)) {
    const FileTypeInfoID byType = GetFileTypeInfoIDForType(type);
    // A code that is not in the table decides nothing, and the extension is tried next.
    if (byType.IsValid()) return byType;
  }
  orvane::kfx::OString extension;
  orvane::kfx::OFile(file).GetName(nullptr, &extension);
  // OFile::GetName finds no extension in a name such as ".txt", so that file has no type by name.
  if (extension.IsEmpty()) return kInvalidFileTypeInfoID;
  for (const FileTypeRow& row : kFileTypes)
    if (SameLetters(row.extension, extension.GetUTF8())) return FileTypeInfoID(row.id);
  return kInvalidFileTypeInfoID;
}

int32 FileTypeRegistry::CountFileTypes() { return static_cast<int32>(kFileTypes.size()); }

// n is a position in table order, not an ID: 0 gives 0x101 and 9 gives 0x13f, while 10 is out of
// range.
FileTypeInfoID FileTypeRegistry::GetNthFileTypeInfoID(int32 n) {
  if (n < 0 || n >= CountFileTypes()) return kInvalidFileTypeInfoID;
  return FileTypeInfoID(kFileTypes[static_cast<std::size_t>(n)].id);
}
