// "vellora new", "info", "log" and "check" run as real processes on document files made
// here, and the command line's usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "VelloraDocuments.h"
#include "documents/IRvLockFile.h"
#include "documents/IRvLockFileFactory.h"
#include "support/HoldingChild.h"
#include "vellora/ISession.h"
#include "vellora/IRvStream.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using quiretest::Outcome;
using velloratest::DocumentBuilder;

// Written into a document's content record below and expected back as missing, so it must stay an
// id that no plug-in installed for the test runs carries.
constexpr PluginID kAbsentPlugin{0xf95e0};
constexpr int kExitOK = 0;
// check gives this for damage it finds as well as for a path it cannot read as a document, so
// tests that care which one it was look at the output too.
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Gives lowercase digits without leading zeros, the form the command prints, so the result can be
// compared as text. The longest result, 0x and eight digits with the terminator, takes 11 of the
// 16 bytes.
std::string Hex(uint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// The report of the log as the document in this process writes it.
std::string LogReport(IDocumentLog* log) {
  MemXferBytes buffer;
  {
    // The stream writes into the buffer declared outside this block. It is flushed and then
    // released at the closing brace, so the bytes are complete when they are read below.
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    log->WriteLogReport(out.get(), 1);
    out->Flush();
  }
  const auto& bytes = buffer.GetData();
  return std::string(bytes.begin(), bytes.end());
}

class VelloraDocCommandsTest : public velloratest::VelloraTest {};

TEST_F(VelloraDocCommandsTest, InfoNamesVersionPlugInsAndConversionOfTheFile) {
  const fs::path path = Documents() / "Plain.vldb";
  std::vector<std::string> expectedPlugIns;
  int32 major = 0, minor = 0;
  {
    DocumentBuilder builder;
    builder.SaveAs(path);
    builder.DataBase()->GetVersion(major, minor);
    InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
    InterfacePtr<IContentMgr> content(access->QueryContentMgr());
    PluginContentInfo info;
    // The expected lines are collected in the order the content manager walks its plug-ins, and
    // the command's output is later compared index by index, so order counts as well as content.
    for (PluginID id = content->GetFirstPlugin(&info); id != kInvalidPlugin; id = content->GetNextPlugin(id, &info))
      expectedPlugIns.push_back("plug-in: " + Hex(id.Get()) + " " +
                                (info.name.IsEmpty() ? "(unnamed)" : info.name.GetUTF8String()) + " " +
                                std::to_string(info.major) + "." + std::to_string(info.minor));
  }
  const Outcome run = Vellora({"info", path.string()});
  ASSERT_EQ(run.exitCode, kExitOK) << run.err;
  EXPECT_EQ(Lines(run.out, "name: "), std::vector<std::string>{"name: Plain.vldb"});
  EXPECT_EQ(Lines(run.out, "version: "),
            std::vector<std::string>{"version: " + std::to_string(major) + "." + std::to_string(minor)});
  const std::vector<std::string> plugIns = Lines(run.out, "plug-in: ");
  ASSERT_EQ(plugIns.size(), expectedPlugIns.size()) << run.out;
  // The space added to the expected text closes the version number: an expected 1.2 does not match
  // a printed 1.20. Whatever the command prints after the version is left unchecked.
  for (std::size_t i = 0; i < plugIns.size(); ++i) EXPECT_EQ(plugIns[i].rfind(expectedPlugIns[i] + " ", 0), 0u) << plugIns[i];
  EXPECT_EQ(Lines(run.out, "missing: "), std::vector<std::string>{"missing: none"});
  EXPECT_EQ(Lines(run.out, "conversion: "), std::vector<std::string>{"conversion: none"});
  // Reading it left nothing beside it.
  EXPECT_TRUE(LockFiles().empty());
}

// The marks stored in a file say what was missing where it was saved; info marks them
// against the plug-ins installed here.
TEST_F(VelloraDocCommandsTest, InfoReportsAPlugInTheContentNeedsAndNobodyInstalled) {
  const fs::path path = Documents() / "Foreign.vldb";
  {
    DocumentBuilder builder;
    InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
    InterfacePtr<IContentMgr> content(access->QueryContentMgr());
    // The content record alone makes the document need this plug-in; no object of it is stored.
    // The pair 2, 1 is what the " 2.1 " below looks for.
    content->SetPluginVersion(kAbsentPlugin, VersionPair{2, 1});
    builder.SaveAs(path);
  }
  const Outcome run = Vellora({"info", path.string()});
  ASSERT_EQ(run.exitCode, kExitOK) << run.err;
  const std::vector<std::string> recorded = Lines(run.out, "plug-in: " + Hex(kAbsentPlugin.Get()) + " ");
  ASSERT_EQ(recorded.size(), 1u) << run.out;
  EXPECT_NE(recorded[0].find(" 2.1 "), std::string::npos) << recorded[0];
  // Comparing the whole list also proves that no other recorded plug-in is reported missing. For
  // the conversion line only its presence is checked, not its wording.
  EXPECT_EQ(Lines(run.out, "missing: "), std::vector<std::string>{"missing: " + Hex(kAbsentPlugin.Get())}) << run.out;
  EXPECT_EQ(Lines(run.out, "conversion: ").size(), 1u) << run.out;
}

// A file another process has open is refused by open; info says so, and reads it anyway.
TEST_F(VelloraDocCommandsTest, InfoSaysWhenAnotherProcessHasTheFileOpen) {
  const fs::path path = MakeDocument("Held.vldb");
  // Taken before the lock exists, this shows that the line found later comes from the other
  // process and not from the document itself.
  EXPECT_TRUE(Lines(Vellora({"info", path.string()}).out, "in use: ").empty());
  quiretest::HoldingChild other([&] {
    InterfacePtr<IRvLockFileFactory> factory(
        static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
    InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
    lock->Init(VlFile(path));
    // Init has to name the file before Lock can take it. On success the pointer is given up
    // without a release, so the lock object outlives this function and the file stays held while
    // the commands run. A failed lock returns false, and the assertion on Held stops the test
    // there.
    if (!lock->Lock()) return false;
    (void)lock.forget();
    return true;
  });
  ASSERT_TRUE(other.Held());
  const Outcome run = Vellora({"info", path.string()});
  EXPECT_EQ(run.exitCode, kExitOK) << run.err;
  EXPECT_EQ(Lines(run.out, "in use: ").size(), 1u) << run.out;
  EXPECT_EQ(Lines(run.out, "conversion: "), std::vector<std::string>{"conversion: none"}) << run.out;
  // The lock does not hinder check either: it still reads the document and finds it sound.
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, kExitOK) << check.out << check.err;
}

TEST_F(VelloraDocCommandsTest, LogPrintsTheReportOfTheStoredLog) {
  const fs::path path = Documents() / "Logged.vldb";
  {
    DocumentBuilder builder;
    InterfacePtr<IDocumentLog> log(builder.Root<IDocumentLog>());
    ASSERT_TRUE(log);
    log->AddEvent(kOpenAsCopyEvent);
    log->AddEvent(kSaveAsEvent);
    builder.SaveAs(path);
  }
  std::string expected;
  {
    // The expected report is made from the saved file, opened again as a copy, and not from the
    // builder's database, so both sides of the comparison start from the same stored log.
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
    ASSERT_EQ(db->BeginTransaction(), kSuccess);
    InterfacePtr<IDocumentLog> log(static_cast<IDocumentLog*>(db->Instantiate(db->GetRootUID(), kDocumentLogIID)));
    ASSERT_TRUE(log);
    // The builder's constructor has already logged kCreatedEvent; with the two events added above
    // that makes 3.
    ASSERT_EQ(log->CountEvents(), 3);
    expected = LogReport(log.get());
    // The interface belongs to an object of this database, so it is let go before the transaction
    // ends and the database is deleted.
    log.reset();
    db->EndTransaction();
    DBUtils::DeleteDataBase(db);
  }
  const Outcome run = Vellora({"log", path.string()});
  ASSERT_EQ(run.exitCode, kExitOK) << run.err;
  // The command ends its output with a line feed even where the report has none, so one is added
  // to the expected text only when it is lacking.
  EXPECT_EQ(run.out, expected.ends_with("\n") ? expected : expected + "\n");
  EXPECT_NE(run.out.find("Open As Copy"), std::string::npos);
}

// A document damaged by hand in one way each, and what the check must say about it.
struct Damage {
  // Serves as both the document's file name and the test's name suffix, so it must be unique in
  // the table and hold only letters, digits or underscores.
  const char* name;
  // Gets a fresh builder and must leave a file at the path itself; the test does not save after
  // it.
  std::function<void(DocumentBuilder&, const fs::path&)> make;
  int exitCode;
  // An empty text here would skip the search for a line and leave the exit code as the only check.
  const char* finding;  // the start of a line the check prints
};

void Save(DocumentBuilder& b, const fs::path& path) { b.SaveAs(path); }

const Damage kDamages[] = {
    {"Sound", Save, kExitOK, "sound"},
    {"ObjectNothingOwns",
     [](DocumentBuilder& b, const fs::path& path) {
       // The new object is stored, but nothing in the document refers to it.
       b.DataBase()->NewUID(kDocWorkspaceBoss);
       b.SaveAs(path);
     },
     kExitError, "unowned: "},
    {"OwnedObjectDeleted",
     [](DocumentBuilder& b, const fs::path& path) {
       // The document still refers to its workspace after the deletion, so check finds a reference
       // without an object. A failed assertion leaves only this lambda, before the save.
       ASSERT_EQ(b.DataBase()->DeleteUID(b.Workspace()), kSuccess);
       b.SaveAs(path);
     },
     kExitError, "missing object: "},
    {"TruncatedFile",
     [](DocumentBuilder& b, const fs::path& path) {
       // Here the damage is done to the finished file, so the save has to come first; the other
       // rows change the database before saving.
       b.SaveAs(path);
       fs::resize_file(path, fs::file_size(path) / 3);
     },
     kExitError, "damaged: "},
};

class VelloraCheckTest : public velloratest::VelloraTest, public testing::WithParamInterface<Damage> {};

TEST_P(VelloraCheckTest, FindsTheDamageAndExitsOneForIt) {
  const Damage& damage = GetParam();
  const fs::path path = Documents() / (std::string(damage.name) + ".vldb");
  {
    // The builder goes out of scope before the command runs, so its database is closed and the
    // file is in its final state when check opens it.
    DocumentBuilder builder;
    damage.make(builder, path);
  }
  const Outcome run = Vellora({"check", path.string()});
  EXPECT_EQ(run.exitCode, damage.exitCode) << run.out << run.err;
  if (*damage.finding) {
    // Exactly one line must match, so damage reported twice fails the test just as damage not
    // reported does.
    EXPECT_EQ(Lines(run.out, damage.finding).size(), 1u) << run.out << run.err;
  }
  // Only a sound document must leave the error stream empty; the damaged rows leave open what is
  // written there.
  if (damage.exitCode == kExitOK) {
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, VelloraCheckTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VelloraDocCommandsTest, NewMakesADocumentAndNeverReplacesAFile) {
  const fs::path path = Documents() / "Fresh.vldb";
  const Outcome made = Vellora({"new", path.string()});
  ASSERT_EQ(made.exitCode, kExitOK) << made.err;
  ASSERT_TRUE(fs::is_regular_file(path));
  EXPECT_TRUE(LockFiles().empty());
  const Outcome info = Vellora({"info", path.string()});
  EXPECT_EQ(info.exitCode, kExitOK) << info.err;
  EXPECT_EQ(Lines(info.out, "name: Fresh.vldb").size(), 1u) << info.out;
  const Outcome checked = Vellora({"check", path.string()});
  EXPECT_EQ(checked.exitCode, kExitOK) << checked.out << checked.err;

  // The size stands in for the content: the refused second run must leave the file as long as it
  // was.
  const auto size = fs::file_size(path);
  const Outcome again = Vellora({"new", path.string()});
  EXPECT_EQ(again.exitCode, kExitError);
  EXPECT_EQ(fs::file_size(path), size);
}

TEST_F(VelloraDocCommandsTest, FilesThatAreNoDocumentsAreErrors) {
  const fs::path text = Documents() / "Text.vldb";
  std::ofstream(text) << "not a database\n";
  for (const std::string command : {"info", "log", "check"}) {
    SCOPED_TRACE(command);
    const Outcome missing = Vellora({command, (Documents() / "Nowhere.vldb").string()});
    EXPECT_EQ(missing.exitCode, kExitError);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    const Outcome foreign = Vellora({command, text.string()});
    EXPECT_EQ(foreign.exitCode, kExitError) << foreign.out;
    EXPECT_FALSE(foreign.err.empty());
  }
}

TEST_F(VelloraDocCommandsTest, UsageErrorsExitTwo) {
  // Each row is wrong in its arguments alone: too few, too many, or an option whose value is
  // absent, empty or malformed, such as the gap in 1,,2. Names like a and x need no file behind
  // them, since the expected exit code is 2 and not the 1 that a missing file gives.
  const std::vector<std::vector<std::string>> misuses = {
      {"info"},
      {"log", "a", "b"},
      {"check"},
      {"new"},
      {"new", "a", "b"},
      {"session", "a", "b"},
      {"--answer", "yes", "session"},
      {"--answer", "1,,2", "session"},
      {"--answer=", "session"},
      {"--profile"},
      {"--profile=", "info", "x"},
  };
  for (const auto& misuse : misuses) {
    // Run without the fixture's helper, which puts a valid --profile and folder in front and would
    // change the rows that test that option.
    const Outcome run = quiretest::RunVellora(misuse);
    std::string line;
    for (const std::string& word : misuse) line += word + " ";
    EXPECT_EQ(run.exitCode, kExitUsage) << line << "\n" << run.err;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << line << "\n" << run.err;
  }
}

}  // namespace
