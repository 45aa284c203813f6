// The end of a "vellora session" that can neither save a modified document nor keep it for
// recovery, as real processes: the document goes to a rescue copy beside its file, else in
// the profile, else in the temporary folder, a copy that opens with the change and checks
// sound; only when no place takes one does the session say that the change is lost. The
// places are made unwritable by a file standing where a folder should be, which stops
// every user, root too.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Quoted;
using quiretest::Outcome;
using quiretest::VelloraProcess;

constexpr int kExitOK = 0;
constexpr int kExitError = 1;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A file where the folder was: nothing can be written inside it any more.
void ReplaceFolderWithFile(const fs::path& folder) {
  fs::path moved = folder;
  moved += ".moved";
  fs::rename(folder, moved);
  std::ofstream(folder) << "no folder";
}

enum class Where { kBeside, kProfile, kTemporary, kNowhere };

struct RescueCase {
  const char* name;
  bool saved;               // the document has a file; else it was never saved
  const char* answers;      // "" for none: the end keeps the document for recovery
  bool documentFolderGone;  // after the change, a file stands where the document's folder was
  bool profileGone;         // after the change, a file stands where the profile was
  bool temporaryGone;       // the temporary folder names a path under a file
  bool nameTaken;           // a file of the rescue copy's first name is there already
  int signal;               // 0: the lines end
  Where where;
};

const RescueCase kRescueCases[] = {
    {"BesideTheDocument", true, "", false, false, false, false, 0, Where::kBeside},
    {"BesideTheDocumentNeverOverAFile", true, "", false, false, false, true, 0, Where::kBeside},
    {"InTheProfileWhenTheSaveFailsToo", true, "1", true, false, false, false, 0, Where::kProfile},
    {"InTheProfileForADocumentNeverSaved", false, "", false, false, false, false, 0, Where::kProfile},
    {"InTheTemporaryFolder", false, "", false, true, false, false, 0, Where::kTemporary},
    {"Nowhere", false, "", false, true, true, false, 0, Where::kNowhere},
    {"BesideTheDocumentOnASignal", true, "", false, false, false, false, SIGTERM, Where::kBeside},
    {"InTheProfileOnASignal", true, "", true, false, false, false, SIGINT, Where::kProfile},
    {"InTheTemporaryFolderOnASignal", false, "", false, true, false, false, SIGHUP, Where::kTemporary},
    {"NowhereOnASignal", false, "", false, true, true, false, SIGTERM, Where::kNowhere},
};

class VelloraRescueTest : public velloratest::VelloraTest, public testing::WithParamInterface<RescueCase> {
 protected:
  fs::path Scratch() const { return Documents().parent_path(); }
  fs::path Temporary() const { return Scratch() / "tmp"; }

  // Every rescue copy under the scratch folder, wherever it went.
  std::vector<fs::path> RescueCopies() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Scratch(), ec), end; !ec && it != end; it.increment(ec))
      if (Has(it->path().filename().string(), "(rescued")) found.push_back(it->path());
    return found;
  }
};

TEST_P(VelloraRescueTest, TheChangeIsInARescueCopyOrSaidToBeLost) {
  const RescueCase& c = GetParam();
  const fs::path path = MakeDocument("Kept.vldb");
  // The recovery folder cannot be made: no recovery data can be written.
  std::ofstream(Profile() / "Recovery") << "no folder";
  fs::create_directories(Temporary());
  std::ofstream(Scratch() / "file") << "no folder";
  const fs::path temporary = c.temporaryGone ? Scratch() / "file" / "tmp" : Temporary();
  const fs::path taken = Documents() / "Kept (rescued).vldb";
  if (c.nameTaken) std::ofstream(taken) << "someone else's";

  std::vector<std::string> arguments{"--profile", Profile().string()};
  if (*c.answers) arguments.insert(arguments.end(), {"--answer", c.answers});
  arguments.push_back("session");
  Outcome ended;
  {
    VelloraProcess session(arguments, {{"TMPDIR", temporary.string()}});
    // Opened without a lock the whole file is read at once: the document needs its file
    // no more when its folder goes.
    const std::string first = c.saved ? "open " + Quoted(path) + " nolock" : "new";
    ASSERT_TRUE(session.Send(first + "\nblackbox 1 set 7 rescued\nlist"));
    ASSERT_TRUE(session.WaitForOutput("modified: yes")) << session.Errors();
    if (c.documentFolderGone) ReplaceFolderWithFile(Documents());
    if (c.profileGone) ReplaceFolderWithFile(Profile());
    if (c.signal) {
      ASSERT_TRUE(session.Signal(c.signal));
    }
    ended = session.Finish();
  }
  EXPECT_EQ(ended.exitCode, c.signal ? 128 + c.signal : kExitError) << ended.err;
  EXPECT_TRUE(Has(ended.err, "doc 1: the recovery data was not written")) << ended.err;

  if (c.where == Where::kNowhere) {
    EXPECT_TRUE(Has(ended.err, "doc 1: its changes are lost: no copy could be written anywhere (")) << ended.err;
    EXPECT_FALSE(Has(ended.err, "rescued to")) << ended.err;
    EXPECT_TRUE(RescueCopies().empty());
    return;
  }
  const fs::path folder = c.where == Where::kBeside    ? Documents()
                          : c.where == Where::kProfile ? Profile()
                                                       : Temporary();
  const std::string name = std::string(c.saved ? "Kept" : "Untitled-1") + (c.nameTaken ? " (rescued 2)" : " (rescued)");
  const fs::path rescued = folder / (name + ".vldb");
  EXPECT_TRUE(Has(ended.err, "doc 1: rescued to " + rescued.string() + "\n")) << ended.err;
  EXPECT_FALSE(Has(ended.err, "lost")) << ended.err;
  EXPECT_EQ(RescueCopies().size(), c.nameTaken ? 2u : 1u);
  if (c.nameTaken) {
    EXPECT_EQ(Bytes(taken), "someone else's");
  }

  const Outcome checked = Vellora({"check", rescued.string()}, "after");
  EXPECT_EQ(checked.exitCode, kExitOK) << checked.out << checked.err;
  EXPECT_TRUE(checked.out.ends_with("sound\n")) << checked.out;
  const Outcome reopened = Session("open " + Quoted(rescued) + "\nblackbox 1 get 7\nlist\n", {}, "after");
  EXPECT_EQ(reopened.exitCode, kExitOK) << reopened.err;
  EXPECT_TRUE(Has(reopened.out, "blackbox 7: \"rescued\"")) << reopened.out << reopened.err;
  EXPECT_TRUE(Has(reopened.out, "modified: no")) << reopened.out;
}

INSTANTIATE_TEST_SUITE_P(Ends, VelloraRescueTest, testing::ValuesIn(kRescueCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
