// The session's recovery list: what it registers, when it writes "RecoveryData", what it
// makes of the file it finds, and what it never does (other thread domains, the server
// edition, second files outside the recovery folder).
#include <gtest/gtest.h>

#include <thread>

#include "RecoveryTestSupport.h"
#include "support/QuireTestHost.h"
#include "vellora/IApplication.h"
#include "vellora/ISession.h"
#include "vlhost/Services.h"

namespace {

using namespace recoverytest;

// Runs the session's recovery list in a live host and judges it by what it leaves behind: the data
// file parsed again, its raw bytes, the message log, or the entries the implementation holds in
// memory. Tests that need an earlier session's state write the data file before they first ask for
// the list, because the list takes its contents from the file it finds then. ReadList() reports an
// unreadable file as a non-fatal failure and still returns the content, so the checks after it go
// on. The test of the remembered file builds its own hosts, since it needs a fresh list for each
// stored file.
class RecoveryListTest : public quiretest::QuireTest {
 protected:
  RecoveryDataContent ReadList() {
    RecoveryDataContent content;
    EXPECT_TRUE(ReadFile(ListFile(), content).ok());
    return content;
  }
};

TEST_F(RecoveryListTest, TheFirstSaveCreatesTheFileAndSwapsTheSwapFileIn) {
  ASSERT_FALSE(fs::exists(ListFile()));
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->GetFlag());
  EXPECT_FALSE(fs::exists(ListFile())) << "reading alone writes nothing";

  // The setter writes the file before it returns; there is no separate save step, so the file can
  // be read straight after the call.
  list->SetFlag();
  RecoveryDataContent content = ReadList();
  EXPECT_TRUE(content.flag);
  EXPECT_TRUE(content.entries.empty());
  // The swap file holds what the data file held before: the empty placeholder.
  EXPECT_EQ(fs::file_size(SwapFile()), 0u);

  // The second write swaps again: the list with the flag set moves to the swap name and the list
  // without it becomes the data file. The swap file is thus one write behind, here with its flag
  // still true.
  list->ClearFlag();
  EXPECT_FALSE(ReadList().flag);
  RecoveryDataContent previous;
  ASSERT_TRUE(ReadFile(SwapFile(), previous).ok());
  EXPECT_TRUE(previous.flag);
}

// The head of the file carries the application's two version values; a reader drops them.
TEST_F(RecoveryListTest, TheFileHeadCarriesTheApplicationsVersion) {
  InterfacePtr<IRvUnknown> boss(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplication> application(boss, UseDefaultIID());
  ASSERT_TRUE(application);
  // The version belongs to the application, not to the list, so its values are kept here and put
  // back as soon as the file has been read, before the checks.
  const int32 major = application->GetMajorVersion(), minor = application->GetMinorVersion();
  application->SetVersion(23, 7);
  SessionRecoveryList()->SetFlag();
  const RecoveryDataContent content = ReadList();
  application->SetVersion(major, minor);
  EXPECT_EQ(content.applicationValueA, 23);
  EXPECT_EQ(content.applicationValueB, 7);
}

// The three documents cover a path without recovery data, neither of the two, and recovery data
// without a path. Entries are expected in the order of registration, which is why the checks below
// go by index.
TEST_F(RecoveryListTest, EntriesComeFromTheDocumentsDatabase) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  TestDocument saved;
  ASSERT_TRUE(saved.SaveAs(fHost.GetProfileFolder() / "Report.vldoc"));
  TestDocument untitled;
  TestDocument withRecovery;
  ASSERT_TRUE(withRecovery.WriteRecovery());
  // A precondition for the third row below: without a second file of its own, this document would
  // look just like the untitled one.
  ASSERT_EQ(withRecovery.GetDataBase()->GetStorageKind(), IDataBase::kStorageSecondFile);

  list->AddDocument(saved.get(), kInvalidClass);
  list->AddDocument(untitled.get(), kInvalidClass);
  list->AddDocument(withRecovery.get(), kInvalidClass);

  const RecoveryDataContent content = ReadList();
  ASSERT_EQ(content.entries.size(), 3u);
  struct Expected {
    const char* what;
    std::string docPath;
    std::string secondPath;
    int32 kind;
  };
  // The second path is taken from the live database, because its file name is chosen there and not
  // by the test.
  const Expected expected[] = {
      {"saved", (fHost.GetProfileFolder() / "Report.vldoc").string(), "", IDataBase::kStorageNone},
      {"untitled", "", "", IDataBase::kStorageNone},
      {"unsaved changes", "", withRecovery.GetDataBase()->GetSecondFile().GetPath().string(),
       IDataBase::kStorageSecondFile},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_EQ(Text(content.entries[i].docPath), expected[i].docPath);
    EXPECT_EQ(Text(content.entries[i].secondPath), expected[i].secondPath);
    EXPECT_EQ(content.entries[i].kind, expected[i].kind);
    // The documents were registered with kInvalidClass, yet the entries name the host's recovery
    // command. That matters on the next start, since an entry stored with kInvalidClass is dropped
    // when the file is read.
    EXPECT_EQ(content.entries[i].recoverCmdClass, kRecoverDocumentCmdBoss);
    EXPECT_FALSE(content.entries[i].inProgress);
    EXPECT_EQ(content.entries[i].failedAttempts, 0);
  }
  // Two empty strings would also have compared equal in the loop, so this makes sure that a real
  // path was compared.
  EXPECT_FALSE(expected[2].secondPath.empty());

  // Saving the untitled one and updating its entry fills its path.
  ASSERT_TRUE(untitled.SaveAs(fHost.GetProfileFolder() / "Later.vldoc"));
  // The entry is found by its document and rewritten in place: it stays at index 1, between the
  // other two.
  list->UpdateDocument(untitled.get());
  EXPECT_EQ(Text(ReadList().entries[1].docPath), (fHost.GetProfileFolder() / "Later.vldoc").string());

  list->RemoveDocument(saved.get());
  list->RemoveDocument(untitled.get());
  list->RemoveDocument(withRecovery.get());
  EXPECT_TRUE(ReadList().entries.empty());
}

TEST_F(RecoveryListTest, AnUnknownDocumentChangesNothingAndWritesNothing) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  TestDocument registered;
  TestDocument stranger;
  list->AddDocument(registered.get(), kInvalidClass);
  // With the file gone, any write by the calls below would create it again, so its absence shows
  // that none of them wrote.
  fs::remove(ListFile());

  list->RemoveDocument(stranger.get());
  list->UpdateDocument(stranger.get());
  list->RemoveDocument(nullptr);
  EXPECT_FALSE(fs::exists(ListFile()));

  // A second registration is a second entry, removed one at a time.
  list->AddDocument(registered.get(), kInvalidClass);
  EXPECT_EQ(ReadList().entries.size(), 2u);
  // Both entries belong to the same document, and one call takes away one of them: 2, then 1, then
  // 0.
  list->RemoveDocument(registered.get());
  EXPECT_EQ(ReadList().entries.size(), 1u);
  list->RemoveDocument(registered.get());
  EXPECT_TRUE(ReadList().entries.empty());
}

TEST_F(RecoveryListTest, TheServerEditionKeepsNoDocumentsButStillWritesTheFlag) {
  // Set before the test first asks for the list, so that all the calls below run under the server
  // product code.
  vlhost::SetProductCode(kServerProductCode);
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  TestDocument document;
  list->AddDocument(document.get(), kInvalidClass);
  list->UpdateDocument(document.get());
  list->RemoveDocument(document.get());
  list->DoRecovery();
  EXPECT_FALSE(fs::exists(ListFile()));

  // The flag does not depend on documents: this call creates the file that the four calls above
  // did not, and the document passed to AddDocument is not in it.
  list->SetFlag();
  const RecoveryDataContent content = ReadList();
  EXPECT_TRUE(content.flag);
  EXPECT_TRUE(content.entries.empty());
}

TEST_F(RecoveryListTest, OtherThreadDomainsGetAListThatDoesNothing) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  TestDocument document;
  list->SetFlag();
  // A remembered path has to exist to be kept when a list is read, and the profile folder does.
  const VlFile remembered(fHost.GetProfileFolder());
  list->SetRememberedFile(&remembered);
  const std::string before = Bytes(ListFile());

  // The fields start as the opposite of what the other thread should see, so a getter that was not
  // reached cannot pass for one that answered correctly.
  struct Seen {
    bool16 flag = kTrue, hasFile = kTrue, running = kTrue;
    const VlFile* file = nullptr;
  } seen;
  seen.file = &remembered;
  // The thread is joined before its results are read, so the fields need no lock. The setters it
  // calls would change the flag, the remembered file and the entries if they took effect from
  // here.
  std::thread([&] {
    list->AddDocument(document.get(), kInvalidClass);
    list->ClearFlag();
    list->SetRememberedFile(nullptr);
    seen.flag = list->GetFlag();
    seen.hasFile = list->HasRememberedFile();
    seen.file = list->GetRememberedFile();
    seen.running = list->IsRunning();
  }).join();

  EXPECT_FALSE(seen.flag);
  EXPECT_FALSE(seen.hasFile);
  EXPECT_EQ(seen.file, nullptr);
  EXPECT_FALSE(seen.running);
  // Comparing the bytes covers the whole file, entries included; the two checks after it show that
  // the list in memory kept its state too.
  EXPECT_EQ(Bytes(ListFile()), before);
  EXPECT_TRUE(list->GetFlag());
  EXPECT_TRUE(list->HasRememberedFile());
}

TEST_F(RecoveryListTest, AFileOfAnotherFormatIsIgnoredWholeAndReplaced) {
  fs::create_directories(RecoveryFolder());
  RecoveryDataContent old;
  old.flag = kTrue;
  old.runState = 2;
  old.launchCount = 7;
  old.entries.push_back(Entry("/a/b.vldoc", "", 1));
  // Written as a valid file first, with values other than the defaults, and then changed in its
  // first byte. The format mark is therefore the one thing that can make the list refuse it.
  ASSERT_TRUE(WriteFile(ListFile(), old));
  std::string bytes = Bytes(ListFile());
  bytes[0] = '4';  // 'RCV4'
  std::ofstream(ListFile(), std::ios::binary | std::ios::trunc) << bytes;

  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  EXPECT_FALSE(list->GetFlag());
  EXPECT_FALSE(list->HasRememberedFile());
  EXPECT_FALSE(list->IsRunning());
  EXPECT_EQ(SessionRecoveryListImpl(list)->CountEntries(), 0);
  EXPECT_NE(Bytes(fHost.GetProfileFolder() / "MessageLog.txt").find("not in this version's format"), std::string::npos);

  // The flag already reads as false, but the call still writes. The new file starts from defaults,
  // so the run state 2, the launch count 7 and the entry of the refused file do not come back.
  list->ClearFlag();
  const RecoveryDataContent now = ReadList();
  EXPECT_EQ(now.runState, 0);
  EXPECT_EQ(now.launchCount, 0);
  EXPECT_TRUE(now.entries.empty());
}

TEST(RecoveryListFileTest, ARememberedFileThatIsGoneIsDropped) {
  TemporaryFolder profile;
  const fs::path kept = profile.path() / "kept.txt";
  std::ofstream(kept) << "x";
  // The second path is never created, so the two passes differ only in whether the remembered file
  // exists.
  for (const fs::path& path : {kept, profile.path() / "gone.txt"}) {
    SCOPED_TRACE(path.string());
    // Declared inside the loop so that each pass has a host, and with it a session and a list,
    // that has not yet read the data file. Both hosts use the same profile folder, and the second
    // pass overwrites the file stored by the first.
    quiretest::QuireTestHost host({profile.path()});
    RecoveryDataContent stored;
    stored.rememberedPath = RvString(path.string().c_str(), RvString::kNoTranslate);
    ASSERT_TRUE(WriteFile(ListFile(), stored));

    InterfacePtr<IRecoveryList> list = SessionRecoveryList();
    ASSERT_EQ(list->HasRememberedFile() != kFalse, fs::exists(path));
    if (fs::exists(path)) {
      EXPECT_EQ(list->GetRememberedFile()->GetPath(), path);
    }
  }
}

TEST_F(RecoveryListTest, DuringTheStartUpRecoveryAReopenedDocumentClaimsItsOldEntry) {
  const fs::path reopened = fHost.GetProfileFolder() / "Reopened.vldoc";
  RecoveryDataContent stored;
  // The stored run state is what puts the list into its start-up recovery when it reads the file.
  stored.runState = RecoveryList::kRecovering;
  stored.entries.push_back(Entry(reopened.string(), "", 1, 3));
  stored.entries.push_back(Entry("/elsewhere/Other.vldoc", "", 1));
  ASSERT_TRUE(WriteFile(ListFile(), stored));

  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  TestDocument document;
  ASSERT_TRUE(document.SaveAs(reopened));
  list->AddDocument(document.get(), kInvalidClass);

  RecoveryList* impl = SessionRecoveryListImpl(list);
  // The document is matched to entry 0 by its path and bound to it, so the count stays at 2. The 3
  // failed attempts survive, which a newly made entry would have reset to 0. Entry 1 names another
  // path and stays without a document.
  ASSERT_EQ(impl->CountEntries(), 2);
  EXPECT_EQ(impl->GetEntryDocument(0), document.get());
  EXPECT_EQ(impl->GetEntry(0).failedAttempts, 3);
  EXPECT_EQ(impl->GetEntryDocument(1), nullptr);
  EXPECT_EQ(ReadList().entries.size(), 2u);

  // Outside the recovery the same file is simply registered again.
  list->AddDocument(document.get(), kInvalidClass);
  // Entry 0 is bound to this document by now, and the second call adds a third entry instead of
  // binding again.
  EXPECT_EQ(impl->CountEntries(), 3);
}

TEST_F(RecoveryListTest, OnlyEntriesNamingTheHostsRecoveryCommandAreRead) {
  RecoveryDataContent stored;
  stored.entries.push_back(Entry("/a/Good.vldoc", "", 1));
  stored.entries.push_back(Entry("/a/Foreign.vldoc", "", 1));
  // Entry() fills in the host's own command, so the class is overwritten here to make the entry
  // foreign.
  stored.entries.back().recoverCmdClass = kSetDocNameCmdBoss;
  stored.entries.push_back(Entry("/a/None.vldoc", "", 1));
  stored.entries.back().recoverCmdClass = kInvalidClass;
  ASSERT_TRUE(WriteFile(ListFile(), stored));

  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  RecoveryList* impl = SessionRecoveryListImpl(list);
  // Bad entries are skipped one by one and do not spoil the file: of the three stored, the good
  // one is left at index 0.
  ASSERT_EQ(impl->CountEntries(), 1);
  EXPECT_EQ(Text(impl->GetEntry(0).docPath), "/a/Good.vldoc");
  EXPECT_NE(Bytes(fHost.GetProfileFolder() / "MessageLog.txt").find("unknown recovery command"), std::string::npos);
}

// A second path from the data file is recovery data only when it names a plain file right
// inside the recovery folder: any other entry is dropped as it is read, with a warning, so
// that nothing outside is ever opened, rewritten or deleted as recovery data. Inside, only
// what reads as recovery data is ever deleted.
TEST_F(RecoveryListTest, OnlySecondFilesOfTheRecoveryFolderAreEverTakenOrDeleted) {
  const fs::path folder = RecoveryFolder();
  const fs::path outside = fHost.GetProfileFolder() / "outside";
  fs::create_directories(folder / "sub");
  fs::create_directories(folder / "box.vlrecovery");
  fs::create_directories(outside);
  {
    // Deletion depends on the file reading as recovery data, so a real one is needed. The copy
    // gets a known name and does not depend on the document, whose database ends with this block.
    TestDocument untitled;
    ASSERT_TRUE(untitled.WriteRecovery());
    fs::copy_file(untitled.GetDataBase()->GetSecondFile().GetPath(), folder / "inside.vlrecovery");
  }
  for (const char* name : {"plain.vlrecovery", "sub/nested.vlrecovery"}) std::ofstream(folder / name) << "x";
  std::ofstream(outside / "victim.vlrecovery") << "x";
  fs::create_symlink(outside / "victim.vlrecovery", folder / "link.vlrecovery");

  // The last field says whether the entry survives reading, not whether its file is later deleted.
  // The way out and back in ends at inside.vlrecovery, which is accepted under its direct path,
  // but is still dropped: the path as written counts, not just where it leads.
  struct Case {
    const char* what;
    std::string secondPath;
    bool kept;
  } const cases[] = {
      {"a file in the folder", (folder / "inside.vlrecovery").string(), true},
      {"a file not written yet", (folder / "later.vlrecovery").string(), true},
      {"a file that is no recovery data", (folder / "plain.vlrecovery").string(), true},
      {"a folder in the folder", (folder / "box.vlrecovery").string(), true},
      {"a file outside", (outside / "victim.vlrecovery").string(), false},
      {"a way out of the folder", (folder / ".." / "outside" / "victim.vlrecovery").string(), false},
      {"a way out and back in", (folder / ".." / folder.filename() / "inside.vlrecovery").string(), false},
      {"a relative path", "inside.vlrecovery", false},
      {"a file in a folder below", (folder / "sub" / "nested.vlrecovery").string(), false},
      {"the folder itself", (folder / "sub").string(), false},
      {"a link in the folder", (folder / "link.vlrecovery").string(), false},
      {"the list file", (folder / "RecoveryData").string(), false},
      {"the swap file", (folder / "RecoveryData.SwapFile").string(), false},
  };

  RecoveryDataContent stored;
  for (const Case& c : cases) stored.entries.push_back(Entry("", c.secondPath, 2));
  ASSERT_TRUE(WriteFile(ListFile(), stored));
  // The swap file has to exist, or the check at the end that it was not deleted would mean
  // nothing.
  std::ofstream(SwapFile()) << "x";

  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  RecoveryList* impl = SessionRecoveryListImpl(list);
  std::vector<std::string> kept;
  for (int32 i = 0; i < impl->CountEntries(); ++i) kept.push_back(Text(impl->GetEntry(i).secondPath));
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.kept) expected.push_back(c.secondPath);
  // Comparing the two lists whole also checks the order: dropping entries must not shuffle those
  // that stay.
  EXPECT_EQ(kept, expected);
  const std::string log = Bytes(fHost.GetProfileFolder() / "MessageLog.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text around the path ties the match to the warning about exactly this path, so a mention
    // elsewhere in the log does not count. Kept entries must have no such warning.
    EXPECT_EQ(log.find("naming " + c.secondPath + ", which") != std::string::npos, !c.kept);
  }

  while (impl->CountEntries() > 0) impl->RemoveUnboundEntry(impl->CountEntries() - 1);
  // The unbound entries were removed from the last to the first, which keeps the remaining indexes
  // valid. Of the files they named, the copy of real recovery data is gone, while the file holding
  // "x" and the folder stay although their names end the same way.
  EXPECT_FALSE(fs::exists(folder / "inside.vlrecovery"));
  EXPECT_TRUE(fs::exists(folder / "plain.vlrecovery"));
  EXPECT_TRUE(fs::is_directory(folder / "box.vlrecovery"));
  EXPECT_TRUE(fs::exists(ListFile()));
  EXPECT_TRUE(fs::exists(SwapFile()));
  // Entries that led here through a direct path, through ".." and through the link were all
  // dropped on reading, so no removal could reach the file or the link.
  EXPECT_TRUE(fs::exists(outside / "victim.vlrecovery"));
  EXPECT_TRUE(fs::is_symlink(folder / "link.vlrecovery"));
  EXPECT_TRUE(fs::exists(folder / "sub" / "nested.vlrecovery"));
}

}  // namespace
