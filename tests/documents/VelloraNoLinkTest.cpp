// No file the host writes in the profile or beside a document is reached through a
// symbolic link: a link planted at any of their names (or in the recovery folder's place)
// is refused, named where the user sees it, and left as it is with what it points at.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Quoted;
using quiretest::Outcome;

constexpr const char kTargetText[] = "the user's own file\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class VelloraNoLinkTest;

struct LinkCase {
  const char* name;
  // Runs what must come first and answers where the link goes.
  fs::path (*place)(VelloraNoLinkTest& test);
  // The session that would write there; DOC stands for the document's path.
  const char* lines;
  // Where the refusal is told: in the message log when empty, else in the session's
  // standard error.
  const char* told;
  bool folder = false;  // the link points at a folder, not a file
};

class VelloraNoLinkTest : public velloratest::VelloraTest, public testing::WithParamInterface<LinkCase> {
 public:
  using VelloraTest::Documents;
  using VelloraTest::Profile;
  fs::path Document() const { return Documents() / "Mine.vldb"; }
  fs::path RecoveryDir() const { return Profile() / "Recovery"; }
  fs::path Outside() const { return Profile().parent_path() / "outside"; }

  // A session that leaves what the lines made and is killed.
  void Crash(const std::string& lines) {
    const Outcome crashed = Session(lines + "crash\n");
    ASSERT_EQ(crashed.signal, SIGKILL) << crashed.err;
  }

  fs::path Copy() const { return Documents() / "Copy.vldb"; }

  // DOC and COPY in the lines stand for those two paths.
  std::string WithDocument(std::string lines) const {
    for (const auto& [word, path] : {std::pair<std::string, fs::path>{"DOC", Document()}, {"COPY", Copy()}})
      for (std::size_t at = lines.find(word); at != std::string::npos;
           at = lines.find(word, at + Quoted(path).size()))
        lines.replace(at, word.size(), Quoted(path));
    return lines;
  }
};

fs::path FirstEnding(const fs::path& folder, const std::string& suffix) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(suffix)) return entry.path();
  return {};
}

const LinkCase kLinkCases[] = {
    {"RecoveryList", [](VelloraNoLinkTest& t) { return t.RecoveryDir() / "RecoveryData"; }, "open DOC\nclose 1\n", ""},
    {"RecoverySwapFile", [](VelloraNoLinkTest& t) { return t.RecoveryDir() / "RecoveryData.SwapFile"; },
     "open DOC\nclose 1\n", ""},
    {"RecoveryFolder", [](VelloraNoLinkTest& t) { return t.RecoveryDir(); },
     "open DOC\nminisave 1 5000\nrecoverysave 1\nclose 1\n", "", true},
    {"RecoveryData",
     [](VelloraNoLinkTest& t) {
       // Its name is the one a crash left; nothing of that crash is left to recover.
       t.Crash(t.WithDocument("open DOC\nminisave 1 5000\nrecoverysave 1\n"));
       const fs::path data = FirstEnding(t.RecoveryDir(), ".vlrecovery");
       fs::remove(t.RecoveryDir() / "RecoveryData");
       fs::remove(data);
       return data;
     },
     "open DOC\nminisave 1 5000\nrecoverysave 1\nclose 1\n", ""},
    {"SessionDatabase", [](VelloraNoLinkTest& t) { return t.Profile() / "SessionData.vldb"; }, "list\n",
     "is a symbolic link; it was left as it is, and the session runs without its database"},
    {"SessionRecoveryData", [](VelloraNoLinkTest& t) { return t.Profile() / "SessionData.vlrecovery"; },
     "watermark app Draft\nrecoverysave app\n", ""},
    {"MessageLog",
     [](VelloraNoLinkTest& t) {
       // A damaged recovery list is something to log.
       std::ofstream(t.RecoveryDir() / "RecoveryData", std::ios::trunc) << "damaged";
       return t.Profile() / "MessageLog.txt";
     },
     "list\n", "is a symbolic link; nothing is written through it, and it is left as it is."},
    {"Preferences", [](VelloraNoLinkTest& t) { return t.Profile() / "UserPreferences.vlpref"; },
     "new\nsaveas 1 COPY\nclose 1\n", ""},
    {"PreferencesLock", [](VelloraNoLinkTest& t) { return t.Profile() / "UserPreferences.vlpref.lock"; },
     "new\nsaveas 1 COPY\nclose 1\n", ""},
    {"ProfileLock", [](VelloraNoLinkTest& t) { return t.Profile() / "Session.lock"; }, "list\n",
     "is a symbolic link, which is left as it is"},
    {"DocumentLock",
     [](VelloraNoLinkTest& t) {
       t.Crash(t.WithDocument("open DOC\n"));
       const fs::path lock = FirstEnding(t.Documents(), ".vllk");
       fs::remove(lock);
       return lock;
     },
     "open DOC\nclose 1\n", ""},
    {"SaveTemporary",
     [](VelloraNoLinkTest& t) {
       fs::path temp = t.Copy();
       temp += ".tmp-a1b2c3";
       return temp;
     },
     "open DOC\nsaveas 1 COPY\nclose 1\n", ""},
    {"DocumentJournal",
     [](VelloraNoLinkTest& t) {
       fs::path journal = t.Document();
       journal += "-journal";
       return journal;
     },
     "open DOC\nclose 1\n", ""},
};

TEST_P(VelloraNoLinkTest, IsRefusedToldAndLeftAsItIs) {
  const LinkCase& c = GetParam();
  MakeDocument(Document().filename().string());
  ASSERT_EQ(Session("list\n").exitCode, 0);  // the profile as a first session leaves it
  fs::create_directories(Outside());
  const fs::path place = c.place(*this);
  ASSERT_FALSE(place.empty());
  fs::remove_all(place);
  fs::remove(Profile() / "MessageLog.txt");
  const fs::path target = Outside() / (c.folder ? "folder" : "target");
  if (c.folder)
    fs::create_directory(target);
  else
    std::ofstream(target, std::ios::binary) << kTargetText;
  fs::create_symlink(target, place);

  const Outcome run = Session(WithDocument(c.lines));
  ASSERT_TRUE(fs::is_symlink(place)) << run.err;
  EXPECT_EQ(fs::read_symlink(place), target);
  if (c.folder) {
    EXPECT_TRUE(fs::is_empty(target));
  } else {
    EXPECT_EQ(Bytes(target), kTargetText);
  }
  if (*c.told) {
    EXPECT_TRUE(Contains(run.err, place.string() + " " + c.told)) << run.err;
  } else {
    const std::string log = Bytes(Profile() / "MessageLog.txt");
    EXPECT_TRUE(Contains(log, place.string() + " is a symbolic link; nothing was written through it, and it is left as "
                                               "it is."))
        << log << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, VelloraNoLinkTest, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
