// The swatch that stands for an ink name: a named swatch of that name, a process color
// under one of its localized names, the swatch of the ink's color-book name; made when
// there is none, from a color book or as a locked spot color.
#include <mutex>
#include <string_view>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "swatchutils/SwatchCreation.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"

namespace swatchutils {
namespace {

// One localized name as stored: its bytes and their encoding (ISO 8859-1 or Shift-JIS).
struct StoredName {
  std::string_view bytes;
  int32 encoding;
};

struct StoredRow {
  const char* key;
  std::vector<StoredName> names;
};

constexpr int32 kLatin1 = RvString::kISOLatin1Encoding;
constexpr int32 kShiftJIS = RvString::kShiftJISEncoding;

// The localized names of the four process inks, in the order they are searched. The
// katakana names are whole Shift-JIS bytes: シアン, マゼンタ, イエロー, ブラック.
const std::vector<StoredRow>& StoredRows() {
  static const std::vector<StoredRow> rows = {
      {"Cyan",
       {{"Ciano", kLatin1},
        {"Cyaan", kLatin1},
        {"Syaani", kLatin1},
        {"\x83\x56\x83\x41\x83\x93", kShiftJIS},
        {"Cian", kLatin1},
        {"Cyanbl\xe5", kLatin1}}},
      {"Magenta", {{"\x83\x7d\x83\x5b\x83\x93\x83\x5e", kShiftJIS}, {"Magentar\xf6" "d", kLatin1}}},
      {"Yellow",
       {{"Amarelo", kLatin1},
        {"Gul", kLatin1},
        {"Geel", kLatin1},
        {"Keltainen", kLatin1},
        {"Jaune", kLatin1},
        {"Gelb", kLatin1},
        {"Giallo", kLatin1},
        {"\x83\x43\x83\x47\x83\x8d\x81\x5b", kShiftJIS},
        {"Amarillo", kLatin1}}},
      {"Black",
       {{"Preto", kLatin1},
        {"Sort", kLatin1},
        {"Zwart", kLatin1},
        {"Musta", kLatin1},
        {"Noir", kLatin1},
        {"Schwarz", kLatin1},
        {"Nero", kLatin1},
        {"\x83\x75\x83\x89\x83\x62\x83\x4e", kShiftJIS},
        {"Svart", kLatin1},
        {"Negro", kLatin1}}},
  };
  return rows;
}

struct NameRow {
  RvString key;
  std::vector<RvString> names;
};

// The stored names decoded once, by whichever thread asks first.
const std::vector<NameRow>& NameTable() {
  static std::once_flag filled;
  static std::vector<NameRow> table;
  std::call_once(filled, [] {
    for (const StoredRow& stored : StoredRows()) {
      NameRow row{RvString(stored.key, RvString::kNoTranslate), {}};
      row.names.reserve(stored.names.size());
      for (const StoredName& name : stored.names) {
        RvString text;
        text.SetPlatformString(name.bytes, name.encoding);
        text.SetTranslatable(kFalse);
        row.names.push_back(text);
      }
      table.push_back(std::move(row));
    }
  });
  return table;
}

InterfacePtr<IColorBookManager> QueryColorBooks() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IColorBookManager>(
      session ? static_cast<IColorBookManager*>(session->QueryInterface(kColorBookManagerIID)) : nullptr);
}

// The process ink a name stands for when it is one of the "Process" names.
const char* ProcessInkOf(const RvString& name) {
  static const char* const kPairs[][2] = {
      {"Process Cyan", "Cyan"}, {"Process Magenta", "Magenta"}, {"Process Yellow", "Yellow"}, {"Process Black", "Black"}};
  for (const auto& pair : kPairs)
    if (name == pair[0]) return pair[1];
  return nullptr;
}

}  // namespace

UIDRef FindProcessSwatchByLocalizedName(ISwatchList* list, const RvString& name) {
  if (!list) return UIDRef::gNull;
  for (const NameRow& row : NameTable())
    for (const RvString& localized : row.names)
      if (localized == name) return list->FindSwatchByName(row.key);
  return UIDRef::gNull;
}

int32 FindSwatchForInkName(ISwatchUtils* self, ISwatchList* list, const RvString& inkName, UIDRef* out,
                           RvString* outBookName) {
  UIDRef found = UIDRef::gNull;
  int32 result = -1;
  if (out) *out = found;
  if (!list) return result;
  const int32 count = list->CountNamedSwatches();
  for (int32 i = 0; i < count; ++i) {
    const UIDRef swatch = list->GetNthNamedSwatch(i);
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
    if (!object) continue;
    InterfacePtr<IColorData> color = Open<IColorData>(swatch);
    const bool mixed = color && color->GetColorSpace() == kMixedInkColorSpace;
    if (self->IsDerivedSwatch(swatch) && !mixed) continue;
    if (RvString(object->GetSwatchUIName()) == inkName || RvString(object->GetSwatchName()) == inkName) {
      found = swatch;
      result = 1;
      break;
    }
  }
  if (result < 0) {
    found = FindProcessSwatchByLocalizedName(list, inkName);
    if (found.GetUID() != kInvalidUID) {
      if (out) *out = found;
      return 1;
    }
    found = UIDRef::gNull;
  } else if (self->GetSwatchAliasUID(found.GetDataBase(), found.GetUID()) == kInvalidUID) {
    if (out) *out = found;
    return 1;
  }
  // Nothing found, or an alias: the swatch of the ink's color-book name goes first.
  const RvString bookName = self->GetColorBookName(inkName);
  if (!bookName.IsNull() && !bookName.IsEmpty()) {
    const UIDRef byBook = list->FindSwatchByName(bookName);
    if (byBook.GetUID() != kInvalidUID) {
      found = byBook;
      result = 2;
      if (outBookName) *outBookName = bookName;
    }
  }
  if (out) *out = found;
  return result;
}

UID GetOrCreateSwatchForInkName(ISwatchUtils* self, ISwatchList* list, const RvString& inkName, int32 colorSpace,
                                const Q7Vector<RvReal>& values) {
  if (!list) return kInvalidUID;
  RvString name(inkName);
  StringUIEmbedding::ConvertEmbeddedCharacters(name);
  UIDRef found = UIDRef::gNull;
  RvString bookName;
  const int32 result = self->FindSwatchForInkName(list, name, &found, &bookName);
  if (result == 1) {
    IDataBase* db = found.GetDataBase();
    if (self->GetSwatchAliasUID(db, found.GetUID()) != kInvalidUID) return found.GetUID();
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(found);
    // Reserved and process-ink swatches stay as they are; an ordinary one is locked, and
    // a lock that fails answers no swatch.
    if (overrides && overrides->GetColorType() == kNormalColorType &&
        SetSwatchLockedCmd(list, found.GetUID(), kTrue) != kSuccess)
      return kInvalidUID;
    return found.GetUID();
  }
  if (result == 2)
    return self->UpdateOrReplaceSwatchColor(list, found, name, bookName, colorSpace, values, kSpotColorModel, kTrue, 0);
  if (const char* process = ProcessInkOf(name)) {
    const UID uid = list->FindSwatchByName(RvString(process, RvString::kNoTranslate)).GetUID();
    if (uid != kInvalidUID) return uid;
  }
  if (InterfacePtr<IColorBookManager> books = QueryColorBooks()) {
    UIDRef book(nullptr, kInvalidUID);
    int32 entry = -1;
    if (books->FindColorBookEntry(name, &book, &entry, 1, nullptr, kSwatchColorBookKind, 1))
      return self->CreateSwatchFromColorBook(list, book, entry, name, kTrue);
  }
  return CreateSpotSwatchObject(self, list, name, colorSpace, values, kSpotColorModel, kTrue);
}

}  // namespace swatchutils
