// "vellora check" against what opening a document does with it: check calls a file sound
// exactly when the document list opens it, every object and every stored implementation of
// it reads, and a save that rewrites and grows it succeeds. Named damage first, then files
// damaged at random (seeded, so every run makes the same ones).
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "OldDocumentsSupport.h"
#include "documents/DocumentList.h"
#include "documents/IDocumentList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/AlertService.h"
#include "vlhost/DataBaseHost.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using namespace oldtest;
using quiretest::Outcome;

std::string Hex(uint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class VelloraCheckAgreesTest : public velloratest::VelloraTest {
 protected:
  // A document as a person makes one: a page with a rectangle, a swatch of its own.
  fs::path MakeBase() {
    const fs::path path = Documents() / "Base.vldb";
    const Outcome made = Session("new\nswatch 1 new Sky rgb 51 153 230 nodefault\nitem 1 new rect 1 10 20 100 50\nsaveas 1 " +
                                 path.string() + "\n");
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    return path;
  }

  // Why opening, walking or saving the document fails; empty when all three succeed.
  static std::string OpenWalkAndSave(const fs::path& path) {
    // Pages SQLite itself calls damaged (a free list that leads off the file, say) may not
    // be reached by this save, but the next that needs them fails: no open succeeds there.
    const std::vector<std::string> pages = vlhost::CheckDataBaseFile(path);
    if (!pages.empty()) return "SQLite: " + pages.front();
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    vlhost::AlertService::ClearQueue();
    vlhost::AlertService::ClearRecord();
    ErrorUtils::RvClearGlobalError();
    IDocument* document = list->OpenDoc(VlFile(path), Q7::kFullUI, kTrue, 0, kTrue, 2);
    if (!document) return "open: error " + Hex(static_cast<uint32>(ErrorUtils::RvGetGlobalErrorCode()));
    IDataBase* db = ::GetDataBase(document);
    // An open that had to ask (damage it found, plug-ins missing) did not simply succeed.
    std::string why;
    // Plug-ins the content record names missing are a question, not damage: check lists them
    // and still calls the rest sound.
    for (const vlhost::AlertRecord& alert : vlhost::AlertService::GetRecord())
      if (alert.text.find("uses plug-ins that are missing") == std::string::npos) why = "open asked: " + alert.text;
    if (why.empty()) why = Walk(db);
    if (why.empty()) {
      // The open's own walk of what owns what: it asks before a document whose references
      // dangle, and deletes the objects nothing owns.
      vlhost::AlertService::ClearRecord();
      const int32 before = CountObjects(db);
      DocumentList::From(list.get())->ConfirmOpenDamagedDoc(db);
      for (const vlhost::AlertRecord& alert : vlhost::AlertService::GetRecord()) why = "walk asked: " + alert.text;
      if (why.empty() && CountObjects(db) != before)
        why = "walk: " + std::to_string(before - CountObjects(db)) + " objects nothing owns were deleted";
    }
    if (why.empty()) {
      // Every row rewritten, and new ones beside them: the save needs pages the file does not have.
      for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) db->PreDirty(uid, kInvalidImpl);
      for (int n = 0; n < 300; ++n) db->NewUID(kSplineItemBoss);
      ErrorUtils::RvClearGlobalError();
      // A converted document is a copy until it is saved under a name.
      const ErrorCode saved = db->GetSysFile() ? document->Save() : document->SaveAs(VlFile(path));
      if (saved != kSuccess) why = "save: error " + Hex(static_cast<uint32>(saved));
    }
    ErrorUtils::RvClearGlobalError();
    list->CloseDocSilently(document);
    ErrorUtils::RvClearGlobalError();
    return why;
  }

  static int32 CountObjects(IDataBase* db) {
    int32 count = 0;
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) ++count;
    return count;
  }

  // Every object's row read, and every implementation it stores taken by its class and read.
  static std::string Walk(IDataBase* db) {
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
      const ClassID cls = db->GetClass(uid);
      std::vector<ImplementationID> stored;
      if (cls == kInvalidClass || !DBUtils::GetUIDPersistedInterfaces(db, uid, stored))
        return "walk: the row of " + Hex(uid.Get()) + " does not read";
      for (ImplementationID impl : stored) {
        RvIID carrier = kInvalidInterfaceID;
        for (int32 n = 0; n < registry->CountInterfaces(cls); ++n)
          if (registry->GetImplementationForInterface(cls, registry->GetNthInterface(cls, n)) == impl)
            carrier = registry->GetNthInterface(cls, n);
        if (carrier == kInvalidInterfaceID)
          return "walk: " + Hex(uid.Get()) + " stores " + Hex(impl.Get()) + ", which its class does not take";
        ErrorUtils::RvClearGlobalError();
        InterfacePtr<IRvUnknown> read(db->Instantiate(uid, carrier));
        if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess)
          return "walk: " + Hex(uid.Get()) + " implementation " + Hex(impl.Get()) + " does not read";
      }
    }
    if (db->CountDamagedItems() > 0) return "walk: the database found damage";
    return {};
  }

  // check's verdict and the real open's, on two copies of one file.
  void ExpectAgreement(const fs::path& damaged, const std::string& what) {
    const Outcome check = Vellora({"check", damaged.string()});
    ASSERT_GE(check.exitCode, 0) << what << " check crashed: " << check.err;
    const std::vector<std::string> lines = Lines(check.out, "");
    const bool sound = check.exitCode == 0 && !lines.empty() && lines.back() == "sound";
    const std::string opened = OpenWalkAndSave(damaged);
    EXPECT_EQ(sound, opened.empty()) << what << "\ncheck: " << check.out << check.err << "\nopen: " << opened;
  }
};

// Each damage that check once called sound, named by its own line, and open's answer to it.
struct NamedDamage {
  const char* name;
  // The statement that damages the base document; the UIDs it needs are found by class.
  std::function<void(const fs::path&)> make;
  const char* finding;
};

uint32 FirstOfClass(const fs::path& path, ClassID cls) {
  FileEdit edit(path);
  const std::vector<uint32> rows = edit.RowsOf(cls);
  return rows.empty() ? 0 : rows.front();
}

constexpr ClassID kContentRecordClass{0x156};
constexpr ClassID kSwatchClass{0x1f05};

const NamedDamage kNamedDamages[] = {
    {"ContentRecordDeleted",
     [](const fs::path& p) {
       const uint32 record = FirstOfClass(p, kContentRecordClass);
       FileEdit edit(p);
       edit.Exec("DELETE FROM objects WHERE uid = " + std::to_string(record));
       edit.Exec("UPDATE meta SET value = value - 1 WHERE key = 'count'");
     },
     "no content record: "},
    {"SwatchRowEmptied",
     [](const fs::path& p) {
       const uint32 swatch = FirstOfClass(p, kSwatchClass);
       FileEdit(p).Exec("UPDATE objects SET data = zeroblob(0) WHERE uid = " + std::to_string(swatch));
     },
     "unreadable: "},
    {"SpreadImplementationRenumbered",
     [](const fs::path& p) {
       const uint32 spread = FirstOfClass(p, kSpreadBoss);
       FileEdit edit(p);
       Bytes row = *edit.Row(spread);
       row[36] ^= 1;  // inside the ID of the spread's list of pages
       edit.SetRow(spread, row);
     },
     "not of its class: "},
    {"FreeListInHeader",
     [](const fs::path& p) {
       Bytes bytes = ReadFile(p);
       bytes[35] = 5;  // a first free-list page, and a count of them, that the file has not
       bytes[39] = 2;
       WriteFile(p, bytes);
     },
     "file: "},
};

class VelloraNamedDamageTest : public VelloraCheckAgreesTest, public testing::WithParamInterface<NamedDamage> {};

TEST_P(VelloraNamedDamageTest, CheckNamesItAndAgreesWithOpen) {
  const NamedDamage& damage = GetParam();
  const fs::path base = MakeBase();
  const fs::path path = Documents() / (std::string(damage.name) + ".vldb");
  fs::copy_file(base, path);
  damage.make(path);
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
  EXPECT_FALSE(Lines(check.out, damage.finding).empty()) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "").back(), "damaged") << check.out;
  ExpectAgreement(path, damage.name);
}

INSTANTIATE_TEST_SUITE_P(Damages, VelloraNamedDamageTest, testing::ValuesIn(kNamedDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A content record whose plug-in version no conversion reaches: open refuses it, and so
// info (with its reason) and check.
TEST_F(VelloraCheckAgreesTest, AVersionNoConversionReachesIsRefusedByEach) {
  const fs::path path = MakeBase();
  {
    const uint32 record = FirstOfClass(path, kContentRecordClass);
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    ASSERT_EQ(db->BeginTransaction(), kSuccess);
    {
      InterfacePtr<IContentMgr> content(static_cast<IContentMgr*>(db->Instantiate(UID(record), kContentMgrIID)));
      ASSERT_TRUE(content);
      content->SetPluginVersion(kQuire, {2, 0});
    }
    EXPECT_EQ(quiretest::SaveInPlace(db), kSuccess);
    db->EndTransaction();
    DBUtils::DeleteDataBase(db);
  }
  const Outcome info = Vellora({"info", path.string()});
  EXPECT_EQ(info.exitCode, 1) << info.out << info.err;
  EXPECT_EQ(Lines(info.out, "conversion: "), std::vector<std::string>{"conversion: missing"}) << info.out;
  EXPECT_NE(info.err.find("cannot be opened"), std::string::npos) << info.err;
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "no conversion: 0x16301 ").size(), 1u) << check.out;
  ExpectAgreement(path, "unreachable version");
}

// A genuine older document is converted in memory before it is read: sound, and its log
// shows the entries the old version stored.
TEST_F(VelloraCheckAgreesTest, AnOlderDocumentIsSoundAndItsLogIsRead) {
  const fs::path path = MakeBase();
  {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    ASSERT_EQ(db->BeginTransaction(), kSuccess);
    {
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      content->SetPluginVersion(kQuire, {5, 15});
    }
    EXPECT_EQ(quiretest::SaveInPlace(db), kSuccess);
    const uint32 root = db->GetRootUID().Get();
    db->EndTransaction();
    DBUtils::DeleteDataBase(db);
    FileEdit(path).ReplaceItem(root, kDocumentLogImpl, Log515());
  }
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const Outcome log = Vellora({"log", path.string()});
  EXPECT_EQ(log.exitCode, 0) << log.err;
  EXPECT_NE(log.out.find("Created on Macintosh 10.04 in app version 5.0.3"), std::string::npos) << log.out;
  ExpectAgreement(path, "older document");
}

// The session database keeps objects its root does not own; they are what it is.
TEST_F(VelloraCheckAgreesTest, TheSessionDataBaseIsCheckedAsOne) {
  const Outcome ran = Session("new\n", {"--answer", "2"});
  ASSERT_EQ(ran.exitCode, 0) << ran.err;
  const fs::path session = Profile() / "SessionData.vldb";
  const Outcome check = Vellora({"check", session.string()}, "other");
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "").back(), "sound") << check.out;
  const Outcome info = Vellora({"info", session.string()}, "other");
  EXPECT_EQ(info.exitCode, 1) << info.out << info.err;
  EXPECT_NE(info.err.find("a session database, not a document"), std::string::npos) << info.err;
}

// A folder is refused by every document command, with the reason.
TEST_F(VelloraCheckAgreesTest, AFolderIsNoDocumentFile) {
  for (const char* command : {"check", "info", "log"}) {
    const Outcome run = Vellora({command, Documents().string()});
    EXPECT_EQ(run.exitCode, 1) << command << run.out << run.err;
    EXPECT_NE(run.err.find("a folder, not a document file"), std::string::npos) << command << run.err;
  }
}

// Two hundred files damaged at random, each one way: check and open agree on every one.
TEST_F(VelloraCheckAgreesTest, TwoHundredDamagedFilesMeetCheckAndOpenAgreeing) {
  const fs::path base = MakeBase();
  const Bytes original = ReadFile(base);
  ASSERT_FALSE(original.empty());
  std::mt19937 random(38);
  for (int n = 0; n < 200; ++n) {
    const fs::path path = Documents() / ("Damaged" + std::to_string(n) + ".vldb");
    std::string what = "case " + std::to_string(n) + ": ";
    Bytes bytes = original;
    const uint32 kind = random() % 6;
    if (kind == 0) {
      const std::size_t at = random() % bytes.size();
      const uint32 bit = random() % 8;
      bytes[at] ^= static_cast<uint8>(1u << bit);
      what += "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped";
    } else if (kind == 1) {
      bytes.resize(1 + random() % (bytes.size() - 1));
      what += "cut to " + std::to_string(bytes.size()) + " bytes";
    } else if (kind == 2) {
      const std::size_t at = random() % 100;
      bytes[at] ^= static_cast<uint8>(1u << (random() % 8));
      what += "header byte " + std::to_string(at) + " changed";
    }
    WriteFile(path, bytes);
    if (kind >= 3) {
      FileEdit edit(path);
      std::vector<uint32> uids;
      for (uint32 cls : {0x156u, 0x1f05u, 0xf8f00u, 0xfa400u, 0xf8f02u})
        for (uint32 uid : edit.RowsOf(ClassID{cls})) uids.push_back(uid);
      for (uint32 uid = 1; uid <= 40; ++uid)
        if (edit.Row(uid)) uids.push_back(uid);
      const uint32 uid = uids[random() % uids.size()];
      if (kind == 3) {
        const bool counted = random() % 2 == 0;
        edit.Exec("DELETE FROM objects WHERE uid = " + std::to_string(uid));
        if (counted) edit.Exec("UPDATE meta SET value = value - 1 WHERE key = 'count'");
        what += "row " + Hex(uid) + " deleted" + (counted ? "" : ", the count left");
      } else if (kind == 4) {
        edit.Exec("UPDATE objects SET data = zeroblob(0) WHERE uid = " + std::to_string(uid));
        what += "row " + Hex(uid) + " emptied";
      } else {
        Bytes row = *edit.Row(uid);
        const std::size_t at = random() % row.size();
        row[at] ^= static_cast<uint8>(1u << (random() % 8));
        edit.SetRow(uid, row);
        what += "byte " + std::to_string(at) + " of row " + Hex(uid) + " flipped";
      }
    }
    ExpectAgreement(path, what);
  }
}

}  // namespace
