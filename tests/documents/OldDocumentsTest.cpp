// Documents as older versions wrote them, opened, converted and saved through vellora as
// a person would: the plug-in's data sits on the host's own classes (the document root and
// its workspace), and the content record names the old plug-in versions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "OldDocumentsSupport.h"
#include "vellora/IConversionBracket.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using namespace oldtest;
using quiretest::Outcome;
using velloratest::DocumentBuilder;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OldDocumentsTest : public velloratest::VelloraTest {
 protected:
  // A new document whose content record says Quire wrote it at the version given, its
  // log item replaced by the bytes given. Bracketed, as a new document's, its root owns the
  // object of an empty conversion bracket.
  fs::path MakeOld(const std::string& name, VersionPair quire, const Bytes& log, bool bracketed = true) {
    const fs::path path = Documents() / name;
    UID root;
    {
      DocumentBuilder builder;
      root = builder.DataBase()->GetRootUID();
      InterfacePtr<IConversionBracket> bracket(builder.Root<IConversionBracket>());
      EXPECT_TRUE(bracket);
      if (bracket && bracketed) bracket->BeginBracket(), bracket->EndBracket();
      builder.SaveAs(path);
      // After the save, whose writing records the installed versions.
      InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      content->SetPluginVersion(kQuire, quire);
      EXPECT_EQ(quiretest::SaveInPlace(builder.DataBase()), kSuccess);
    }
    FileEdit edit(path);
    edit.ReplaceItem(root.Get(), kDocumentLogImpl, log);
    return path;
  }
};

// The log lives on the document root, a class of the host core recorded at 0.0: its data
// is still converted by the plug-in's own chain.
TEST_F(OldDocumentsTest, ALogOfAnOldVersionOnTheDocumentRootIsConvertedAndSaved) {
  const fs::path old = MakeOld("Old.vldb", {5, 15}, Log515());
  const fs::path saved = Documents() / "Saved.vldb";
  const Outcome info = Vellora({"info", old.string()});
  ASSERT_EQ(info.exitCode, 0) << info.out << info.err;
  EXPECT_EQ(Lines(info.out, "conversion: "), std::vector<std::string>{"conversion: available"}) << info.out;
  EXPECT_EQ(Lines(info.out, "convert: "), std::vector<std::string>{"convert: 0x16301 Quire 5.15 -> 5.17"}) << info.out;

  const Outcome run = Session("open " + old.string() + "\nsaveas 1 " + saved.string() + "\nlist\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("file: " + saved.string() + "  modified: no"), std::string::npos) << run.out;

  const Outcome log = Vellora({"log", saved.string()});
  ASSERT_EQ(log.exitCode, 0) << log.out << log.err;
  // The two stored entries in the current form, with the events of this conversion after.
  EXPECT_NE(log.out.find("Created on Macintosh 10.04 in app version 5.0.3"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("Converted on Windows 6.01 in app version 4.0.0"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("Converted - yes"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("Save As - yes"), std::string::npos) << log.out;
  const Outcome again = Vellora({"info", saved.string()});
  EXPECT_EQ(Lines(again.out, "conversion: "), std::vector<std::string>{"conversion: none"}) << again.out;
  const Outcome check = Vellora({"check", saved.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(Lines(again.out, "plug-in: 0x16301 "), std::vector<std::string>{"plug-in: 0x16301 Quire 5.17 normal"});
}

// The bracket's object is stored data like any other: a root whose bracket names an object
// of another class (here, by a hand edit, the workspace) keeps that object, and the
// converted document, saved, is sound.
TEST_F(OldDocumentsTest, ABracketNamingAnotherObjectLeavesItAlone) {
  const fs::path old = MakeOld("Named.vldb", {5, 15}, Log515(), false);
  const fs::path saved = Documents() / "NamedSaved.vldb";
  std::vector<uint32> workspaces;
  {
    FileEdit edit(old);
    workspaces = edit.RowsOf(kDocWorkspaceBoss);
    const std::vector<uint32> roots = edit.RowsOf(kDocBoss);
    ASSERT_EQ(workspaces.size(), 1u);
    ASSERT_EQ(roots.size(), 1u);
    edit.ReplaceItem(roots[0], ImplementationID{0xf1000}, DataWriter().I32(int32(workspaces[0])).I32(2).Take());
  }
  const Outcome run = Session("open " + old.string() + "\nsaveas 1 " + saved.string() + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(FileEdit(saved).RowsOf(kDocWorkspaceBoss), workspaces) << "the same workspace, not a new one";
  const Outcome check = Vellora({"check", saved.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// The host core has one form of content so far: a document that records it at 0.0 is
// current and opens as itself, unconverted.
TEST_F(OldDocumentsTest, TheHostCoreAtZeroNeedsNoConversion) {
  const fs::path path = MakeDocument("Current.vldb");
  const Outcome info = Vellora({"info", path.string()});
  ASSERT_EQ(info.exitCode, 0) << info.out << info.err;
  EXPECT_EQ(Lines(info.out, "plug-in: 0xf0001 "), std::vector<std::string>{"plug-in: 0xf0001 Vellora core 0.0 normal"})
      << info.out;
  EXPECT_EQ(Lines(info.out, "conversion: "), std::vector<std::string>{"conversion: none"}) << info.out;
  EXPECT_TRUE(Lines(info.out, "convert: ").empty()) << info.out;

  const Outcome run = Session("open " + path.string() + "\nlist\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("file: " + path.string() + "  modified: no"), std::string::npos) << run.out;
  const Outcome log = Vellora({"log", path.string()});
  EXPECT_NE(log.out.find("Converted - no"), std::string::npos) << log.out;
}

// A log that does not read is damage like any other: named, and replaced by an empty log
// that every save then stores.
TEST_F(OldDocumentsTest, ALogThatDoesNotReadIsNamedAndSavesStillWork) {
  const fs::path path = MakeOld("Damaged.vldb", {5, 17}, Log515());
  const fs::path saved = Documents() / "Repaired.vldb";
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "unreadable: ").size(), 1u) << check.out;

  const Outcome run = Session("open " + path.string() + "\nsave 1\nsaveas 1 " + saved.string() + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string messages = ReadText(Profile() / "MessageLog.txt");
  EXPECT_NE(messages.find("implementation 0x1d8 does not read"), std::string::npos) << messages;

  const Outcome log = Vellora({"log", saved.string()});
  ASSERT_EQ(log.exitCode, 0) << log.out << log.err;
  EXPECT_NE(log.out.find("Save As - yes"), std::string::npos) << log.out;
  EXPECT_EQ(log.out.find("app version 5.0.3"), std::string::npos) << log.out;
  const Outcome again = Vellora({"check", saved.string()});
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
}

// A content record cut short cannot say what the content needs: open refuses the file with
// the reason, info and check call it damaged.
TEST_F(OldDocumentsTest, AContentRecordCutShortIsRefusedAndNamed) {
  const fs::path path = MakeDocument("Cut.vldb");
  uint32 record = 0;
  {
    FileEdit edit(path);
    const std::vector<uint32> rows = edit.RowsOf(ClassID{0x156});
    ASSERT_EQ(rows.size(), 1u);
    record = rows[0];
    const Bytes row = *edit.Row(record);
    std::vector<vlhost::StoredItem> items;
    std::string error;
    ASSERT_TRUE(vlhost::ParseStoredItems(row, kFalse, items, error)) << error;
    ASSERT_GE(items.size(), 2u);
    const vlhost::StoredItem& body = items[1];
    edit.ReplaceItem(record, body.GetImplementationID(),
                     Bytes(row.begin() + body.bodyOffset, row.begin() + body.End() - 6));
  }
  const Outcome info = Vellora({"info", path.string()});
  EXPECT_EQ(info.exitCode, 1) << info.out << info.err;
  EXPECT_TRUE(Lines(info.out, "conversion: ").empty()) << info.out;
  EXPECT_EQ(Lines(info.out, "damaged: ").size(), 1u) << info.out;

  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "damaged content record: 0x" + [&] {
              char t[16];
              std::snprintf(t, sizeof t, "%x", record);
              return std::string(t);
            }()).size(),
            1u)
      << check.out;

  const Outcome run = Session("open " + path.string() + "\nlist\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(run.out.find("doc 1:"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("error 0x"), std::string::npos) << run.err;
}

}  // namespace
