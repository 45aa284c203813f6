// The host's strings: null and empty, numbers, editing, collation, parameters,
// translation tables, string resources, platform encodings and the stream form.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "vellora/ErrorUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/RvString.h"
#include "vellora/StringUtils.h"
#include "vellora/WideString.h"
#include "vlhost/Host.h"
#include "vlhost/Strings.h"

namespace {

// Checks RvString, WideString, StringUtils and the host's string tables, mostly by running rows of
// cases through one loop, so a new case is usually one more row. Text builds strings that are
// never looked up in a table, and U8 reads results back for comparison. Strings built without
// kNoTranslate are keys, which the translation tests depend on. Loaded tables are shared by the
// whole process, so a fixture unloads them, or the end of a host does. Stream tests write through
// one MemoryStream and read its bytes back through a second one.
RvString Text(const char* utf8) { return RvString(utf8, RvString::kNoTranslate); }
std::string U8(const RvString& s) { return s.GetUTF8String(); }

// A byte buffer behind the typed transfers: little-endian, no swapping, no objects.
class MemoryStream : public IRvStream {
 public:
  // The direction is fixed for the life of the stream: a writer appends to the end of fBytes and a
  // reader walks fBytes from fPos.
  explicit MemoryStream(bool reading, std::vector<uchar> bytes = {}) : fReading(reading), fBytes(std::move(bytes)) {}
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}

  bool16 IsReading() const override { return fReading; }
  bool16 IsWriting() const override { return !fReading; }
  uchar XferByte(uchar& v) override { return Scalar(v); }
  int32 XferByte(uchar* buffer, int32 count) override {
    // Goes byte by byte through Scalar, so each byte is checked against the end of the buffer and
    // counted as a read.
    for (int32 k = 0; k < count; ++k) Scalar(buffer[k]);
    return count;
  }
  bool16 XferBool(bool16& v) override { return Scalar(v); }
  bool XferBool(bool& v) override { return Scalar(v); }
  int16 XferInt16(int16& v) override { return Scalar(v); }
  uint16 XferInt16(uint16& v) override { return Scalar(v); }
  int32 XferInt16(uint16* buffer, int32 count) override {
    for (int32 k = 0; k < count; ++k) Scalar(buffer[k]);
    return count;
  }
  int32 XferInt32(int32& v) override { return Scalar(v); }
  uint32 XferInt32(uint32& v) override { return Scalar(v); }
  int64 XferInt64(int64& v) override { return Scalar(v); }
  uint64 XferInt64(uint64& v) override { return Scalar(v); }
  double XferReal(double& v) override { return Scalar(v); }
  ClassID XferID(ClassID& v) override { return Scalar(v); }
  ImplementationID XferID(ImplementationID& v) override { return Scalar(v); }
  PluginID XferID(PluginID& v) override { return Scalar(v); }
  RvIID XferID(RvIID& v) override { return Scalar(v); }
  ServiceID XferID(ServiceID& v) override { return Scalar(v); }
  FileTypeInfoID XferID(FileTypeInfoID& v) override { return Scalar(v); }
  UserActionCategoryID XferID(UserActionCategoryID& v) override { return Scalar(v); }
  UID XferObject(UID& v) override { return Scalar(v); }
  UID XferReference(UID& v) override { return Scalar(v); }
  // The second argument is not applied, so a count comes through unchanged however large it is and
  // the code that reads it has to judge it.
  int32 XferCount(int32& count, int32) override { return Scalar(count); }
  // The offset counts from the start whatever the mode is. Clamping keeps fPos between 0 and the
  // length, which the arithmetic in GetRemaining and the copy in Scalar depend on.
  int64 Seek(int64 offset, StreamSeek) override { return fPos = std::clamp<int64>(offset, 0, fBytes.size()); }
  int64 GetPosition() const override { return fPos; }
  int64 GetLength() const override { return static_cast<int64>(fBytes.size()); }
  void SetEndOfStream() override { fBytes.resize(static_cast<std::size_t>(fPos)); }
  // A writer has nothing to read, so it reports 0.
  int64 GetRemaining() const override { return fReading ? GetLength() - fPos : 0; }
  bool16 GetSwapping() const override { return kFalse; }
  void SetSwapping(bool16) override {}
  int32 GetError() const override { return fError; }
  void SetError(int32 error) override {
    // The first error sticks: a later one is ignored, and only kStreamOK resets it. If a count is
    // cut short, kStreamTruncated stays even when the string then reports bad data.
    if (fError == kStreamOK || error == kStreamOK) fError = error;
  }
  int32 GetStreamState() const override { return fError == kStreamOK ? 0 : 2; }
  bool16 Open() override { return kTrue; }
  void Flush() override {}
  void Close() override {}
  void Comment(const char*) override {}
  IDataBase* GetDataBase() const override { return nullptr; }

  const std::vector<uchar>& Bytes() const { return fBytes; }
  int32 Reads() const { return fReads; }

 private:
  // Every typed transfer ends here. Writing appends the raw bytes of the value, and reading copies
  // the same number back and moves fPos, so T must be a type that can be copied byte by byte.
  template <class T>
  T Scalar(T& v) {
    if (!fReading) {
      const auto* p = reinterpret_cast<const uchar*>(&v);
      fBytes.insert(fBytes.end(), p, p + sizeof(T));
      return v;
    }
    // Counted before the check, so failed attempts show up in Reads as well.
    ++fReads;
    // After an error nothing more is read, even if bytes remain. A value that does not fit
    // completely is not read in part, and fPos stays where it was.
    if (fError != kStreamOK || GetRemaining() < static_cast<int64>(sizeof(T))) {
      SetError(kStreamTruncated);
      // The caller gets a zero value and never what the variable held before.
      v = T{};
      return v;
    }
    std::memcpy(&v, fBytes.data() + fPos, sizeof(T));
    fPos += sizeof(T);
    return v;
  }
  bool fReading;
  std::vector<uchar> fBytes;
  int64 fPos = 0;
  int32 fError = kStreamOK;
  int32 fReads = 0;
};

// The count is written as given, whatever the number of units, so a test can build data whose
// count is wrong. A count of 3 with two units gives 8 bytes: 4 for the count and 2 for each unit.
// The units are taken by value because XferInt16 needs a variable it may change.
std::vector<uchar> CountThenUnits(int32 count, std::vector<uint16> units) {
  MemoryStream w(false);
  w.XferInt32(count);
  for (uint16& u : units) w.XferInt16(u);
  return w.Bytes();
}

// Tables loaded by a test are dropped after it.
class StringTables : public ::testing::Test {
 protected:
  void TearDown() override { vlhost::UnloadAllStrings(); }
  // Returns void because ASSERT needs that. A failure leaves only this helper, and the calling
  // test goes on.
  void Load(const std::string& locale, const std::string& text) {
    std::vector<std::string> errors;
    ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f31), locale, text, "test", errors)) << errors.front();
  }
};

TEST(RvStringTest, NullIsNeverSetAndDiffersFromEmpty) {
  struct Case {
    const char* what;
    RvString value;
    bool null;
    bool empty;
  };
  RvString removedAll = Text("abc");
  // How the text is lost decides the result: Remove and Truncate leave an empty string, while
  // Clear goes back to null.
  removedAll.Remove(0, RvString::kToEnd);
  RvString cleared = Text("abc");
  cleared.Clear();
  RvString appendedNothing;
  // Even an empty append counts as setting the string, so null becomes empty.
  appendedNothing.Append("");
  RvString copiedNull(kNullString);
  RvString assignedNull = Text("x");
  assignedNull = kNullString;
  RvString truncated = Text("ab");
  // The argument is the number of units to cut from the end, not the length to keep. Cutting 5
  // from 2 leaves nothing.
  truncated.Truncate(5);
  const Case cases[] = {
      {"default", RvString(), true, true},
      {"kNullString", kNullString, true, true},
      {"nil literal", RvString(static_cast<const char*>(nullptr)), true, true},
      {"copy of null", copiedNull, true, true},
      {"assigned null", assignedNull, true, true},
      {"cleared", cleared, true, true},
      {"substring of null", RvString().Substring(0), true, true},
      {"empty literal", RvString(""), false, true},
      {"empty text", Text(""), false, true},
      {"everything removed", removedAll, false, true},
      {"truncated to nothing", truncated, false, true},
      {"appended nothing", appendedNothing, false, true},
      {"substring past the end", Text("ab").Substring(5), false, true},
      {"text", Text("a"), false, false},
  };
  for (const Case& c : cases) {
    // The bool16 answers are compared with 0 so that each nonzero value counts as true.
    EXPECT_EQ(c.value.IsNull() != 0, c.null) << c.what;
    EXPECT_EQ(c.value.IsEmpty() != 0, c.empty) << c.what;
    EXPECT_EQ(c.value.empty(), c.empty) << c.what;
  }
  // Null and empty hold the same text: they compare equal.
  EXPECT_TRUE(RvString() == Text(""));
}

// The value is first rounded or cut to the given decimals, and only then are trailing zeros
// dropped. At three decimals 0.4999992 becomes 0.500 and then "0.5", while at six it stays
// "0.499999".
TEST(RvStringTest, AsNumberRoundsToTheDecimalsAndDropsTrailingZeros) {
  struct Case {
    double value;
    int32 decimals;
    bool16 round;
    bool16 drop;
    const char* expected;
  };
  // Halves go away from zero in both directions, so -3.25 at one decimal gives "-3.3". Cutting
  // goes toward zero, so -0.39 gives "-0.3".
  const Case cases[] = {
      {12.0, 3, 1, 1, "12"},
      {0.4999992, 3, 1, 1, "0.5"},
      {0.4999992, 6, 1, 1, "0.499999"},
      {11.99988, 3, 1, 1, "12"},     // a remainder that carries
      {0.5, 0, 1, 1, "1"},           // halves away from zero
      {-1.5, 0, 1, 1, "-2"},
      {2.675, 2, 1, 1, "2.68"},      // 2.67499999... in binary
      {-0.0001, 3, 1, 1, "0"},       // no sign on a value that comes out as zero
      {-0.0, 2, 1, 1, "0"},
      {-3.25, 1, 1, 1, "-3.3"},
      {1.0, 4, 1, 0, "1.0000"},
      {12.5, 3, 1, 0, "12.500"},
      {0.39, 1, 0, 1, "0.3"},        // cut, not rounded
      {0.3, 1, 0, 1, "0.3"},         // 0.29999... in binary still cuts to 0.3
      {-0.39, 1, 0, 1, "-0.3"},
      {1234567.891, 2, 1, 1, "1234567.89"},
      {1e9, 3, 1, 1, "1000000000"},  // large values keep their last decimal
      {123456789.123, 3, 1, 1, "123456789.123"},
      {4e12, 3, 0, 1, "4000000000000"},
      {1e-9, 4, 1, 1, "0"},
      {7.0, -3, 1, 1, "7"},          // negative decimals count as 0
  };
  for (const Case& c : cases) {
    // Starts from another text, so a call that changed nothing would be noticed. This text is also
    // a translatable key, which makes the flag check below meaningful.
    RvString s("unknown");
    s.AsNumber(c.value, c.decimals, c.round, c.drop);
    EXPECT_EQ(U8(s), c.expected) << c.value << " at " << c.decimals;
    // A formatted number is not a key; otherwise a later Translate could replace it from a table.
    EXPECT_FALSE(s.IsTranslatable());
  }
  // A pica remainder as the two-part units compute it: 1.0416666 picas.
  RvString remainder;
  // The remainder 0.0416666 times 12 is about 0.4999992, which rounds to 0.500 at three decimals
  // and loses its zeros.
  remainder.AsNumber((1.0416666 - 1.0) * 12.0, 3, 1, 1);
  EXPECT_EQ(U8(remainder), "0.5");

  struct IntCase {
    int64 value;
    const char* expected;
  };
  const IntCase ints[] = {{0, "0"}, {-5, "-5"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const IntCase& c : ints) {
    RvString s("unknown");
    // The cast selects the integer form. INT32_MIN is among the rows because its positive
    // counterpart does not fit in 32 bits.
    s.AsNumber(static_cast<int32>(c.value));
    EXPECT_EQ(U8(s), c.expected);
  }
  RvString name = Text("Red");
  name.Append(" ");
  name.AppendNumber(2);
  // Nothing is put between appended numbers: "Red ", "2" and "0.25" join to "Red 20.25".
  name.AppendNumber(0.25, 3);
  EXPECT_EQ(U8(name), "Red 20.25");
}

TEST(RvStringTest, GetAsNumberAndGetAsDoubleSkipWhiteSpaceAndReportErrors) {
  // The chars column is where the number ends, counted from the start of the text. Leading white
  // space is included and trailing white space is not, so a tab, a space and "7x" give 3, and "7 "
  // gives 1. Without any digits it is 0.
  struct IntCase {
    const char* text;
    int32 value;
    int32 error;
    int32 chars;
  };
  // A value and an error can come together: "12.7" gives 12 with error 1. A number out of range is
  // held at the nearer limit with error 1, and all its digits still count as read.
  const IntCase ints[] = {
      {"12", 12, 0, 2},       {" 2", 2, 0, 2},         {"\t 7x", 7, 1, 3},  {"007", 7, 0, 3},
      {"-3", -3, 0, 2},       {"+4", 4, 0, 2},         {"12.7", 12, 1, 2},  {"", 0, 1, 0},
      // Only white space may follow: the text as a whole converts, or it is an error.
      {"7 ", 7, 0, 1},        {"3 4", 3, 1, 1},        {"Red 12", 0, 1, 0}, {"0 ", 0, 0, 1},
      {"abc", 0, 1, 0},       {"  -", 0, 1, 0},        {"Red12", 0, 1, 0},  {"2147483647", INT32_MAX, 0, 10},
      {"-2147483648", INT32_MIN, 0, 11}, {"99999999999", INT32_MAX, 1, 11}, {"-99999999999", INT32_MIN, 1, 12},
  };
  for (const IntCase& c : ints) {
    int32 error = -1, chars = -1;
    EXPECT_EQ(Text(c.text).GetAsNumber(&error, &chars), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(chars, c.chars) << c.text;
    EXPECT_EQ(Text(c.text).GetAsNumber(), c.value) << c.text;  // outputs not asked for
  }

  struct RealCase {
    const char* text;
    double value;
    int32 error;
    int32 chars;
  };
  // A point with digits on one side only is enough, but a point alone is no number. Because an
  // exponent is not read, "1e999" stops after its first digit and cannot overflow.
  const RealCase reals[] = {
      {"3.5", 3.5, 0, 3},   {" .5", 0.5, 0, 3},  {"-.25", -0.25, 0, 4}, {"12.", 12.0, 0, 3},
      {"7 ", 7.0, 0, 1},    {".", 0.0, 1, 0},    {"x", 0.0, 1, 0},      {"", 0.0, 1, 0},
      // Text after the number, exponents included, makes it none.
      {"1e3", 1.0, 1, 1},   {"2E-2", 2.0, 1, 1}, {"1e", 1.0, 1, 1},     {"6,5", 6.0, 1, 1},
      {"4p6", 4.0, 1, 1},   {"6xyz", 6.0, 1, 1}, {"1e999", 1.0, 1, 1},  {"0.5 0.5", 0.5, 1, 3},
  };
  for (const RealCase& c : reals) {
    int32 error = 0, chars = -1;
    double v = Text(c.text).GetAsDouble(&error, &chars);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(chars, c.chars) << c.text;
    // The value is compared only where the whole text converts; for the other rows the error and
    // the length are checked.
    if (c.error == 0) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  int32 error = 0;
  // The number at the start is still returned when other text follows, together with error 1. The
  // null pointer shows that a caller may ask for the error without the length.
  EXPECT_DOUBLE_EQ(Text("  -0.75 picas").GetAsDouble(&error, nullptr), -0.75);
  EXPECT_EQ(error, 1);
}

TEST(RvStringTest, EditingClampsPositionsAndCounts) {
  struct Case {
    const char* what;
    const char* start;
    // Each row brings its edit as a function, so one loop can run different methods with different
    // arguments on a fresh string.
    std::function<void(RvString&)> edit;
    const char* expected;
  };
  // Positions are clamped first and the count is kept: Remove(-1, 2) starts at 0 and still takes
  // two units, leaving "cdef" and not "bcdef". Negative counts change nothing. An insert position
  // beyond the end means the end, and the count of Insert limits how many units of the inserted
  // string are used.
  const Case cases[] = {
      {"remove inside", "abcdef", [](RvString& s) { s.Remove(2, 2); }, "abef"},
      {"remove to the end", "abcdef", [](RvString& s) { s.Remove(2, RvString::kToEnd); }, "ab"},
      {"remove past the end", "abcdef", [](RvString& s) { s.Remove(10, 2); }, "abcdef"},
      {"remove overlong", "abcdef", [](RvString& s) { s.Remove(4, 100); }, "abcd"},
      {"remove nothing", "abcdef", [](RvString& s) { s.Remove(0, 0); }, "abcdef"},
      {"remove negative count", "abcdef", [](RvString& s) { s.Remove(1, -3); }, "abcdef"},
      {"remove from before the start", "abcdef", [](RvString& s) { s.Remove(-1, 2); }, "cdef"},
      {"truncate one", "abc", [](RvString& s) { s.Truncate(1); }, "ab"},
      {"truncate all", "abc", [](RvString& s) { s.Truncate(3); }, ""},
      {"truncate more than all", "abc", [](RvString& s) { s.Truncate(7); }, ""},
      {"truncate none", "abc", [](RvString& s) { s.Truncate(0); }, "abc"},
      {"truncate negative", "abc", [](RvString& s) { s.Truncate(-2); }, "abc"},
      {"insert", "ac", [](RvString& s) { s.Insert(Text("b"), 1, RvString::kToEnd); }, "abc"},
      {"insert first unit", "ac", [](RvString& s) { s.Insert(Text("bxyz"), 1, 1); }, "abc"},
      {"insert past the end", "abc", [](RvString& s) { s.Insert(Text("X"), 99); }, "abcX"},
      {"insert before the start", "abc", [](RvString& s) { s.Insert(Text("X"), -5); }, "Xabc"},
      {"insert none", "abc", [](RvString& s) { s.Insert(Text("X"), 1, 0); }, "abc"},
      {"insert character", "ac", [](RvString& s) { s.InsertW(u'b', 1); }, "abc"},
      {"insert character at the end", "ab", [](RvString& s) { s.InsertW(u'-', 2); }, "ab-"},
      {"strip both", "  a b \t", [](RvString& s) { s.StripWhiteSpace(RvString::kBothWhiteSpace); }, "a b"},
      {"strip trailing", "  a b \t", [](RvString& s) { s.StripWhiteSpace(RvString::kTrailingWhiteSpace); }, "  a b"},
      {"strip leading", "  a b \t", [](RvString& s) { s.StripWhiteSpace(RvString::kLeadingWhiteSpace); }, "a b \t"},
      {"strip wide spaces", "\u3000\u00a0x\n", [](RvString& s) { s.StripWhiteSpace(0); }, "x"},
      {"strip all", " \t ", [](RvString& s) { s.StripWhiteSpace(0); }, ""},
      {"lower", "ÀBC Ç", [](RvString& s) { s.ToLower(); }, "àbc ç"},
      {"replace all", "a-b-c", [](RvString& s) { s.ReplaceAll(Text("-"), Text("--")); }, "a--b--c"},
  };
  for (const Case& c : cases) {
    RvString s = Text(c.start);
    c.edit(s);
    EXPECT_EQ(U8(s), c.expected) << c.what;
  }

  struct Sub {
    int32 pos, n;
    const char* expected;
  };
  // Substring clamps like Remove: from -3 with count 2 it starts at 0 and gives "he". From 10 with
  // count 5 only the last of the 11 units is left, "d".
  const Sub subs[] = {{6, RvString::kToEnd, "world"}, {0, 5, "hello"}, {20, 2, ""}, {-3, 2, "he"}, {3, 0, ""}, {10, 5, "d"}};
  for (const Sub& c : subs) EXPECT_EQ(U8(Text("hello world").Substring(c.pos, c.n)), c.expected) << c.pos;

  struct Find {
    const char* text;
    const char* what;
    int32 from;
    int32 expected;
  };
  // The two copies of "copy" stand at 4 and 9, so a search from 5 finds the second and one from 10
  // finds none. An empty text is found at the start position itself as long as that lies within
  // the text: 1 works in "abc", 4 does not. A negative start counts as 0.
  const Find finds[] = {{"Red copy copy", "copy", 0, 4}, {"Red copy copy", "copy", 5, 9}, {"Red copy copy", "copy", 10, -1},
                        {"abc", "", 1, 1},              {"abc", "", 4, -1},             {"abc", "c", -3, 2},
                        {"abc", "abcd", 0, -1}};
  for (const Find& c : finds) {
    EXPECT_EQ(Text(c.text).IndexOfString(Text(c.what), c.from), c.expected) << c.text << " / " << c.what;
    // Contains has to agree with IndexOfString for the same start, the empty text included.
    EXPECT_EQ(Text(c.text).Contains(Text(c.what), c.from) != 0, c.expected >= 0) << c.text << " / " << c.what;
  }
  EXPECT_EQ(Text("a b c").IndexOfWChar(u' '), 1);
  EXPECT_EQ(Text("a b c").IndexOfWChar(u' ', 2), 3);
  EXPECT_EQ(Text("a b c").IndexOfWChar(u' ', 5), -1);
  EXPECT_EQ(Text("a b c").LastIndexOfCharacter(u' '), 3);
  EXPECT_EQ(Text("abc").LastIndexOfCharacter(u' '), -1);
  // An index beyond the text gives 0 instead of a read outside the buffer.
  EXPECT_EQ(Text("x").GetWChar(3), 0);
}

TEST(RvStringTest, EqualityAndOrderAgreeOnCodeUnits) {
  // The emoji is stored as the pair D83D DE00, and D83D is lower than both E000 and FF41 although
  // its code point is higher. The null string stands last so that the sort below can leave it out.
  const RvString values[] = {
      Text(""), Text("a"), Text("A"), Text("B"), Text("b"), Text("ab"), Text("a "), Text("Black"), Text("black"),
      Text("Blue 2"), Text("Blue 10"), Text("ä"), Text("Z"), RvString(std::u16string_view(u"\U0001F600")),
      RvString(std::u16string_view(u"\uFF41")), RvString(std::u16string_view(u"\uE000")), RvString(),
  };
  for (const RvString& a : values)
    for (const RvString& b : values) {
      // Each comparison adds 0 or 1, so a sum of 1 means that exactly one relation holds. That
      // also covers null against empty, which compare equal.
      int relations = (a == b) + (a < b) + (a > b);
      EXPECT_EQ(relations, 1) << U8(a) << " vs " << U8(b);
      // The order of the plain UTF-16 strings is the reference, so operators that followed case or
      // a locale would fail here.
      EXPECT_EQ(a < b, a.GetUTF16() < b.GetUTF16()) << U8(a) << " vs " << U8(b);
      EXPECT_EQ(a > b, b < a);
      EXPECT_EQ(a.Compare(kTrue, b) == 0, a == b);
      EXPECT_EQ(a.Compare(kTrue, b) < 0, a < b);
    }
  // Code units, not code points: a surrogate pair sorts below U+E000 and U+FF41.
  EXPECT_TRUE(RvString(std::u16string_view(u"\U0001F600")) < RvString(std::u16string_view(u"\uE000")));

  // Sorting with < and halving with the same < finds every name.
  std::vector<RvString> sorted(std::begin(values), std::end(values) - 1);
  // The null string was left out of this list, since it equals the empty one already in it.
  // Sorting and searching must use the same order, or lower_bound could miss a name that is
  // present.
  std::sort(sorted.begin(), sorted.end());
  for (const RvString& v : sorted) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), v);
    // An ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(it, sorted.end());
    EXPECT_TRUE(*it == v);
  }
  EXPECT_TRUE(Text("cm") == "cm");
  // A plain literal on the right is read as UTF-8, so letters outside ASCII compare correctly.
  EXPECT_TRUE(Text("grün") == "grün");
  EXPECT_TRUE(Text("cm") != "mm");

  struct Eq {
    const char* a;
    const char* b;
    bool16 caseSensitive;
    bool equal;
  };
  // Ignoring case also covers letters outside ASCII, and it still needs equal length: "in" does
  // not match "inch".
  const Eq eqs[] = {{"Inches", "inches", 0, true}, {"Inches", "inches", 1, false}, {"ÄÖ", "äö", 0, true},
                    {"ÄÖ", "äö", 1, false},        {"in", "inch", 0, false},       {"", "", 1, true}};
  for (const Eq& c : eqs) {
    EXPECT_EQ(Text(c.a).IsEqual(Text(c.b), c.caseSensitive, kFalse) != 0, c.equal) << c.a << " " << c.b;
    EXPECT_EQ(Text(c.a).IsEqual(Text(c.b), c.caseSensitive, kTrue) != 0, c.equal) << "second flag has no effect";
  }
}

TEST(RvStringTest, ReplaceStringParametersKeepsMissingMarkers) {
  struct Case {
    const char* text;
    std::vector<RvString> params;
    const char* expected;
  };
  // Markers run from 1 to 7, so "^8" and "^0" are ordinary text. A null parameter counts as not
  // given and leaves its marker, while an empty one removes it. In "^^1" only the second caret
  // belongs to a marker, so "x" gives "^x".
  const Case cases[] = {
      {"^1 and ^2", {Text("a")}, "a and ^2"},
      {"^1 and ^2", {Text("a"), kNullString}, "a and ^2"},
      {"^2^1", {Text("x"), Text("y")}, "yx"},
      {"^1", {Text("^2"), Text("z")}, "^2"},  // one pass: a parameter's marker stays
      {"a^1b", {Text("")}, "ab"},             // an empty parameter is given
      {"^1^2^3^4^5^6^7", {Text("1"), Text("2"), Text("3"), Text("4"), Text("5"), Text("6"), Text("7")}, "1234567"},
      {"^8 ^0 ^ ^^1", {Text("x")}, "^8 ^0 ^ ^x"},
      {"^1^1", {Text("ab")}, "abab"},
      {"", {Text("x")}, ""},
  };
  for (const Case& c : cases) {
    RvString out = Text(c.text);
    std::vector<RvString> p(c.params);
    // The added strings are default ones and therefore null, so markers for parameters that a row
    // does not list stay in the text.
    p.resize(7);
    StringUtils::ReplaceStringParameters(&out, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    EXPECT_EQ(U8(out), c.expected) << c.text;
  }
  RvString twoForm = Text("^1 of ^2");
  // This form takes the string by reference, unlike the pointer form above, and may be given fewer
  // parameters.
  StringUtils::ReplaceStringParameters(twoForm, Text("one"), Text("two"));
  EXPECT_EQ(U8(twoForm), "one of two");
  StringUtils::ReplaceStringParameters(nullptr, Text("ignored"));  // a nil out is ignored

  // A translated template stays translated: the filled text is not looked up again.
  RvString translated("^1 cm", RvString::kTranslateDuringCall);
  StringUtils::ReplaceStringParameters(&translated, Text("12"));
  EXPECT_EQ(U8(translated), "12 cm");
  // No table is loaded in this test, so the lookup gave the key back and still marked it as
  // translated. The replacement has to keep that mark, or "12 cm" could later be taken for a key.
  EXPECT_TRUE(translated.HasTranslated());
  EXPECT_TRUE(translated.IsTranslatable());
}

TEST_F(StringTables, TranslationUsesLoadedTablesAndFallsBackToTheKey) {
  RvString before("Swatch", RvString::kTranslateDuringCall);
  EXPECT_EQ(U8(before), "Swatch");  // no table loaded: the identity
  EXPECT_TRUE(before.HasTranslated());

  // A raw string, so the backslashes reach the loader unchanged. A line starting with a number
  // sign is a comment, quotes keep outer spaces, an escaped equals sign belongs to the key, and
  // the escape s keeps a space at the end that would otherwise be trimmed.
  Load("en", R"(# Swatch words
Swatch = Color Swatch
" copy" = " duplicate"
^1 centimeterAbbr = ^1 cm
Quoted\=Key = "  padded text  "
Multi = line one\nline two\ttabbed \\ back\u00e9
trailing = kept\s
empty =
)");
  Load("fr", "Swatch = Nuance\n");

  struct Case {
    const char* key;
    const char* expected;
  };
  // The key "empty" has an entry, so it turns into an empty text, while "Missing key" has none and
  // stays as it is. An empty right side is a translation like others.
  const Case cases[] = {
      {"Swatch", "Color Swatch"},
      {" copy", " duplicate"},
      {"^1 centimeterAbbr", "^1 cm"},
      {"Quoted=Key", "  padded text  "},
      {"Multi", "line one\nline two\ttabbed \\ backé"},
      {"trailing", "kept "},
      {"empty", ""},
      {"Missing key", "Missing key"},
  };
  for (const Case& c : cases) {
    RvString s(c.key);  // a key, left for Translate
    EXPECT_TRUE(s.IsTranslatable());
    EXPECT_FALSE(s.HasTranslated());
    s.Translate();
    EXPECT_EQ(U8(s), c.expected) << c.key;
    EXPECT_TRUE(s.HasTranslated());
    s.Translate();  // a second Translate does nothing
    EXPECT_EQ(U8(s), c.expected) << c.key;
  }
  RvString plain("Swatch", RvString::kNoTranslate);
  plain.Translate();
  EXPECT_EQ(U8(plain), "Swatch");
  RvString markedOff("Swatch");
  // Turning the flag off makes Translate leave the text alone, although the table has an entry for
  // it.
  markedOff.SetTranslatable(kFalse);
  markedOff.Translate();
  EXPECT_EQ(U8(markedOff), "Swatch");
  RvString key;
  // SetKey replaces the content and, with this mode, looks it up in the same call.
  key.SetKey("Swatch", RvString::kTranslateDuringCall);
  EXPECT_EQ(U8(key), "Color Swatch");

  // Only the choice of locale changes here; both tables have been loaded since the start of the
  // test.
  vlhost::SetTranslationLocale("fr");
  EXPECT_EQ(U8(RvString("Swatch", RvString::kTranslateDuringCall)), "Nuance");
  EXPECT_EQ(U8(RvString(" copy", RvString::kTranslateDuringCall)), " duplicate");  // the "en" table next
  vlhost::SetTranslationLocale("de");
  // There is no "de" table, so the search goes on to "en". The "fr" table is not used although it
  // is loaded and was the last one chosen.
  EXPECT_EQ(U8(RvString("Swatch", RvString::kTranslateDuringCall)), "Color Swatch");
}

TEST_F(StringTables, BadLinesAreReportedAndGoodLinesStillTaken) {
  const char* text =
      "good = yes\n"
      "no equals sign\n"
      "\"unterminated = x\n"
      "bad = escape \\q\n"
      "= no key\n"
      "good = again\n"
      "\"k\" junk = v\n"
      "surrogate = \\ud800\n"
      "@plugin 0x101\n"
      "latin1 = \xE9t\xE9\n"
      "tail = back\\\n"
      "also = fine\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(vlhost::LoadStringTable(PluginID(0xf7f31), "en", text, "t.strings", errors));
  const char* expected[] = {"t.strings:2:", "t.strings:3:", "t.strings:4:", "t.strings:5:", "t.strings:6: duplicate",
                            "t.strings:7:", "t.strings:8:", "t.strings:9:", "t.strings:10:", "t.strings:11:"};
  // The sizes must match before the loop indexes expected by the position in errors.
  ASSERT_EQ(errors.size(), std::size(expected));
  // With 0 as the start position rfind can match only at the very beginning, so this tests for a
  // prefix.
  for (std::size_t k = 0; k < errors.size(); ++k) EXPECT_EQ(errors[k].rfind(expected[k], 0), 0u) << errors[k];
  EXPECT_EQ(U8(RvString("good", RvString::kTranslateDuringCall)), "yes");  // the first wins
  EXPECT_EQ(U8(RvString("also", RvString::kTranslateDuringCall)), "fine");

  // Emptied so that the size below counts only the errors of the next call.
  errors.clear();
  // The locale name itself is refused, so the one error concerns the whole call, although the line
  // in the table is well formed.
  EXPECT_FALSE(vlhost::LoadStringTable(PluginID(0xf7f31), "../x", "a = b\n", "bad-locale", errors));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StringTables, TablesOfEarlierPlugInsWin) {
  std::vector<std::string> errors;
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f31), "en", "Key = first\n", "a", errors));
  // Both tables are for "en" and both have Key. The one loaded first keeps its value, and Other is
  // still found in the second, so the tables are searched in turn and do not replace each other.
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f32), "en", "Key = second\nOther = second\n", "b", errors));
  EXPECT_EQ(U8(RvString("Key", RvString::kTranslateDuringCall)), "first");
  EXPECT_EQ(U8(RvString("Other", RvString::kTranslateDuringCall)), "second");
  vlhost::UnloadAllStrings();
  EXPECT_EQ(U8(RvString("Key", RvString::kTranslateDuringCall)), "Key");
}

// A plug-in linked into the test whose resource folder the host reads.
class NullPlugIn : public IPlugIn {
 public:
  // Each method reports success or does nothing, so what the test sees comes from the files in the
  // folder.
  bool16 Load(void*) override { return kTrue; }
  bool16 Unload() override { return kTrue; }
  int32 HostQueryA() override { return 0; }
  int32 HostQueryB() override { return 0; }
  void NotifyDocumentContent(IDocument*) override {}
  PluginID GetPlugInID() const override { return fID; }
  void SetPlugInID(const PluginID& id) override { fID = id; }
  void SetResourceHandle(uint32) override {}
  VlFile GetResourceFile() override { return {}; }
  void InstallImplementations(const PluginID&) override {}

 private:
  PluginID fID;
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora-strings-XXXXXX").string();
    // mkdtemp fills in the six X characters in place and returns a pointer to the same buffer. It
    // therefore needs a writable string, and fPath has to copy the result before pattern is
    // destroyed.
    fPath = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The form with an error code does not throw on file-system errors, which matters in a
    // destructor because an exception leaving it would end the program.
    std::filesystem::remove_all(fPath, ec);
  }
  void Write(const std::string& name, const std::string& text) const {
    // Names may contain a folder, such as "strings/en.strings", and the stream would not create
    // it. Nothing happens if the folder is already there.
    std::filesystem::create_directories((fPath / name).parent_path());
    // Binary mode writes the bytes as given. The temporary stream is closed at the end of the
    // statement, so the file is complete before the host reads it.
    std::ofstream(fPath / name, std::ios::binary) << text;
  }
  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

TEST(StringResourcesTest, PlugInFoldersGiveTablesAndResources) {
  TempFolder folder;
  // This ID is the one under which resources are filed unless a file names another with @plugin
  // before its entries.
  folder.Write("manifest", "id 0x16301\nname Quire\n");
  folder.Write("strings/en.strings", "Untitled = Untitled document\n");
  folder.Write("strings/ja.strings", "Untitled = \\u7121\\u984c\n");
  // The number in the file name is the resource ID, and each key is an index in hex or decimal.
  folder.Write("strings/rsrc-3300.strings", "# the plug-in's own codes\n0x16301 = Content cannot be read: ^1\n5 = five\n");
  folder.Write("strings/rsrc-10800.strings",
               "# filed under the legacy plug-in ID\n@plugin 0x101\n4 = The document ^1 could not be opened. ^2\n");
  // The locale stands between the number and the extension. Resource 10800 has this Japanese form,
  // while 10900 has none and has to fall back.
  folder.Write("strings/rsrc-10800.ja.strings", "@plugin 0x101\n4 = \\u958b\\u3051\\u307e\\u305b\\u3093 ^1\n");
  folder.Write("strings/rsrc-10900.strings", "@plugin 0x101\n3 = Record ^1 of file ^2\n9 = Record ^1\n");
  folder.Write("strings/rsrc-x.strings", "1 = a\n");
  folder.Write("strings/rsrc-12.strings", "one = a\n2 = b\n@plugin 0x5\n");
  folder.Write("strings/notes.txt", "not read");
  NullPlugIn plugIn;  // outlives the host, which unloads it
  {
    vlhost::Host host;
    std::string error;
    ASSERT_NE(host.LoadLinkedPlugIn(&plugIn, folder.Path(), error), nullptr) << error;

    struct Case {
      uint32 plugin;
      int32 resID;
      int32 index;
      const char* expected;  // nil: absent
    };
    const Case cases[] = {
        {0x16301, 3300, 0x16301, "Content cannot be read: ^1"},
        {0x16301, 3300, 5, "five"},
        {0x16301, 3300, 6, nullptr},
        {0x101, 10800, 4, "The document ^1 could not be opened. ^2"},
        {0x16301, 10800, 4, nullptr},  // filed under 0x101, not under the loading plug-in
        {0x101, 10900, 3, "Record ^1 of file ^2"},
        {0x16301, 12, 2, "b"},         // the good line of a file with bad ones
        {0x101, 3300, 5, nullptr},
    };
    for (const Case& c : cases) {
      RvString s = ErrorUtils::RvLoadErrorStringFromRsrc(PluginID(c.plugin), c.resID, c.index);
      // A row without an expected text stands for an absent one, which must be null. The continue
      // keeps U8 from comparing it with a null pointer.
      if (!c.expected) {
        EXPECT_TRUE(s.IsNull()) << c.resID << "/" << c.index;
        continue;
      }
      EXPECT_EQ(U8(s), c.expected) << c.resID << "/" << c.index;
      // A loaded text is still a key, so it can be translated through the tables afterwards.
      EXPECT_TRUE(s.IsTranslatable());
    }
    EXPECT_EQ(U8(RvString("Untitled", RvString::kTranslateDuringCall)), "Untitled document");

    vlhost::SetTranslationLocale("ja");
    EXPECT_EQ(U8(RvString("Untitled", RvString::kTranslateDuringCall)), "無題");
    EXPECT_EQ(U8(ErrorUtils::RvLoadErrorStringFromRsrc(PluginID(0x101), 10800, 4)), "開けません ^1");
    // No Japanese file exists for 10900, so the text of the plain file is used while the locale is
    // "ja".
    EXPECT_EQ(U8(ErrorUtils::RvLoadErrorStringFromRsrc(PluginID(0x101), 10900, 9)), "Record ^1");

    std::vector<std::string> errors = vlhost::GetStringLoadErrors();
    // Two errors come from the file numbered 12 and one from the file without a number; notes.txt
    // adds none. The size is asserted first because the next lines index the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("rsrc-12.strings:1: bad index"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("rsrc-12.strings:3: @plugin must come before"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("rsrc-x.strings: a string resource is named"), std::string::npos) << errors[2];
  }
  // The host's end drops what it read.
  EXPECT_TRUE(ErrorUtils::RvLoadErrorStringFromRsrc(PluginID(0x16301), 3300, 5).IsNull());
  // The locale was "ja" inside the block, so the end of the host resets it as well as dropping the
  // strings.
  EXPECT_EQ(vlhost::GetTranslationLocale(), "en");
  EXPECT_TRUE(vlhost::GetStringLoadErrors().empty());
}

TEST(RvStringTest, PlatformStringsInTheirEncodings) {
  RvString name = Text("Cyanblå");
  EXPECT_EQ(name.GetPlatformString(), "Cyanbl\xC3\xA5");
  // The last letter takes the two bytes C3 A5 in UTF-8 and the single byte E5 in ISO Latin-1.
  EXPECT_EQ(name.GetPlatformString(RvString::kISOLatin1Encoding), "Cyanbl\xE5");
  EXPECT_STREQ(name.GrabCString(), "Cyanbl\xC3\xA5");
  // The euro sign has no place in ISO Latin-1, so a question mark is written for it.
  EXPECT_EQ(Text("5 €").GetPlatformString(RvString::kISOLatin1Encoding), "5 ?");

  // Code-0 bytes read as what the user types.
  RvString latin;
  // The literal is split because a hex escape takes all hex digits that follow it, and the letter
  // d is one of them.
  latin.SetPlatformString("Magentar\xF6" "d", RvString::kISOLatin1Encoding);
  EXPECT_TRUE(latin == Text("Magentaröd"));
  EXPECT_FALSE(latin.IsTranslatable());

  // Code-1 bytes read as Shift-JIS and written back the same.
  const std::string cyan("\x83\x56\x83\x41\x3F");
  RvString jis;
  jis.SetPlatformString(cyan, RvString::kShiftJISEncoding);
  // The first two characters take two bytes each, and the question mark is really in the data. It
  // is not a replacement, so all five bytes come back the same.
  EXPECT_EQ(U8(jis), "シア?");
  EXPECT_EQ(jis.GetPlatformString(RvString::kShiftJISEncoding), cyan);
  EXPECT_EQ(Text("é").GetPlatformString(RvString::kShiftJISEncoding), "?");

  // Bytes that are not valid in their encoding become U+FFFD, never a crash.
  RvString broken;
  broken.SetPlatformString("a\xFF" "b", RvString::kUTF8Encoding);
  EXPECT_EQ(broken.GetUTF16(), u"a\uFFFDb");
  // This byte opens a two-byte character whose second byte is absent, so the result is a single
  // replacement character.
  broken.SetPlatformString("\x83", RvString::kShiftJISEncoding);
  EXPECT_EQ(broken.GetUTF16(), u"\uFFFD");

  // A lone surrogate writes as U+FFFD in UTF-8.
  RvString lone(std::u16string_view(u"x\xD800"));
  // The bytes EF BF BD are the UTF-8 form of U+FFFD.
  EXPECT_STREQ(lone.GrabCString(), "x\xEF\xBF\xBD");
  // The byte form follows every change.
  RvString grown = Text("ab");
  EXPECT_STREQ(grown.GrabCString(), "ab");
  grown.AppendW(u'c');
  EXPECT_STREQ(grown.GrabCString(), "abc");
  // A null string gives an empty C string and not a null pointer, so the result can go straight to
  // C functions.
  EXPECT_STREQ(RvString().GrabCString(), "");
}

TEST(RvStringTest, StreamFormIsACountThenUnitsAndReadsAreBounded) {
  const RvString original(std::u16string_view(u"Grün \U0001F600"));
  MemoryStream out(false);
  // ReadWrite serves both directions and may change the string, so a temporary copy of the const
  // original is written.
  RvString(original).ReadWrite(&out);
  // Four letters, a space and a surrogate pair make 7 units, so the form takes 4 + 14 = 18 bytes.
  ASSERT_EQ(out.Bytes().size(), 4u + 2u * 7u);
  EXPECT_EQ(out.Bytes()[0], 7);  // the count of UTF-16 units

  MemoryStream in(true, out.Bytes());
  // Starts with a translatable text, so the checks show that reading replaces both the content and
  // the flag.
  RvString read("stale");
  read.ReadWrite(&in);
  EXPECT_TRUE(read == original);
  EXPECT_FALSE(read.IsTranslatable());
  EXPECT_EQ(in.GetError(), kStreamOK);
  EXPECT_EQ(in.GetRemaining(), 0);

  struct Bad {
    const char* what;
    std::vector<uchar> bytes;
    int32 error;
  };
  // A count of 3 needs 6 bytes and only 4 follow. The huge count would need more bytes than an
  // int32 can express, so the check must not overflow. In the last row the count itself is
  // incomplete, and the stream reports that before the string can judge a number.
  const Bad bads[] = {
      {"count beyond the data", CountThenUnits(3, {u'a', u'b'}), kStreamBadData},
      {"huge count", CountThenUnits(0x7FFFFFFF, {u'a'}), kStreamBadData},
      {"negative count", CountThenUnits(-1, {u'a'}), kStreamBadData},
      {"count cut short", {0x02, 0x00}, kStreamTruncated},
  };
  for (const Bad& c : bads) {
    MemoryStream bad(true, c.bytes);
    RvString s("stale");
    s.ReadWrite(&bad);
    // The old text must not survive a failed read, or the caller would take it for the stored one.
    EXPECT_TRUE(s.IsNull()) << c.what;
    EXPECT_EQ(bad.GetError(), c.error) << c.what;
    EXPECT_LE(bad.Reads(), 1) << c.what << ": no unit is read after a bad count";
  }

  // Empty and null write the same count 0, which reads back as a null string.
  for (const RvString& s : {RvString(), Text("")}) {
    MemoryStream w(false);
    RvString(s).ReadWrite(&w);
    MemoryStream r(true, w.Bytes());
    RvString back("stale");
    back.ReadWrite(&r);
    EXPECT_TRUE(back.IsNull());
  }

  WideString wide(std::u16string_view(u"a\U0001F600"));
  // CharCount counts characters, so the surrogate pair is one of 2, while Length counts the 3
  // units.
  EXPECT_EQ(wide.CharCount(), 2);
  EXPECT_EQ(wide.Length(), 3);
  MemoryStream ww(false);
  wide.ReadWrite(&ww);
  MemoryStream wr(true, ww.Bytes());
  WideString wideBack;
  wideBack.ReadWrite(&wr);
  EXPECT_TRUE(wideBack == wide);
  MemoryStream wideBad(true, CountThenUnits(9, {u'a'}));
  // wideBack still holds the text from the good read, so the check below shows that a failed read
  // empties it.
  wideBack.ReadWrite(&wideBad);
  EXPECT_TRUE(wideBack.IsEmpty());
  EXPECT_EQ(wideBad.GetError(), kStreamBadData);
}

TEST(RvStringTest, RandomEditsNeverLeaveTheText) {
  // A fixed seed repeats the same edits on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  // Reaches below 0 and well past the ten starting units, so positions and counts often fall
  // outside the text.
  std::uniform_int_distribution<int32> any(-20, 40);
  RvString s = Text("0123456789");
  for (int round = 0; round < 2000; ++round) {
    switch (round % 5) {
      case 0: s.Remove(any(random), any(random)); break;
      case 1: s.Insert(Text("xyz"), any(random), any(random)); break;
      case 2: s.Truncate(any(random)); break;
      // A negative draw asks for everything to the end; otherwise another draw gives the count,
      // which may itself be negative.
      case 3: s = s.Substring(any(random), any(random) < 0 ? RvString::kToEnd : any(random)); break;
      default: s.InsertW(u'q', any(random)); break;
    }
    // Keeps the text from growing without limit: 201 units become 101.
    if (s.CharCount() > 200) s.Truncate(100);
    // An empty text is found at the very end only if the reported length and the stored text still
    // agree, so this looks for damage after every edit.
    EXPECT_EQ(s.IndexOfString(Text(""), s.CharCount()), s.CharCount());
  }
}

TEST(StringUtilsTest, EntitiesAndEmbeddedCharacters) {
  WideString name("Tom & \"Jerry\" <x>'s");
  // The ampersand is itself one of the replaced characters, so the text must be covered in one
  // pass. A second pass would escape the ampersands that the first one had just written.
  StringUtils::ConvertToUIString(name, StringUtils::kXMLPredefinedEntitiesCharsTable);
  EXPECT_EQ(name.GetUTF8String(), "Tom &amp; &quot;Jerry&quot; &lt;x&gt;&apos;s");

  struct Case {
    const char* in;
    const char* out;
  };
  // Only four hex digits between angle brackets are converted, in upper or lower case. A letter
  // that is no hex digit, the value 0000 or a missing closing bracket leaves the text as it is,
  // and with doubled brackets only the inner pair is used up.
  const Case cases[] = {{"A<00AE>B", "A®B"}, {"<00e9><00E9>", "éé"}, {"<00G0>", "<00G0>"}, {"<0000>", "<0000>"},
                        {"<00AE", "<00AE"},  {"plain", "plain"},    {"<<00AE>>", "<®>"}};
  for (const Case& c : cases) {
    RvString s = Text(c.in);
    StringUIEmbedding::ConvertEmbeddedCharacters(s);
    EXPECT_EQ(U8(s), c.out) << c.in;
  }
}

}  // namespace
