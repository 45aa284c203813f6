// Color books: the book file format, the session's manager that reads the books of
// <data>/Color Books into objects of an in-memory database, and the books themselves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ColorBooks.h"
#include "vlhost/Strings.h"
#include "BoundedReader.h"
#include "vlhost/HostImplementation.h"

namespace fs = std::filesystem;

namespace vlhost {
namespace {

// Reads and writes a little-endian binary format for color books, and serves the books found in
// the data folder as objects of an in-memory database. Parse checks counts, models and color
// values as it reads, so a book is taken whole or refused with a reason. ColorBookManager loads
// the folder on first use and keeps each book's content beside the UID of its database object. A
// ColorBook object holds no content itself: it asks the session's manager for the content under
// its own UID, and answers as an empty book when there is none.
constexpr char kMagic[4] = {'V', 'L', 'C', 'B'};
// The smallest entry: two string counts, a one-byte name, model, space and alternate
// bytes. Counts are never trusted beyond what that many bytes could hold.
constexpr size_t kSmallestEntry = 2 + 1 + 2 + 1 + 1 + 1;
// A color book file larger than this is no color book.
constexpr std::uintmax_t kLargestFile = 16u << 20;

class Reader : public BoundedReader {
 public:
  using BoundedReader::BoundedReader;

  // A color is one space byte and then as many reals as StoredValueCount gives for that space; no
  // count is stored. For an alternate color, space 0 means there is none and no values follow. The
  // main color gets no such exception.
  bool Color(ColorBookColor& out, bool alternate, const std::string& entry) {
    uint8_t space = 0;
    if (!U8(space, "a color space")) return false;
    out.space = space;
    if (alternate && space == 0) return true;
    const size_t n = StoredValueCount(space);
    if (n == 0) return Fail("entry “" + entry + "” has an unknown color space " + std::to_string(space));
    out.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (!Real(out.values[i], "a color value")) return false;
      if (!StoredValueInRange(out.space, i, out.values[i]))
        return Fail("entry “" + entry + "” has a color value out of its range");
    }
    return true;
  }

};

// The flag read carries the first failure through all steps: once it is false, the && chains skip
// further reads, the entry loop ends and why gets the reader's reason. On failure book may be
// partly filled, so callers parse into a local one.
bool Parse(std::span<const uint8_t> bytes, ColorBookContent& book, std::string& why) {
  Reader in(bytes);
  char magic[4] = {};
  if (!in.Bytes(magic, 4, "its mark") || std::memcmp(magic, kMagic, 4) != 0) {
    why = "it is not a color book";
    return false;
  }
  uint16_t version = 0;
  uint32_t count = 0;
  bool read = in.U16(version, "its version");
  // Fail only records the reason here; the next statement tests the version again to turn read
  // false.
  if (read && version != kColorBookVersion) in.Fail("its version " + std::to_string(version) + " is not known");
  read = read && version == kColorBookVersion && in.String(book.name, "the book's name") &&
         in.U32(book.kind, "the book's kind") && in.U32(count, "the entry count");
  // Dividing keeps the test free of overflow. With 80 bytes left and at least 8 per entry, a count
  // of 10 passes and 11 is refused before the loop starts.
  if (read && count > in.Remaining() / kSmallestEntry)
    read = in.Fail("it names " + std::to_string(count) + " entries, more than its bytes hold");
  for (uint32_t i = 0; read && i < count; ++i) {
    ColorBookEntry entry;
    uint8_t model = 0;
    read = in.String(entry.firstName, "an entry's name") && in.String(entry.otherName, "an entry's other name");
    if (read && entry.firstName.empty()) read = in.Fail("entry " + std::to_string(i + 1) + " has no name");
    read = read && in.U8(model, "an entry's color model");
    if (read && model > 1) read = in.Fail("entry “" + entry.firstName + "” has an unknown color model");
    // Set even after a failed read, but an entry is kept only while read is true.
    entry.model = model;
    read = read && in.Color(entry.color, false, entry.firstName) && in.Color(entry.alternate, true, entry.firstName);
    if (read) book.entries.push_back(std::move(entry));
  }
  // Leftover bytes mean that count and content disagree, so the whole book is refused.
  if (read && in.Remaining() != 0) read = in.Fail("bytes follow its last entry");
  if (!read) why = in.Why();
  return read;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutString(std::vector<uint8_t>& out, const std::string& s) {
  // The length takes two bytes, so a longer string is cut to 65535 bytes, which keeps the stored
  // length and the bytes after it in step.
  const size_t n = std::min<size_t>(s.size(), 0xffff);
  PutU16(out, static_cast<uint16_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
// No value count is written, since the reader derives it from the space byte. The values must
// therefore number exactly what StoredValueCount gives, or none for an alternate color of space 0.
void PutColor(std::vector<uint8_t>& out, const ColorBookColor& color) {
  out.push_back(static_cast<uint8_t>(color.space));
  for (double v : color.values) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    PutU32(out, static_cast<uint32_t>(bits));
    PutU32(out, static_cast<uint32_t>(bits >> 32));
  }
}

// Sets the global error as well as returning it, so a caller that means to carry on, as Load does,
// has to preserve the global state around the call.
ErrorCode Damaged(const std::string& what, const std::string& why, std::string* outWhy) {
  const std::string text = what + " is damaged: " + why;
  if (outWhy) *outWhy = text;
  RvString message(text, RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(kColorBookDamagedError, &message);
  return kColorBookDamagedError;
}

}  // namespace

ErrorCode ReadColorBook(std::span<const uint8_t> bytes, ColorBookContent* out, std::string* why) {
  // Parsing into a local book means that out gets a complete book or an empty one, not the entries
  // read before a failure.
  ColorBookContent book;
  std::string reason;
  if (!Parse(bytes, book, reason)) {
    if (out) *out = ColorBookContent{};
    return Damaged("the color book", reason, why);
  }
  if (out) *out = std::move(book);
  return kSuccess;
}

ErrorCode ReadColorBookFile(const fs::path& file, ColorBookContent* out, std::string* why) {
  const std::string what = "the color book “" + file.filename().string() + "”";
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return Damaged(what, "it cannot be read", why);
  // Checked before the buffer is allocated. The limit is 16 * 1048576 = 16777216 bytes, and a file
  // of exactly that size still passes.
  if (size > kLargestFile) return Damaged(what, "it is too large for a color book", why);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A stream that did not open fails here too, as does a file that has become shorter since its
  // size was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return Damaged(what, "it cannot be read", why);
  ColorBookContent book;
  std::string reason;
  if (!Parse(bytes, book, reason)) {
    if (out) *out = ColorBookContent{};
    return Damaged(what, reason, why);
  }
  if (out) *out = std::move(book);
  return kSuccess;
}

// Writes the fields in the order Parse reads them, so the two must change together. The content
// has to keep Parse's rules, such as a first name in each entry, to be readable again.
std::vector<uint8_t> WriteColorBook(const ColorBookContent& book) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  PutU16(out, kColorBookVersion);
  PutString(out, book.name);
  PutU32(out, book.kind);
  PutU32(out, static_cast<uint32_t>(book.entries.size()));
  for (const ColorBookEntry& entry : book.entries) {
    PutString(out, entry.firstName);
    PutString(out, entry.otherName);
    out.push_back(static_cast<uint8_t>(entry.model));
    PutColor(out, entry.color);
    PutColor(out, entry.alternate);
  }
  return out;
}

}  // namespace vlhost

namespace {

constexpr ImplementationID kColorBookManagerImpl{0xf2e00};
constexpr ImplementationID kColorBookImpl{0xf2e01};
constexpr ClassID kColorBookBoss{0xf9f00};

RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// Lower case, white space runs as one space, none at either end.
std::u16string Loose(const RvString& name) {
  RvString lowered(name);
  lowered.ToLower();
  std::u16string out;
  // A space stays pending until another character follows, so trailing white space is dropped;
  // leading white space finds out empty and sets nothing. "  Warm   Red " gives "warm red".
  bool space = false;
  for (char16_t c : lowered.GetUTF16()) {
    if (RvString::IsWhiteSpace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(u' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

// first and other run parallel to content.entries, so one index serves all three. An entry without
// another name has an empty string in other.
struct LoadedBook {
  UID uid = kInvalidUID;
  vlhost::ColorBookContent content;
  std::vector<RvString> first, other;  // the name forms as strings
};

class ColorBookManager : public CRvUnknown<IColorBookManager> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ColorBookManager() override { Drop(); }

  // Searches the books of the given kind in file order, and the entries of each in stored order.
  // The out parameters may be null and are written only when a match is returned.
  bool16 FindColorBookEntry(const RvString& name, UIDRef* outBook, int32* outEntry, int32 occurrence,
                            bool16* outOtherForm, uint32 kind, int32 mode) override {
    Load();
    int32 wanted = std::max(occurrence, 1);
    const std::u16string loose = mode == kLooseMatch ? Loose(name) : std::u16string();
    auto matches = [&](const RvString& form) {
      // An entry without another name has an empty form, which must not match an empty search
      // name.
      if (form.IsEmpty()) return false;
      return mode == kLooseMatch ? Loose(form) == loose : form == name;
    };
    for (const LoadedBook& book : fBooks) {
      if (book.content.kind != kind) continue;
      for (size_t i = 0; i < book.first.size(); ++i) {
        const bool first = matches(book.first[i]);
        // An entry counts once even if both its names match, and the first name then decides
        // outOtherForm.
        if (!first && !matches(book.other[i])) continue;
        // With occurrence 2, the first match brings wanted to 1 and is passed over, the second
        // brings it to 0 and is returned. The count runs on from book to book.
        if (--wanted > 0) continue;
        if (outBook) *outBook = UIDRef(fDataBase, book.uid);
        if (outEntry) *outEntry = static_cast<int32>(i);
        if (outOtherForm) *outOtherForm = first ? kFalse : kTrue;
        return kTrue;
      }
    }
    return kFalse;
  }

  int32 CountColorBooks() override {
    Load();
    return static_cast<int32>(fBooks.size());
  }

  UIDRef GetNthColorBook(int32 index) override {
    Load();
    if (index < 0 || index >= CountColorBooks()) return UIDRef::gNull;
    return UIDRef(fDataBase, fBooks[static_cast<size_t>(index)].uid);
  }

  // UIDRefs given out earlier name the deleted database afterwards, so callers have to fetch them
  // again.
  void ReloadColorBooks() override {
    Drop();
    Load();
  }

  // The result points into fBooks and is good only until the next reload.
  const LoadedBook* BookAt(UID uid) const {
    for (const LoadedBook& book : fBooks)
      if (book.uid == uid) return &book;
    return nullptr;
  }
  const std::vector<vlhost::ColorBookProblem>& Problems() {
    Load();
    return fProblems;
  }

 private:
  void Drop() {
    fBooks.clear();
    fProblems.clear();
    if (fDataBase) DBUtils::DeleteDataBase(fDataBase);
    fDataBase = nullptr;
    fLoaded = false;
  }

  // On first use; what a damaged book reports stays the manager's, so that a lookup
  // never fails for a book it does not use.
  void Load() {
    if (fLoaded) return;
    // Set before the work, so a missing folder or a failed database is not tried again on each
    // call; Drop clears it.
    fLoaded = true;
    GlobalErrorStatePreserver preserved;
    const fs::path folder = FileUtils::GetDataFolder().GetPath() / "Color Books";
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".vlcb") files.push_back(it->path());
    // Directory order is unspecified; sorting keeps book indexes and occurrence numbers the same
    // between loads of the same files.
    std::sort(files.begin(), files.end());
    if (files.empty()) return;
    fDataBase = DBUtils::CreateDataBase(1, kFalse);
    // A database that could not be started is deleted at once, so fDataBase is either ready or
    // null from here on.
    if (fDataBase && fDataBase->CreateNew(0) != kSuccess) {
      DBUtils::DeleteDataBase(fDataBase);
      fDataBase = nullptr;
    }
    if (!fDataBase) return;
    for (const fs::path& file : files) {
      LoadedBook book;
      std::string why;
      if (vlhost::ReadColorBookFile(file, &book.content, &why) != kSuccess) {
        fProblems.push_back({file, why});
        continue;
      }
      book.uid = fDataBase->NewUID(kColorBookBoss);
      if (!book.uid.IsValid()) continue;
      for (const vlhost::ColorBookEntry& entry : book.content.entries) {
        book.first.push_back(Plain(entry.firstName));
        book.other.push_back(entry.otherName.empty() ? RvString() : Plain(entry.otherName));
      }
      fBooks.push_back(std::move(book));
    }
  }

  IDataBase* fDataBase = nullptr;
  std::vector<LoadedBook> fBooks;
  std::vector<vlhost::ColorBookProblem> fProblems;
  bool fLoaded = false;
};
VL_HOST_IMPLEMENTATION(ColorBookManager, kColorBookManagerImpl);

// The result is borrowed: the InterfacePtr gives up its reference on return, so callers do not
// release it.
ColorBookManager* SessionManager() {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IColorBookManager> manager(session, kColorBookManagerIID);
  // The session's 0x7c19 is always this class.
  return static_cast<ColorBookManager*>(manager.get());
}

class ColorBook : public CRvUnknown<IColorBook> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 CountEntryNameForms(int32 entry) override {
    const vlhost::ColorBookEntry* e = Entry(entry);
    return !e ? 0 : e->otherName.empty() ? 1 : 2;
  }

  bool16 GetEntryName(int32 entry, RvString* outName, bool16 notTranslatable, bool16 otherForm) override {
    const vlhost::ColorBookEntry* e = Entry(entry);
    if (!e || !outName) return kFalse;
    // Asking for the other form of an entry that has none gives the first name, not a failure.
    const std::string& text = otherForm && !e->otherName.empty() ? e->otherName : e->firstName;
    outName->SetCString(text, notTranslatable ? RvString::kNoTranslate : RvString::kDontTranslateDuringCall);
    return kTrue;
  }

  IRenderingObject* QueryEntryRenderingObject(int32 entry) override {
    const vlhost::ColorBookEntry* e = Entry(entry);
    if (!e) return nullptr;
    auto* object = static_cast<IRenderingObject*>(CreateObject(kColorBoss, kRenderingObjectIID));
    if (!object) return nullptr;
    object->SetSwatchName(Plain(e->firstName));
    object->SetVisibility(kTrue);
    Set(object, kColorDataIID, e->color);
    // Space 0 means that the entry has no alternate, so the new object's alternate color data is
    // left untouched.
    if (e->alternate.space != 0) Set(object, kAltColorDataIID, e->alternate);
    if (InterfacePtr<IInkData> ink(object, kInkDataIID); ink) ink->SetColorModel(e->model);
    return object;
  }

  ErrorCode EntryRequest(int32 entry, uint32, uint32, int32) override {
    if (!Entry(entry)) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kFailure;
    }
    ++fRequests;
    return kSuccess;
  }

  RvString GetBookName() override {
    const vlhost::ColorBookContent* book = Content();
    return book ? Plain(book->name) : RvString();
  }
  uint32 GetBookKind() override {
    const vlhost::ColorBookContent* book = Content();
    return book ? book->kind : 0;
  }
  int32 CountEntries() override {
    const vlhost::ColorBookContent* book = Content();
    return book ? static_cast<int32>(book->entries.size()) : 0;
  }
  int32 CountEntryRequests() override { return fRequests; }

 private:
  // Looked up on each call and not kept, because a reload replaces the contents.
  const vlhost::ColorBookContent* Content() {
    ColorBookManager* manager = SessionManager();
    const LoadedBook* book = manager ? manager->BookAt(::GetUID(this)) : nullptr;
    return book ? &book->content : nullptr;
  }
  const vlhost::ColorBookEntry* Entry(int32 entry) {
    const vlhost::ColorBookContent* book = Content();
    if (!book || entry < 0 || static_cast<size_t>(entry) >= book->entries.size()) return nullptr;
    return &book->entries[static_cast<size_t>(entry)];
  }
  static void Set(IRvUnknown* object, RvIID iid, const vlhost::ColorBookColor& color) {
    InterfacePtr<IColorData> data(object, iid);
    if (!data) return;
    Q7Vector<RvReal> values(color.values.begin(), color.values.end());
    data->SetColorData(color.space, values);
  }

  int32 fRequests = 0;
};
VL_HOST_IMPLEMENTATION(ColorBook, kColorBookImpl);

}  // namespace

namespace vlhost {
// Loads the books first if needed, and returns a copy that a later reload does not change.
std::vector<ColorBookProblem> SkippedColorBooks() {
  ColorBookManager* manager = SessionManager();
  return manager ? manager->Problems() : std::vector<ColorBookProblem>{};
}
}  // namespace vlhost
