// The document log: entries and their stamps, the cap and its removal rules, the report
// text, the stored form and its older forms, and the application version string.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/DataWriter.h"
#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/DocumentLogConverters.h"
#include "documents/IDocumentLog.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/PlugInList.h"
#include "vlhost/Services.h"
#include "vlhost/Strings.h"
#include "vltest/TestHost.h"

namespace {

using storedtest::Bytes;

// Passed along with the log to ReadStored and WriteStored in the tests of the stored form.
constexpr ImplementationID kDocumentLogImpl{0x1d8};

// Old and current log data in the host's byte layout.
class LogBytes : public quiretest::DataWriterBase<LogBytes> {
 public:
  // One entry of the current form.
  LogBytes& Entry(int16 kind, int16 platform, int16 major, int16 minor, int16 fs, const std::string& version,
                  int16 build, int64 time) {
    // The order of the calls is the stored layout: five 16-bit values, the version text, a 16-bit
    // build and the time. Changing it here changes the expected bytes of each test that uses it.
    return I16(kind).I16(platform).I16(major).I16(minor).I16(fs).Text(version).I16(build).Time(time);
  }
};

// Drops bytes from the end to imitate a file that stops early. A drop as large as the data or
// larger gives an empty result, and the by-value parameter leaves the caller's bytes whole.
Bytes Cut(Bytes bytes, size_t drop) {
  bytes.resize(bytes.size() > drop ? bytes.size() - drop : 0);
  return bytes;
}

// What a conversion leaves behind: its return value, the error on the output stream and the bytes
// written. The damage tests need the first two together, as a failed converter has to report
// through both.
struct Converted {
  bool16 ok = kFalse;
  int32 outError = kStreamOK;
  Bytes bytes;
};

// Runs one converter from memory to memory. Being a template, it takes plain functions as well as
// lambdas that bind a feature set.
template <class Converter>
Converted Convert(const Bytes& in, Converter convert) {
  Converted result;
  MemXferBytes buffer;
  InterfacePtr<IRvStream> input(StreamUtil::CreateMemoryStreamRead(in.data(), static_cast<int64>(in.size())));
  {
    // The inner scope ends the output stream before the buffer is read.
    InterfacePtr<IRvStream> output(StreamUtil::CreateMemoryStreamWrite(&buffer));
    result.ok = convert(input.get(), output.get());
    // Read before the flush, so it is the state the converter itself left on the stream.
    result.outError = output->GetError();
    output->Flush();
  }
  result.bytes = buffer.GetData();
  return result;
}

// 14:07:09 UTC on 5 March 2024, in microseconds. Adding 3600000000 is one hour, which the report
// shows as 15:07:09.
const int64 kMoment = vlhost::MicrosecondsFromUTC(2024, 3, 5, 14, 7, 9);

// Each test takes a log from a new registered document, with clock, time offset and application
// version fixed so that stamps can be compared exactly. Entries come in either through AddEvent,
// which stamps them, or through ReadStored, which takes stamps from bytes. The results are read
// back as records, report text or stored bytes.
class DocumentLogTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // With no offset, local time equals UTC and the dates in the report do not depend on the
    // machine.
    vlhost::SetLocalTimeOffset(0);
    vlhost::SetClock(kMoment);
    // The version string is worked out once and kept, so an older one has to go before a log
    // stamps its first entry with 21.0.4.
    ResetAppVersionString();
    // The components answer the version the new entries carry.
    vlhost::SetComponentVersion(PluginID(0x101), 21, 0, "21.0.4");
  }
  void TearDown() override {
    // Drops the string made from this fixture's component version, so a later test does not
    // inherit it.
    ResetAppVersionString();
    DocumentFixture::TearDown();
  }

  // The document stays with the list until TearDown, which runs after the test body has let go of
  // the returned pointer.
  InterfacePtr<IDocumentLog> NewLog() {
    IDocument* doc = NewDocument();
    return InterfacePtr<IDocumentLog>(doc, UseDefaultIID());
  }

  // The line ending is 1 for line feeds and 0 for carriage returns, as the two report tests show.
  static std::string Report(const IDocumentLog* log, int32 lineEnding) {
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      log->WriteLogReport(out.get(), lineEnding);
      out->Flush();
    }
    const Bytes& bytes = buffer.GetData();
    return std::string(bytes.begin(), bytes.end());
  }

  // Lists the kinds from the oldest entry to the newest. The loop ends when GetNthEvent returns
  // false, so it relies on that result for an index past the end.
  static std::vector<int32> Kinds(const IDocumentLog* log) {
    std::vector<int32> kinds;
    EventRecord entry;
    for (int32 i = 0; log->GetNthEvent(i, entry); ++i) kinds.push_back(entry.kind);
    return kinds;
  }

  // Adds runs of a kind and its count in the order given: {{7, 1}, {4, 1}, {13, 254}} makes 256
  // entries with the kind-7 one oldest. The order matters, because removal starts from the old
  // end.
  static void Fill(IDocumentLog* log, std::initializer_list<std::pair<int32, int32>> runs) {
    for (auto [kind, count] : runs)
      for (int32 i = 0; i < count; ++i) log->AddEvent(kind);
  }
};

// Indexed by kind. Spelling and spacing are compared exactly, including the two spaces before
// "repaginate", and the same texts serve as translation keys. A new kind needs its name here, or
// its slot would be a null pointer.
const char* const kNames[kDocumentLogEventKindCount] = {
    "NoEvent",
    "RecoveredFile",
    "RecoveredMiniSave",
    "Converted",
    "Open As Copy",
    "Open Missing Plug-ins",
    "Save As",
    "Created",
    "Transfered",
    "Converted from Quadrant Press",
    "Converted from Typeloom",
    "Book - sync",
    "Book -  repaginate",
    "Opened from Vellora Interchange",
    "Most recent Save",
    "Book - update cross reference",
    "Open a Clone",
};

// Builds the first part of a report, one yes or no line for each kind and then an empty line. It
// starts at 1 because the report leaves out kind 0, and it needs a flag for each kind in the
// table.
std::string SeenLines(const std::vector<bool>& seen, char end) {
  std::string text;
  for (int32 kind = 1; kind < kDocumentLogEventKindCount; ++kind)
    text += std::string(kNames[kind]) + (seen[static_cast<size_t>(kind)] ? " - yes" : " - no") + end;
  return text + end;
}

TEST_F(DocumentLogTest, EveryTextTheReportTranslatesHasAnEnglishText) {
  // The keys are the kind names plus the other pieces of a report line: the yes and no endings,
  // the template with its seven places, the platforms and the feature sets.
  std::vector<std::string> keys(std::begin(kNames), std::end(kNames));
  for (const char* key : {" - yes", " - no", "^1 on ^2 in app version ^3 FS ^4 build ^5 on ^6 at ^7", "Macintosh",
                          "Windows", "Macintosh x64", "Windows x64", "Vellora Roman", "Vellora Japanese",
                          "Vellora R2L", "Scribant Roman", "Scribant Japanese", "Scribant R2L", "Vellora Server FS"})
    keys.push_back(key);
  for (const std::string& key : keys) {
    std::u16string wanted, text;
    ASSERT_TRUE(vlhost::UTF8ToUTF16(key, wanted));
    EXPECT_TRUE(vlhost::LookUpTranslation(wanted, text)) << key;
    // The English text must be the key itself, since the report tests expect these very words.
    EXPECT_EQ(text, wanted) << key;
  }
}

TEST_F(DocumentLogTest, ANewLogIsEmptyAndNotValid) {
  InterfacePtr<IDocumentLog> log = NewLog();
  ASSERT_TRUE(log);
  // Validity is separate from being empty: adding an entry or reading stored data makes a log
  // valid, and neither has happened yet.
  EXPECT_FALSE(log->IsValid());
  EXPECT_EQ(log->CountEvents(), 0);
  for (int32 kind = 0; kind < kDocumentLogEventKindCount; ++kind) EXPECT_FALSE(log->WasEventSeen(kind));
}

TEST_F(DocumentLogTest, EveryKindIsNamedStampedAndSeen) {
  InterfacePtr<IDocumentLog> log = NewLog();
  // 0x1000a cut to its low 16 bits is 0x000a, the 10 expected as platformMajor below.
  vlhost::SetSessionVersion(0x1000a, 7);  // kept to 16 bits
  vlhost::SetFeatureSet(0x101);
  for (int32 kind = 0; kind < kDocumentLogEventKindCount; ++kind) {
    EXPECT_STREQ(log->GetEventName(kind), kNames[kind]);
    log->AddEvent(kind);
    EXPECT_TRUE(log->WasEventSeen(kind)) << kind;
    EXPECT_EQ(log->CountEventsOfKind(kind), 1) << kind;
  }
  EXPECT_TRUE(log->IsValid());
  ASSERT_EQ(log->CountEvents(), kDocumentLogEventKindCount);
  EventRecord entry;
  // Kinds were added in rising order from 0 and stay far below the cap, so index 5 holds kind 5.
  ASSERT_TRUE(log->GetNthEvent(5, entry));
  EXPECT_EQ(entry.kind, 5);
  EXPECT_EQ(entry.platform, 0);
  EXPECT_EQ(entry.platformMajor, 10);
  EXPECT_EQ(entry.platformMinor, 7);
  EXPECT_EQ(entry.featureSet, 0x101);
  EXPECT_EQ(entry.build, 333);
  EXPECT_EQ(entry.time.GetTime(), kMoment);
  EXPECT_EQ(entry.appVersion.GetUTF8String(), "21.0.4");
}

TEST_F(DocumentLogTest, KindsOutsideTheTableChangeNothingAndReadNothingOutside) {
  InterfacePtr<IDocumentLog> log = NewLog();
  // The values just outside the table on both sides, then the largest and smallest 32-bit numbers.
  for (int32 kind : {-1, 17, 0x7fffffff, static_cast<int32>(0x80000000)}) {
    log->AddEvent(kind);
    EXPECT_FALSE(log->WasEventSeen(kind)) << kind;
    EXPECT_STREQ(log->GetEventName(kind), "NoEvent") << kind;
  }
  EXPECT_EQ(log->CountEvents(), 0);
  EXPECT_FALSE(log->IsValid());
  EventRecord entry;
  // A marker value: a failed GetNthEvent must leave the caller's record as it was, so 99 has to
  // survive.
  entry.build = 99;
  for (int32 n : {-1, 0, 1, 0x7fffffff}) EXPECT_FALSE(log->GetNthEvent(n, entry)) << n;
  EXPECT_EQ(entry.build, 99);
}

TEST_F(DocumentLogTest, TheCapRemovesTheOldestRemovableEntryOnly) {
  // The fill brings the log to 256 entries and one more is then added. An expected count of 256
  // means an entry gave way, and 257 means none could be removed and the log grew past its cap.
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int32, int32>> fill;
    int32 added;
    int32 expectedCount;
    std::vector<std::pair<int32, int32>> expectedKinds;  // kind, count afterwards
    int32 expectedFirst;
  };
  // Recovered entries are kept down to three and converted ones down to fifteen. With {1, 4} and
  // {9, 252}, the fourth recovered entry is one too many, so the oldest goes and the new entry
  // keeps the total at 256. With {1, 3} there is none to spare and the total becomes 257.
  const Case cases[] = {
      {"a kind-4 entry goes, the older kind-7 entry stays", {{7, 1}, {4, 1}, {13, 254}}, 6, 256,
       {{7, 1}, {4, 0}, {6, 1}, {13, 254}}, 7},
      {"three recovered entries and never-removable ones: the log grows", {{1, 3}, {7, 253}}, 7, 257,
       {{1, 3}, {7, 254}}, 1},
      {"four recovered entries: the oldest goes", {{1, 4}, {9, 252}}, 9, 256, {{1, 3}, {9, 253}}, 1},
      {"sixteen converted entries: one goes", {{3, 16}, {10, 240}}, 10, 256, {{3, 15}, {10, 241}}, 3},
      {"fifteen converted entries: the log grows", {{3, 15}, {10, 241}}, 10, 257, {{3, 15}, {10, 242}}, 3},
      {"kinds above 13 go", {{14, 1}, {7, 255}}, 7, 256, {{14, 0}, {7, 256}}, 7},
  };
  for (const Case& c : cases) {
    InterfacePtr<IDocumentLog> log = NewLog();
    Fill(log.get(), c.fill);
    log->AddEvent(c.added);
    EXPECT_EQ(log->CountEvents(), c.expectedCount) << c.name;
    for (auto [kind, count] : c.expectedKinds) EXPECT_EQ(log->CountEventsOfKind(kind), count) << c.name << " " << kind;
    EXPECT_EQ(Kinds(log.get()).front(), c.expectedFirst) << c.name;
    // The new entry is always the newest, even when the log had to grow for it.
    EXPECT_EQ(Kinds(log.get()).back(), c.added) << c.name;
    EXPECT_TRUE(log->WasEventSeen(c.fill.begin()->first)) << c.name;  // seen flags keep removed kinds
  }
}

TEST_F(DocumentLogTest, ALowerCapTrimsUntilBelowIt) {
  InterfacePtr<IDocumentLog> log = NewLog();
  Fill(log.get(), {{4, 10}});
  // With a cap of 4, adding an entry first trims the ten old ones to three, so seven go in one
  // call and the new entry makes four.
  log->SetMaxEvents(4);
  log->AddEvent(6);
  EXPECT_EQ(Kinds(log.get()), (std::vector<int32>{4, 4, 4, 6}));
}

TEST_F(DocumentLogTest, OnlyTheNewestMostRecentSaveIsKept) {
  InterfacePtr<IDocumentLog> log = NewLog();
  log->AddEvent(14);
  log->AddEvent(7);
  vlhost::AdvanceClock(5000000);
  // The first kind-14 entry goes although the log is nowhere near its cap, which leaves kind 7 as
  // the oldest. The clock was moved so that the time tells which of the two was kept.
  log->AddEvent(14);
  EXPECT_EQ(Kinds(log.get()), (std::vector<int32>{7, 14}));
  EventRecord entry;
  ASSERT_TRUE(log->GetNthEventOfKind(14, 0, entry));
  EXPECT_EQ(entry.time.GetTime(), kMoment + 5000000);
}

TEST_F(DocumentLogTest, EntriesOfAKindAreCountedFromTheOldest) {
  InterfacePtr<IDocumentLog> log = NewLog();
  log->AddEvent(3);
  // One microsecond is enough to tell the two kind-3 entries apart by their time.
  vlhost::AdvanceClock(1);
  log->AddEvent(4);
  log->AddEvent(3);
  EventRecord entry;
  // A negative index counts as 0 here and gives the oldest entry of the kind, whereas GetNthEvent
  // refuses one.
  ASSERT_TRUE(log->GetNthEventOfKind(3, -5, entry));
  EXPECT_EQ(entry.time.GetTime(), kMoment);
  ASSERT_TRUE(log->GetNthEventOfKind(3, 1, entry));
  EXPECT_EQ(entry.time.GetTime(), kMoment + 1);
  // Marks the record again, to show that a failed search by kind does not write to it either.
  entry.build = 1;
  EXPECT_FALSE(log->GetNthEventOfKind(3, 2, entry));
  EXPECT_FALSE(log->GetNthEventOfKind(99, 0, entry));
  EXPECT_EQ(entry.build, 1);
}

TEST_F(DocumentLogTest, ReportOfAnEmptyLogWithLineFeeds) {
  InterfacePtr<IDocumentLog> log = NewLog();
  // Written out in full instead of built by SeenLines, so it also checks the names and their order
  // without kNames. An empty log ends after the blank line.
  const std::string expected =
      "RecoveredFile - no\nRecoveredMiniSave - no\nConverted - no\nOpen As Copy - no\n"
      "Open Missing Plug-ins - no\nSave As - no\nCreated - no\nTransfered - no\n"
      "Converted from Quadrant Press - no\nConverted from Typeloom - no\nBook - sync - no\n"
      "Book -  repaginate - no\nOpened from Vellora Interchange - no\nMost recent Save - no\n"
      "Book - update cross reference - no\nOpen a Clone - no\n\n";
  EXPECT_EQ(Report(log.get(), 1), expected);
}

TEST_F(DocumentLogTest, ReportLinesOfEntriesWithCarriageReturns) {
  InterfacePtr<IDocumentLog> log = NewLog();
  // The entries cover known and unknown values. A minor version of 4 prints as "04", and feature
  // set 0x777 has no name and prints as decimal 1911. Platform 9 prints as its number, kind 40 as
  // "NoEvent", and time 0 as the start of 1970. An empty version leaves two spaces in a row.
  const Bytes stored = LogBytes()
                           .I32(4)
                           .Entry(6, 0, 10, 4, 0x101, "21.0.4", 333, kMoment)
                           .Entry(3, 1, 10, 12, 0x777, "5.17", 12, kMoment + 3600000000LL)
                           .Entry(16, 3, 6, 0, 0x403, "", 1, 0)
                           .Entry(40, 9, 1, 2, 0x200, "x", -3, kMoment)
                           .I32(17)
                           .Flags({false, false, false, true, false, false, true})
                           .Flags(std::vector<bool>(10, false))
                           .Take();
  ASSERT_EQ(storedtest::ReadStored(log.get(), kDocumentLogImpl, stored), kStreamOK);
  std::vector<bool> seen(17, false);
  // The yes and no lines follow the stored flags and not the entries: the log holds a kind-16
  // entry, but its flag was stored as false, so "Open a Clone" is reported as "no".
  seen[3] = seen[6] = true;
  const std::string expected = SeenLines(seen, '\r') +
                               "Save As on Macintosh 10.04 in app version 21.0.4 FS Vellora Japanese build 333 "
                               "on 2024-03-05 at 14:07:09\r"
                               "Converted on Windows 10.12 in app version 5.17 FS 1911 build 12 on 2024-03-05 at "
                               "15:07:09\r"
                               "Open a Clone on Windows x64 6.00 in app version  FS Vellora Server FS build 1 on "
                               "1970-01-01 at 00:00:00\r"
                               "NoEvent on 9 1.02 in app version x FS Scribant Roman build -3 on 2024-03-05 at "
                               "14:07:09\r";
  EXPECT_EQ(Report(log.get(), 0), expected);
}

TEST_F(DocumentLogTest, StoredFormWritesEveryEntryAndSeventeenFlags) {
  InterfacePtr<IDocumentLog> log = NewLog();
  vlhost::SetSessionVersion(10, 4);
  log->AddEvent(7);
  log->AddEvent(2);
  // Entry count, entries from the oldest on, flag count, flags. The two flag lists make 8 + 9 =
  // 17, with kinds 2 and 7 set.
  const Bytes expected = LogBytes()
                             .I32(2)
                             .Entry(7, 0, 10, 4, 0x100, "21.0.4", 333, kMoment)
                             .Entry(2, 0, 10, 4, 0x100, "21.0.4", 333, kMoment)
                             .I32(17)
                             .Flags({false, false, true, false, false, false, false, true})
                             .Flags(std::vector<bool>(9, false))
                             .Take();
  EXPECT_EQ(storedtest::WriteStored(log.get(), kDocumentLogImpl), expected);
}

TEST_F(DocumentLogTest, FewerStoredFlagsLeaveTheOthersAndSurplusFlagsAreDropped) {
  InterfacePtr<IDocumentLog> log = NewLog();
  // Sets flag 16 before the read, beyond the fifteen flags the data carries.
  log->AddEvent(16);
  const Bytes fifteen = LogBytes().I32(0).I32(15).Flags(std::vector<bool>(15, true)).Take();
  ASSERT_EQ(storedtest::ReadStored(log.get(), kDocumentLogImpl, fifteen), kStreamOK);
  // The entries are replaced by the stored ones, here none, while flags past the stored count keep
  // their old state.
  EXPECT_EQ(log->CountEvents(), 0);
  EXPECT_TRUE(log->WasEventSeen(14));
  EXPECT_FALSE(log->WasEventSeen(15));
  EXPECT_TRUE(log->WasEventSeen(16));  // as it was before the read

  // Three flags more than the log has kinds, and then a value that is not part of the log. Neither
  // may disturb the read, and writing the log back gives 17 flags.
  const Bytes twenty = LogBytes().I32(0).I32(20).Flags(std::vector<bool>(20, true)).I32(0x1234).Take();
  InterfacePtr<IDocumentLog> other = NewLog();
  ASSERT_EQ(storedtest::ReadStored(other.get(), kDocumentLogImpl, twenty), kStreamOK);
  EXPECT_TRUE(other->IsValid());
  for (int32 kind = 0; kind < kDocumentLogEventKindCount; ++kind) EXPECT_TRUE(other->WasEventSeen(kind));
  const Bytes written = storedtest::WriteStored(other.get(), kDocumentLogImpl);
  EXPECT_EQ(written, LogBytes().I32(0).I32(17).Flags(std::vector<bool>(17, true)).Take());
}

TEST_F(DocumentLogTest, DamagedStoredDataGivesAnErrorAndAnEmptyLog) {
  // A whole one-entry log, from which the two cut cases are made.
  const Bytes good = LogBytes().I32(1).Entry(6, 0, 10, 4, 0x100, "21.0", 333, kMoment).I32(17).Flags(
                         std::vector<bool>(17, true)).Take();
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The claimed counts and lengths are far larger than the data behind them or negative, and each
  // has to end in a stream error.
  const Case cases[] = {
      {"nothing", {}},
      {"cut in the flags", Cut(good, 3)},
      {"cut in the entry", Cut(good, 40)},
      {"an entry count beyond the data", LogBytes().I32(0x10000000).Take()},
      {"a negative entry count", LogBytes().I32(-1).I32(0).Take()},
      {"a flag count beyond the data", LogBytes().I32(0).I32(0x7fffffff).Take()},
      {"a version string longer than the data", LogBytes().I32(1).I16(6).I16(0).I16(1).I16(1).I16(1).I32(
                                                     0x3fffffff).Take()},
  };
  for (const Case& c : cases) {
    InterfacePtr<IDocumentLog> log = NewLog();
    // Gives the log something to lose: after a failed read both this entry and its seen flag must
    // be gone, unlike the flags that a short but sound list leaves alone.
    log->AddEvent(4);
    EXPECT_NE(storedtest::ReadStored(log.get(), kDocumentLogImpl, c.bytes), kStreamOK) << c.name;
    EXPECT_EQ(log->CountEvents(), 0) << c.name;
    EXPECT_TRUE(log->IsValid()) << c.name << ": every read leaves the log valid";
    EXPECT_FALSE(log->WasEventSeen(4)) << c.name;
    log->AddEvent(5);  // still usable
    EXPECT_EQ(log->CountEvents(), 1) << c.name;
  }
}

TEST_F(DocumentLogTest, TheLogTravelsInASavedFile) {
  IDocument* doc = NewDocument();
  {
    // The log pointer lives in its own scope, so it is released before the document is saved and
    // closed.
    InterfacePtr<IDocumentLog> log(doc, UseDefaultIID());
    log->AddEvent(7);
    vlhost::AdvanceClock(2000000);
    log->AddEvent(14);
    log->AddEvent(16);
  }
  const std::filesystem::path path = folder / "logged.vldoc";
  // The database's own save: the document's Save As would add its own event.
  ASSERT_EQ(GetDataBase(doc)->SaveAs(VlFile(path), kFalse), kSuccess);
  // Closing first means the log checked below has been read from the file and is not the one still
  // in memory.
  List()->CloseAllDocs();

  IDocument* reopened = OpenDocument(path);
  ASSERT_NE(reopened, nullptr);
  InterfacePtr<IDocumentLog> log(reopened, UseDefaultIID());
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->IsValid());
  EXPECT_EQ(Kinds(log.get()), (std::vector<int32>{7, 14, 16}));
  EventRecord entry;
  ASSERT_TRUE(log->GetNthEvent(1, entry));
  // Index 1 is the kind-14 entry, added after the clock moved on by two seconds.
  EXPECT_EQ(entry.time.GetTime(), kMoment + 2000000);
  EXPECT_EQ(entry.appVersion.GetUTF8String(), "21.0.4");
  EXPECT_EQ(entry.build, 333);
  EXPECT_TRUE(log->WasEventSeen(16));
  EXPECT_FALSE(log->WasEventSeen(1));
}

TEST_F(DocumentLogTest, ADocumentWithoutLogDataHasAnInvalidLog) {
  IDocument* doc = NewDocument();
  const std::filesystem::path path = folder / "plain.vldoc";
  ASSERT_EQ(GetDataBase(doc)->SaveAs(VlFile(path), kFalse), kSuccess);
  List()->CloseAllDocs();
  InterfacePtr<IDocumentLog> log(OpenDocument(path), UseDefaultIID());
  ASSERT_TRUE(log);
  EXPECT_EQ(log->CountEvents(), 0);
  // No entry was ever added, so the log is still invalid after the trip through a file. A log that
  // had entries comes back valid, as in the test above.
  EXPECT_FALSE(log->IsValid());
}

// ---- Older stored forms ----

Bytes Old41Entry(int32 kind, int32 platform, int32 major, int32 minor, int64 time) {
  LogBytes b;
  // This form stores its four numbers as 32-bit values, with no version text, build or feature
  // set.
  b.I32(kind).I32(platform).I32(major).I32(minor).Time(time);
  // An entry of kind 3 has two more values. They do not appear in the converted form, but a
  // converter has to read past them or the next entry starts eight bytes too early.
  if (kind == 3) b.I32(111).I32(222);
  return b.Take();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Nine flags, with kinds 0, 2, 3, 6 and 8 set. In the oldest form no count stands before them.
const std::vector<bool> kOldFlags{true, false, true, true, false, false, true, false, true};

// A 16-bit value comes before the entry count and is absent from the converted bytes. The kind-3
// entry sits in the middle, so mishandling its extra values would spoil the entry after it.
Bytes Stored41() {
  return Concat({LogBytes().I16(77).I32(3).Take(), Old41Entry(7, 0, 4, 1, kMoment), Old41Entry(3, 1, 5, 0, 1000),
                 Old41Entry(4, 0, 5, 12, 2000), LogBytes().Flags(kOldFlags).Take()});
}

TEST_F(DocumentLogTest, TheOldestFormConvertsThroughEveryStepToTheCurrentOne) {
  const Converted to42 = Convert(Stored41(), [](IRvStream* in, IRvStream* out) {
    return ConvertDocumentLogFrom41(in, out, FeatureSetOfLegacyContent(2));
  });
  ASSERT_TRUE(to42.ok);
  // The old major and minor move behind the feature set as the application version, and the
  // platform version and build become 0. The nine flags are filled up with four false ones to the
  // 13 this form counts.
  const Bytes expected42 = LogBytes()
                               .I32(3)
                               .I16(7).I16(0).I16(0).I16(0).I16(0x101).I16(4).I16(1).I16(0).Time(kMoment)
                               .I16(3).I16(1).I16(0).I16(0).I16(0x101).I16(5).I16(0).I16(0).Time(1000)
                               .I16(4).I16(0).I16(0).I16(0).I16(0x101).I16(5).I16(12).I16(0).Time(2000)
                               .I32(13)
                               .Flags(kOldFlags)
                               .Flags({false, false, false, false})
                               .Take();
  EXPECT_EQ(to42.bytes, expected42);

  // The steps have to run in this order, as each reads the layout the one before it wrote. Each
  // also adds one flag, from 13 to 14 and then to 15.
  const Converted to516 = Convert(to42.bytes, ConvertDocumentLogFrom515);
  ASSERT_TRUE(to516.ok);
  const Converted to517 = Convert(to516.bytes, ConvertDocumentLogFrom516);
  ASSERT_TRUE(to517.ok);
  // The version numbers are now text: 4 and 1 give "4.0.1", 5 and 12 give "5.12". The flags are
  // the nine old ones and six false.
  const Bytes expected517 = LogBytes()
                                .I32(3)
                                .Entry(7, 0, 0, 0, 0x101, "4.0.1", 0, kMoment)
                                .Entry(3, 1, 0, 0, 0x101, "5.0.0", 0, 1000)
                                .Entry(4, 0, 0, 0, 0x101, "5.12", 0, 2000)
                                .I32(15)
                                .Flags(kOldFlags)
                                .Flags(std::vector<bool>(6, false))
                                .Take();
  EXPECT_EQ(to517.bytes, expected517);

  InterfacePtr<IDocumentLog> log = NewLog();
  ASSERT_EQ(storedtest::ReadStored(log.get(), kDocumentLogImpl, to517.bytes), kStreamOK);
  EXPECT_EQ(Kinds(log.get()), (std::vector<int32>{7, 3, 4}));
  EventRecord entry;
  ASSERT_TRUE(log->GetNthEvent(2, entry));
  EXPECT_EQ(entry.featureSet, 0x101);
  EXPECT_EQ(entry.appVersion.GetUTF8String(), "5.12");
  EXPECT_EQ(entry.time.GetTime(), 2000);
  EXPECT_TRUE(log->WasEventSeen(8));
  // Fifteen flags cover kinds 0 to 14, so kind 15 keeps the unset state of the new log.
  EXPECT_FALSE(log->WasEventSeen(15));
}

TEST_F(DocumentLogTest, TheOldestFormIsRomanUnlessTheLegacyPlugInWasVersionTwo) {
  // A missing version counts as Roman, 0x100, and so do the versions on either side of 2.
  EXPECT_EQ(FeatureSetOfLegacyContent(std::nullopt), 0x100);
  EXPECT_EQ(FeatureSetOfLegacyContent(1), 0x100);
  EXPECT_EQ(FeatureSetOfLegacyContent(2), 0x101);
  EXPECT_EQ(FeatureSetOfLegacyContent(3), 0x100);
  // Without a content record to ask, the converter takes Roman.
  const Converted plain = Convert(Stored41(), [](IRvStream* in, IRvStream* out) { return ConvertDocumentLogFrom41(in, out); });
  ASSERT_TRUE(plain.ok);
  const Converted roman = Convert(Stored41(), [](IRvStream* in, IRvStream* out) {
    return ConvertDocumentLogFrom41(in, out, 0x100);
  });
  EXPECT_EQ(plain.bytes, roman.bytes);
}

TEST_F(DocumentLogTest, AppVersionsBecomeAStringFrom516) {
  struct Case {
    int16 major, minor;
    const char* text;
  };
  // Minor versions up to 3 get a zero in the middle, so 5 and 3 become "5.0.3", while 5 and above
  // follow the major directly, as in "5.5" and "6.17". A negative minor takes the first way.
  const Case cases[] = {{4, 0, "4.0.0"}, {5, 3, "5.0.3"}, {5, 5, "5.5"}, {6, 17, "6.17"}, {5, -1, "5.0.-1"}};
  for (const Case& c : cases) {
    // The fields hold different numbers where they can, so a converter that swapped two of them
    // would give other bytes.
    const Bytes in = LogBytes().I32(1).I16(1).I16(2).I16(3).I16(4).I16(5).I16(c.major).I16(c.minor).I16(8).Time(
                         9).I32(14).Flags(std::vector<bool>(14, true)).Take();
    const Converted out = Convert(in, ConvertDocumentLogFrom516);
    ASSERT_TRUE(out.ok) << c.text;
    const Bytes expected = LogBytes()
                               .I32(1)
                               .Entry(1, 2, 3, 4, 5, c.text, 8, 9)
                               .I32(15)
                               .Flags(std::vector<bool>(14, true))
                               .Flag(false)
                               .Take();
    EXPECT_EQ(out.bytes, expected) << c.text;
  }
}

TEST_F(DocumentLogTest, ConvertedFlagListsCarryExactlyTheCountTheyClaim) {
  // The count stored in the input varies, but the count written depends on the converter alone: 14
  // flags from 5.15 and 15 from 5.16.
  struct Case {
    const char* name;
    int32 stored;
    bool from515;
    int32 written;
  };
  const Case cases[] = {
      {"5.15 with its 13 flags", 13, true, 14},  {"5.15 with fewer", 5, true, 14},
      {"5.15 with more", 20, true, 14},          {"5.16 with its 14 flags", 14, false, 15},
      {"5.16 with fewer", 0, false, 15},         {"5.16 with more", 18, false, 15},
  };
  for (const Case& c : cases) {
    const Bytes in = LogBytes().I32(0).I32(c.stored).Flags(std::vector<bool>(static_cast<size_t>(c.stored), true)).Take();
    const Converted out = Convert(in, c.from515 ? ConvertDocumentLogFrom515 : ConvertDocumentLogFrom516);
    ASSERT_TRUE(out.ok) << c.name;
    std::vector<bool> flags(static_cast<size_t>(c.written), false);
    // Flags present in the input are kept, missing ones stay false and surplus ones are dropped.
    // Five stored flags from 5.15 give five true and nine false; twenty give fourteen true.
    for (int32 i = 0; i < std::min(c.stored, c.written); ++i) flags[static_cast<size_t>(i)] = true;
    EXPECT_EQ(out.bytes, LogBytes().I32(0).I32(c.written).Flags(flags).Take()) << c.name;
  }
}

TEST_F(DocumentLogTest, DamagedOldDataGivesAClearError) {
  // A sound entry with its full set of flags. The 5.16 form below differs just in having 14 flags
  // instead of 13.
  const Bytes form42 = LogBytes().I32(1).I16(7).I16(0).I16(0).I16(0).I16(0x100).I16(4).I16(1).I16(0).Time(5).I32(
                           13).Flags(std::vector<bool>(13, false)).Take();
  const Bytes form516 = LogBytes().I32(1).I16(7).I16(0).I16(0).I16(0).I16(0x100).I16(4).I16(1).I16(0).Time(5).I32(
                            14).Flags(std::vector<bool>(14, false)).Take();
  using Converter = bool16 (*)(IRvStream*, IRvStream*);
  struct Case {
    const char* name;
    Bytes bytes;
    Converter convert;
  };
  // A default argument is not part of a function's type, so the three-parameter converter needs
  // this wrapper to fit the two-parameter pointer.
  const Converter from41 = [](IRvStream* in, IRvStream* out) { return ConvertDocumentLogFrom41(in, out); };
  // The third case drops four bytes, which leaves the kind-3 entry with one of its two extra
  // values.
  const Case cases[] = {
      {"4.1: nothing", {}, from41},
      {"4.1: cut in the flags", Cut(Stored41(), 2), from41},
      {"4.1: cut in a converted entry's extra values", Cut(Concat({LogBytes().I16(0).I32(1).Take(),
                                                                    Old41Entry(3, 0, 1, 1, 1)}), 4), from41},
      {"4.1: an entry count beyond the data", LogBytes().I16(0).I32(100000).Take(), from41},
      {"5.15: cut in an entry", Cut(form42, 34), ConvertDocumentLogFrom515},
      {"5.15: a flag count beyond the data", LogBytes().I32(0).I32(1000).Take(), ConvertDocumentLogFrom515},
      {"5.15: a negative entry count", LogBytes().I32(-4).I32(0).Take(), ConvertDocumentLogFrom515},
      {"5.16: cut in the flags", Cut(form516, 1), ConvertDocumentLogFrom516},
      {"5.16: an entry count beyond the data", LogBytes().I32(0x7fffffff).Take(), ConvertDocumentLogFrom516},
  };
  for (const Case& c : cases) {
    const Converted out = Convert(c.bytes, c.convert);
    EXPECT_FALSE(out.ok) << c.name;
    // The failure must also be on the output stream, where whoever holds the stream can see it
    // without the return value.
    EXPECT_EQ(out.outError, kStreamBadData) << c.name;
  }
  // The same data uncut converts, so the failures above come from the damage and not from the
  // sample bytes.
  EXPECT_TRUE(Convert(form42, ConvertDocumentLogFrom515).ok);
  EXPECT_TRUE(Convert(form516, ConvertDocumentLogFrom516).ok);
}

// ---- The application version string ----

class AppVersionStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppVersionString();
    // Takes the versions away from the three components, so that a test's own plug-ins decide the
    // result.
    for (uint32 id : {0x101u, 0x102u, 0x103u}) vlhost::SetComponentVersion(PluginID(id), 0, 0, std::nullopt);
  }
  void TearDown() override { ResetAppVersionString(); }

  // An ASSERT in a helper leaves just the helper, so after a failed registration the test goes on
  // with the failure recorded.
  static void Fake(uint32 id, std::optional<std::string> version) {
    vlhost::FakePlugIn fake;
    fake.id = PluginID(id);
    fake.version = std::move(version);
    ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));
  }

  // As a member, the host is built before SetUp calls into it and goes away after TearDown.
  vltest::TestHost fHost;
};

TEST_F(AppVersionStringTest, TheHighestOfFourNumbersWins) {
  Fake(0x2001, "5.0.0.458");
  // The third number decides, 1 against 0, so the 458 in fourth place never counts.
  Fake(0x2002, "5.0.1");
  Fake(0x2003, "5.0.1-beta");  // equal numbers keep the earlier text
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "5.0.1");
}

TEST_F(AppVersionStringTest, ComponentsComeFirstAndForeignPlugInsAreSkipped) {
  vlhost::SetComponentVersion(PluginID(0x102), 3, 0, "3.0");
  Fake(0x40000, "2.9");
  // The highest number of the three, but from a plug-in that is skipped, so the component's 3.0
  // stays the answer.
  Fake(0x40001, "99.0");
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "3.0");
}

TEST_F(AppVersionStringTest, WithoutVersionsTheStringIsUnknown) {
  // A plug-in without a version adds no candidate, which leaves none at all.
  Fake(0x2001, std::nullopt);
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "unknown");
}

TEST_F(AppVersionStringTest, LongDigitRunsDoNotWrapAround) {
  Fake(0x2001, "1.5");
  // Twenty nines do not fit in 64 bits. The number must still rank above the 5 of "1.5", and the
  // text comes back with its digits unchanged.
  Fake(0x2002, "1.99999999999999999999");
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "1.99999999999999999999");
}

TEST_F(AppVersionStringTest, ThreadsAskingAtOnceGetOneString) {
  Fake(0x2001, "6.1.2");
  // Sized before the threads start, so the elements do not move and each thread writes to its own.
  // They are read after the joins.
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::string& out : seen) threads.emplace_back([&out] { out = GetAppVersionString().GetUTF8String(); });
  for (std::thread& t : threads) t.join();
  for (const std::string& text : seen) EXPECT_EQ(text, "6.1.2");
}

TEST_F(AppVersionStringTest, WorkedOutOnceUntilReset) {
  Fake(0x2001, "4.2");
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "4.2");
  // Higher than 4.2, but the string has already been worked out, so it goes unnoticed until the
  // reset.
  Fake(0x2002, "7.0");
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "4.2");
  ResetAppVersionString();
  EXPECT_EQ(GetAppVersionString().GetUTF8String(), "7.0");
}

}  // namespace
