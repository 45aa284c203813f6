// The stored form of the recovery list: a round trip through the file and the list,
// damaged files, and a process killed while it writes the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "RecoveryTestSupport.h"
#include "support/QuireTestHost.h"
#include "vellora/MemXferBytes.h"

namespace {

using namespace recoverytest;

// Checks the recovery list's stored form in memory, across two runs of a host, and under a killed
// writer. Serialise and Parse carry a content through memory streams, so tests can cut or patch
// the bytes in between; a failed read must leave the caller's content as it was. The kill test
// forks a child that keeps rewriting the list file and compares what is on disk with the last
// generation the child reported. The sample has one entry with its fields filled in and one left
// mostly at its defaults, so that both forms are exercised.
RecoveryDataContent SampleContent(ClassID cls) {
  RecoveryDataContent content;
  content.applicationValueA = 21;
  content.applicationValueB = 4;
  content.runState = 2;
  content.launchCount = 5;
  content.rememberedPath = RvString("/srv/pages/Remembered.vldoc", RvString::kNoTranslate);
  content.flag = kTrue;
  RecoveryEntry entry;
  entry.kind = 2;
  entry.flag = kTrue;
  entry.docPath = RvString(u"/srv/pages/Ünïcode Brochure.vldoc");
  entry.secondPath = RvString("/srv/Recovery/0001.vlrec", RvString::kNoTranslate);
  entry.inProgress = kTrue;
  entry.failedAttempts = 3;
  entry.recoverCmdClass = cls;
  content.entries.push_back(entry);
  entry = RecoveryEntry();
  entry.kind = 1;
  entry.recoverCmdClass = cls;
  content.entries.push_back(entry);
  return content;
}

void ExpectSame(const RecoveryDataContent& a, const RecoveryDataContent& b) {
  EXPECT_EQ(a.runState, b.runState);
  EXPECT_EQ(a.launchCount, b.launchCount);
  EXPECT_EQ(a.rememberedPath, b.rememberedPath);
  EXPECT_EQ(a.flag, b.flag);
  // The sizes must agree before the loop indexes both lists; on a mismatch the ASSERT leaves this
  // helper.
  ASSERT_EQ(a.entries.size(), b.entries.size());
  for (size_t i = 0; i < a.entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.entries[i].kind, b.entries[i].kind);
    EXPECT_EQ(a.entries[i].flag, b.entries[i].flag);
    EXPECT_EQ(a.entries[i].docPath, b.entries[i].docPath);
    EXPECT_EQ(a.entries[i].secondPath, b.entries[i].secondPath);
    EXPECT_EQ(a.entries[i].inProgress, b.entries[i].inProgress);
    EXPECT_EQ(a.entries[i].failedAttempts, b.entries[i].failedAttempts);
    EXPECT_EQ(a.entries[i].recoverCmdClass, b.entries[i].recoverCmdClass);
  }
}

std::string Serialise(const RecoveryDataContent& content) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
  EXPECT_TRUE(WriteRecoveryData(stream.get(), content));
  // Closed before the length is taken, so that the bytes are complete. Writing leaves the position
  // at the end, hence the seek before the read.
  stream->Close();
  std::string out(static_cast<size_t>(bytes.GetLength()), '\0');
  bytes.Seek(0, StreamSeek::kFromStart);
  bytes.Read(out.data(), bytes.GetLength());
  return out;
}

RecoveryDataReadResult Parse(const std::string& bytes, ClassID cls, RecoveryDataContent& content) {
  // The length is passed explicitly because the data contains zero bytes. The stream reads from
  // the caller's string, which outlives it here.
  InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  return ReadRecoveryData(stream.get(), cls, content);
}

class RecoveryDataTest : public quiretest::QuireTest {};

// A plain TEST, because it makes its own two hosts one after the other on the same profile; the
// fixture would add another.
TEST(RecoveryDataRoundTrip, AListSurvivesTheEndOfTheApplication) {
  TemporaryFolder profile;
  const fs::path remembered = profile.path() / "Remembered.vldoc";
  std::ofstream(remembered) << "x";
  const fs::path saved = profile.path() / "Brochure.vldoc";
  std::string secondPath;
  {
    quiretest::QuireTestHost host({profile.path()});
    InterfacePtr<IRecoveryList> list = SessionRecoveryList();
    TestDocument document;
    ASSERT_TRUE(document.SaveAs(saved));
    TestDocument untitled;
    // Gives the untitled document a second file before it is added, since it has no saved path by
    // which its entry could find it.
    ASSERT_TRUE(untitled.WriteRecovery());
    // Copied out as text because the document ends with this block, while the comparison comes
    // after the second host has started.
    secondPath = untitled.GetDataBase()->GetSecondFile().GetPath().string();
    list->AddDocument(document.get(), kInvalidClass);
    list->AddDocument(untitled.get(), kInvalidClass);
    list->SetFlag();
    const VlFile file(remembered);
    list->SetRememberedFile(&file);
  }

  quiretest::QuireTestHost host({profile.path()});
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  EXPECT_TRUE(list->GetFlag());
  ASSERT_TRUE(list->HasRememberedFile());
  EXPECT_EQ(list->GetRememberedFile()->GetPath(), remembered);
  RecoveryList* impl = SessionRecoveryListImpl(list);
  ASSERT_EQ(impl->CountEntries(), 2);
  // Entries read from the file have no open document; they hold only the paths.
  EXPECT_EQ(impl->GetEntryDocument(0), nullptr);
  EXPECT_EQ(Text(impl->GetEntry(0).docPath), saved.string());
  EXPECT_EQ(impl->GetEntry(1).kind, IDataBase::kStorageSecondFile);
  EXPECT_EQ(Text(impl->GetEntry(1).secondPath), secondPath);
  // The document was added with kInvalidClass, and the entry comes back with the default command
  // class in its place.
  EXPECT_EQ(impl->GetEntry(1).recoverCmdClass, kRecoverDocumentCmdBoss);
}

TEST_F(RecoveryDataTest, TheStoredFormReadsBackField_by_field) {
  const RecoveryDataContent written = SampleContent(kRecoverDocumentCmdBoss);
  RecoveryDataContent read;
  const RecoveryDataReadResult result = Parse(Serialise(written), kRecoverDocumentCmdBoss, read);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.refusedEntries, 0);
  ExpectSame(written, read);
}

TEST_F(RecoveryDataTest, EveryTruncationIsAnErrorAndLeavesTheContentAlone) {
  const std::string bytes = Serialise(SampleContent(kRecoverDocumentCmdBoss));
  RecoveryDataContent untouched;
  // A marker that differs from the 5 in the sample, so a partly read content would show.
  untouched.launchCount = 99;
  // Starts with no bytes and stops one short of the full length, which would be valid. Even a cut
  // in the last entry must not let the first one through.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    RecoveryDataContent content = untouched;
    const RecoveryDataReadResult result = Parse(bytes.substr(0, length), kRecoverDocumentCmdBoss, content);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(content.launchCount, 99);
    EXPECT_TRUE(content.entries.empty());
  }
}

TEST_F(RecoveryDataTest, DamagedFieldsGiveTheirOwnError) {
  const std::string good = Serialise(SampleContent(kRecoverDocumentCmdBoss));
  // Offsets of the fields before the entries: magic, A, B, run state, launch count,
  // then the remembered path (a count of units and the units), the flag and the count.
  const size_t kRunState = 12;
  const size_t kPath = 18;
  const size_t pathUnits = SampleContent(kInvalidClass).rememberedPath.CharCount();
  // Skips the unit count, two bytes per unit and the flag. The sample path has 27 units: 18 + 4 +
  // 54 + 2 puts the entry count at 78.
  const size_t kCount = kPath + 4 + 2 * pathUnits + 2;
  auto patched = [&](size_t at, std::string with) {
    std::string bytes = good;
    // Overwrites as many bytes as it is given, so the length and the later offsets stay the same.
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    RecoveryDataStatus status;
  } const cases[] = {
      {"another magic", patched(0, "4VCR"), RecoveryDataStatus::kNotRecoveryData},
      {"an unknown run state", patched(kRunState, std::string("\x07\x00", 2)), RecoveryDataStatus::kBadRunState},
      {"a negative run state", patched(kRunState, "\xff\xff"), RecoveryDataStatus::kBadRunState},
      {"a huge entry count", patched(kCount, "\xff\xff\xff\x7f"), RecoveryDataStatus::kTooManyEntries},
      {"a negative entry count", patched(kCount, std::string("\x00\x00\x00\x80", 4)), RecoveryDataStatus::kTooManyEntries},
      {"a count one too many", patched(kCount, std::string("\x03\x00\x00\x00", 4)), RecoveryDataStatus::kDamaged},
      {"a huge path length", patched(kPath, "\xff\xff\xff\x7f"), RecoveryDataStatus::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecoveryDataContent content;
    const RecoveryDataReadResult result = Parse(c.bytes, kRecoverDocumentCmdBoss, content);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(content.entries.empty());
    EXPECT_NE(std::string(DescribeRecoveryDataStatus(result.status)).find("ignored"), std::string::npos);
  }
}

// ---- A kill while the file is written ----

// Each write flushes three times, so a write takes tens of milliseconds: the kills
// are spread over a few hundred.
constexpr int kKills = 16;
// A quarter of a second spans several writes, so the kills fall at different points of a write.
constexpr int kMaxWaitMicroseconds = 250000;
// At two bytes per unit the path alone takes about 120000 bytes, so a write stopped halfway would
// lack its end.
constexpr size_t kPadding = 60000;

// Each generation's list: a remembered path that names the generation at both ends
// and is padded in between, so that a torn file cannot pass for a whole one.
std::string PathFor(int32 generation) {
  // Generation 27 gives /g27/, then 60000 times b because 27 % 26 is 1, then /27.
  return "/g" + std::to_string(generation) + "/" + std::string(kPadding, char('a' + generation % 26)) + "/" +
         std::to_string(generation);
}

// The generation a whole file holds; -1 for anything else.
int32 GenerationIn(const fs::path& file) {
  RecoveryDataContent content;
  if (!ReadFile(file, content).ok()) return -1;
  const std::string path = Text(content.rememberedPath);
  const size_t slash = path.find('/', 1);
  if (path.rfind("/g", 0) != 0 || slash == std::string::npos) return -1;
  const int32 generation = std::atoi(path.c_str() + 2);
  // The number read above is only a guess at the generation; the comparison with the whole
  // expected path decides, so a garbled number or a cut path gives -1.
  return path == PathFor(generation) && content.launchCount == 0 ? generation : -1;
}

// Runs in the forked child and ends only by the kill or by _exit, which skips the exit handlers
// and destructors inherited from the test process. The codes 4 and 6 tell which write to the pipe
// failed.
[[noreturn]] void WriteForever(int32 generation, int pipe) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  RecoveryList* impl = SessionRecoveryListImpl(list);
  const char ready = 'R';
  if (::write(pipe, &ready, 1) != 1) ::_exit(4);
  for (;;) {
    const VlFile file(PathFor(++generation));
    impl->SetRememberedFile(&file);
    // Reported only after the file is written. In the other order a kill in between would leave a
    // reported generation that the file never held.
    if (::write(pipe, &generation, sizeof generation) != sizeof generation) ::_exit(6);
  }
}

TEST_F(RecoveryDataTest, AKillWhileWritingLeavesTheOldOrTheNewFile) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  {
    const VlFile first(PathFor(0));
    // A whole file must exist before the first kill, which may come before the child has finished
    // anything.
    list->SetRememberedFile(&first);
  }
  ASSERT_EQ(GenerationIn(ListFile()), 0);

  // A fixed seed, so each run uses the same series of waits.
  std::mt19937 random(20240611);
  int32 known = 0;
  int advanced = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      WriteForever(known, fds[1]);
    }
    ::close(fds[1]);
    char ready = 0;
    // Waits until the child has its list and is about to write, so that the delay is not spent on
    // its start. If the child dies first, the read returns 0 and the test fails here.
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, kMaxWaitMicroseconds)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    // The child may be killed before it reports anything; then the file should still hold the
    // generation known so far.
    int32 finished = known;
    // Ends when the pipe is drained: the child is dead and the parent has closed its own writing
    // end, so the read returns 0 instead of waiting.
    for (int32 g; ::read(fds[0], &g, sizeof g) == sizeof g;) finished = g;
    ::close(fds[0]);

    // The file holds the last generation the writer finished, or the next one when the
    // kill came after the exchange and before the writer could say so.
    const int32 found = GenerationIn(ListFile());
    SCOPED_TRACE(kill);
    ASSERT_TRUE(found == finished || found == finished + 1) << "found " << found << ", finished " << finished;
    if (found != known) ++advanced;
    // The next child goes on from what the file really holds. If 7 was reported but 8 is found, it
    // starts with 9 and never writes a generation twice.
    known = found;
  }
  // Without this the test would also pass if the file stayed at generation 0 through all the
  // kills.
  EXPECT_GT(advanced, 0) << "no write ever finished";
}

}  // namespace
