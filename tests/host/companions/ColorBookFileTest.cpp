// Color-book files: what the writer writes reads back, the shipped test book reads, damaged
// files give their error through the global error code, and the session's manager leaves
// damaged books out and finds entries across the books of <data>/Color Books.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "vellora/ErrorUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ColorBooks.h"
#include "vlhost/Files.h"
#include "vltest/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The first entry fills both of its colors; the second has a non-ASCII name, an empty second
// string and a color without values, so a round trip covers those edges too. FirstValueOffset
// counts on the first entry's strings being 20 and 5 bytes long, so changing them means changing
// that sum.
vlhost::ColorBookContent SmallBook(const std::string& name) {
  vlhost::ColorBookContent book;
  book.name = name;
  book.entries = {
      {"QT Harbor Blue 101 C", "101 C", 1, {6, {1, 0.5, 0, 0.125}}, {7, {40, -5, -45}}},
      {"Ünïcode Green", "", 0, {5, {0, 1, 0.25}}, {0, {}}},
  };
  return book;
}

// Binary mode keeps the bytes as given, and an existing file is replaced. The stream closes on
// return, so a manager asked afterwards reads the whole file. The folder must already exist.
void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The offset of the first value of the first entry in SmallBook's bytes.
size_t FirstValueOffset() {
  // Mark, version, name length, the name itself and two four-byte fields: 4 + 2 + 2 + 1 + 4 + 4 =
  // 17, where the first entry starts.
  const size_t name = 4 + 2 + 2 + SmallBook("B").name.size() + 4 + 4;
  // Both strings carry a two-byte length, and the model and space take one byte each: 17 + 2 + 20
  // + 2 + 5 + 1 + 1 = 48. The space is therefore byte 47 and the model byte 46, which the damage
  // cases reach as value - 1 and value - 2.
  return name + 2 + 20 + 2 + 5 + 1 + 1;
}

// Copies the raw eight bytes, because the offset need not be aligned for a double. The caller
// makes sure that at + 8 lies within the bytes.
void PutReal(Bytes& bytes, size_t at, double v) { std::memcpy(bytes.data() + at, &v, 8); }

TEST(ColorBookFile, WrittenBooksReadBack) {
  vltest::TestHost host;
  const vlhost::ColorBookContent book = SmallBook("Round Trip");
  vlhost::ColorBookContent read;
  ASSERT_EQ(vlhost::ReadColorBook(vlhost::WriteColorBook(book), &read), kSuccess);
  EXPECT_EQ(read, book);
  // A book with no name and no entries is valid, unlike an entry without a name. The read target
  // still holds the two entries of the first read, so finding none shows that reading replaces the
  // old content.
  vlhost::ColorBookContent empty;
  empty.name = "";
  ASSERT_EQ(vlhost::ReadColorBook(vlhost::WriteColorBook(empty), &read), kSuccess);
  EXPECT_TRUE(read.entries.empty());

  const fs::path shipped = fs::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora" / "Color Books" / "Quire Test Colors.vlcb";
  ASSERT_EQ(vlhost::ReadColorBookFile(shipped, &read), kSuccess);
  EXPECT_EQ(read.name, "Quire Test Colors");
  EXPECT_EQ(read.kind, kSwatchColorBookKind);
  EXPECT_EQ(read.entries.size(), 7u);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST(ColorBookFile, DamagedBooksSayWhy) {
  vltest::TestHost host;
  const Bytes good = vlhost::WriteColorBook(SmallBook("B"));
  const size_t value = FirstValueOffset();
  struct Case {
    const char* what;
    // A std::function, because some cases capture the value offset and so do not convert to a
    // plain function pointer.
    std::function<void(Bytes&)> damage;
    const char* why;
  };
  // Offsets here hold for the one-letter book name "B". Cutting to 8 bytes keeps the name's length
  // but none of the name, and cutting to value + 3 = 51 leaves three of a value's eight bytes. The
  // huge count overwrites bytes 13 to 16.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "it is not a color book"},
      {"another mark", [](Bytes& b) { b[0] = 'X'; }, "it is not a color book"},
      {"a newer version", [](Bytes& b) { b[4] = 2; }, "its version 2 is not known"},
      {"cut in the name", [](Bytes& b) { b.resize(8); }, "it ends inside the book's name"},
      {"cut in a value", [&](Bytes& b) { b.resize(value + 3); }, "it ends inside a color value"},
      {"cut at the end", [](Bytes& b) { b.pop_back(); }, "it ends inside"},
      {"a huge count", [](Bytes& b) { std::memset(b.data() + 4 + 2 + 2 + 1 + 4, 0xff, 4); }, "more than its bytes hold"},
      {"bytes after the last entry", [](Bytes& b) { b.push_back(0); }, "bytes follow its last entry"},
      {"an unknown space", [&](Bytes& b) { b[value - 1] = 9; }, "unknown color space 9"},
      {"an unknown model", [&](Bytes& b) { b[value - 2] = 7; }, "unknown color model"},
      {"a value past its range", [&](Bytes& b) { PutReal(b, value, 1.5); }, "out of its range"},
      {"a value that is no number", [&](Bytes& b) { PutReal(b, value, std::numeric_limits<double>::quiet_NaN()); },
       "out of its range"},
      {"an infinite value", [&](Bytes& b) { PutReal(b, value, HUGE_VAL); }, "out of its range"},
      {"a name that is not UTF-8", [](Bytes& b) { b[4 + 2 + 2 + 1 + 4 + 4 + 2] = 0xff; }, "is not UTF-8 text"},
      {"an empty name", [](Bytes& b) {
         // The entry's name length is at 17 and its text at 19. The 20 bytes of text go and the
         // length becomes 0, so everything after them still parses and the missing name is the
         // sole damage. One byte holds the length because it is below 256.
         const size_t at = 4 + 2 + 2 + 1 + 4 + 4;
         const size_t length = b[at];
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + 2), b.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
         b[at] = 0;
       }, "has no name"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes);
    // The error code is global and would otherwise carry over from the case before, hiding a read
    // that sets none.
    ErrorUtils::RvClearGlobalError();
    // Filled beforehand so that the check below proves a failed read empties its output.
    vlhost::ColorBookContent read = SmallBook("kept?");
    std::string why;
    EXPECT_EQ(vlhost::ReadColorBook(bytes, &read, &why), vlhost::kColorBookDamagedError) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    EXPECT_TRUE(read.entries.empty() && read.name.empty()) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), vlhost::kColorBookDamagedError) << c.what;
  }
  ErrorUtils::RvClearGlobalError();
}

class ColorBookManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fHost.GetProfileFolder() / "data";
    fs::create_directories(data / "Color Books");
    vlhost::SetDataFolder(data);
    ErrorUtils::RvClearGlobalError();
  }
  // The data folder is set outside the fixture, so it would outlast this test. This runs before
  // fHost is destroyed.
  void TearDown() override { vlhost::SetDataFolder({}); }

  InterfacePtr<IColorBookManager> Manager() {
    return InterfacePtr<IColorBookManager>(
        static_cast<IColorBookManager*>(GetExecutionContextSession()->QueryInterface(kColorBookManagerIID)));
  }
  // The ref must have a database, as only the interface is checked; a missing one gives an empty
  // name.
  RvString Name(const UIDRef& ref) {
    InterfacePtr<IColorBook> book(static_cast<IColorBook*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kColorBookIID)));
    return book ? book->GetBookName() : RvString();
  }

  vltest::TestHost fHost;
  fs::path data;
};

TEST_F(ColorBookManagerTest, BooksInFileOrderDamagedOnesLeftOut) {
  // Written in reverse of their name order, so creation order cannot pass for file order.
  WriteFile(data / "Color Books" / "b.vlcb", vlhost::WriteColorBook(SmallBook("Second")));
  WriteFile(data / "Color Books" / "a.vlcb", vlhost::WriteColorBook(SmallBook("First")));
  Bytes damaged = vlhost::WriteColorBook(SmallBook("Damaged"));
  damaged.resize(damaged.size() / 2);
  // Sorts ahead of both good books, so index 0 shows that a skipped book takes up no index.
  WriteFile(data / "Color Books" / "0 damaged.vlcb", damaged);
  WriteFile(data / "Color Books" / "notes.txt", {'x'});
  InterfacePtr<IColorBookManager> manager = Manager();
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->CountColorBooks(), 2);
  EXPECT_EQ(Name(manager->GetNthColorBook(0)).GetUTF8String(), "First");
  EXPECT_EQ(Name(manager->GetNthColorBook(1)).GetUTF8String(), "Second");
  EXPECT_EQ(manager->GetNthColorBook(2), UIDRef::gNull);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "a lookup does not fail for a book it skipped";
  const std::vector<vlhost::ColorBookProblem> skipped = vlhost::SkippedColorBooks();
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].file.filename(), "0 damaged.vlcb");
  EXPECT_NE(skipped[0].why.find("is damaged: it ends inside"), std::string::npos) << skipped[0].why;

  // The same entry in both books: the occurrence picks the book.
  const RvString name("101 C", RvString::kNoTranslate);
  // Occurrences count from 1 and books from 0, so occurrence 2 is book 1. The search text is the
  // entry's second string, not its full name, and the flag is true for either occurrence.
  for (int32 occurrence : {1, 2}) {
    UIDRef book(nullptr, kInvalidUID);
    int32 entry = -1;
    bool16 other = kFalse;
    ASSERT_TRUE(manager->FindColorBookEntry(name, &book, &entry, occurrence, &other, kSwatchColorBookKind, 1));
    EXPECT_EQ(book, manager->GetNthColorBook(occurrence - 1));
    EXPECT_EQ(entry, 0);
    EXPECT_TRUE(other);
  }
  UIDRef none(nullptr, kInvalidUID);
  int32 entry = 5;
  EXPECT_FALSE(manager->FindColorBookEntry(name, &none, &entry, 3, nullptr, kSwatchColorBookKind, 1));
  EXPECT_EQ(entry, 5) << "outputs are left as they were";

  // A book added later is seen after a reload.
  WriteFile(data / "Color Books" / "c.vlcb", vlhost::WriteColorBook(SmallBook("Third")));
  // The file is already on disk, yet counting does not look at the folder again.
  EXPECT_EQ(manager->CountColorBooks(), 2);
  manager->ReloadColorBooks();
  EXPECT_EQ(manager->CountColorBooks(), 3);
}

TEST_F(ColorBookManagerTest, NoFolderNoBooks) {
  // SetUp made the folder, so it has to go before the manager is first asked.
  fs::remove_all(data / "Color Books");
  InterfacePtr<IColorBookManager> manager = Manager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->CountColorBooks(), 0);
  UIDRef book(nullptr, kInvalidUID);
  int32 entry = -1;
  EXPECT_FALSE(manager->FindColorBookEntry(RvString("x"), &book, &entry, 1, nullptr, kSwatchColorBookKind, 1));
  // A missing folder is an empty list, not a problem to report.
  EXPECT_TRUE(vlhost::SkippedColorBooks().empty());
}

}  // namespace
