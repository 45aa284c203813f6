// The command blocks of README.md, run as written: each in a fresh folder that stands for
// a checkout (its build/ is the build under test), with a home and a /tmp of its own, so
// that the default profile and every profile a block names are fresh. A block shows its
// commands after "$ " (lines that end with | or \ go on on the next line) and then what
// they print: the standard output whole and in order, and any lines of the standard
// error it wants seen. The error output may hold nothing else but alerts and the shell's
// report of the session a crash line ends, so a command that fails cannot pass unseen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunVellora.h"

namespace {

namespace fs = std::filesystem;

// The one command no block runs: it builds and runs every test, this one among them.
constexpr const char* kBuildAndTest = "./scripts/build-and-test";

struct Block {
  int line = 0;                    // of its opening fence
  std::string script;              // its commands, as bash takes them
  std::vector<std::string> shown;  // what it shows them print
  bool prompted = false;           // commands after "$ "; else a script of commands that shows no output
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Block> ReadmeBlocks(const std::string& text) {
  std::vector<Block> blocks;
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t indent = lines[i].find_first_not_of(' ');
    if (indent == std::string::npos || lines[i].compare(indent, 3, "```") != 0) continue;
    Block block;
    block.line = static_cast<int>(i + 1);
    std::vector<std::string> body;
    for (++i; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.find_first_not_of(' ') == indent && line.compare(indent, 3, "```") == 0) break;
      body.push_back(line.substr(std::min(indent, line.find_first_not_of(' ') == std::string::npos ? line.size() : indent)));
    }
    for (const std::string& line : body) block.prompted = block.prompted || line.starts_with("$ ");
    bool continued = false;
    for (const std::string& line : body) {
      if (!block.prompted || continued || line.starts_with("$ ")) {
        const std::string command = continued || !block.prompted ? line : line.substr(2);
        if (command.substr(0, command.find_first_of(" #")) != kBuildAndTest) block.script += command + "\n";
        continued = block.prompted && (line.ends_with("|") || line.ends_with("\\"));
      } else {
        block.shown.push_back(line);
      }
    }
    // A block that shows no output must at least run through.
    if (!block.prompted) block.script = "set -e\n" + block.script;
    blocks.push_back(block);
  }
  return blocks;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A folder that stands for a checkout: the source tree's entries, the build under test as
// build/, an empty home and a tmp/ that stands for /tmp.
class Checkout {
 public:
  Checkout() {
    fs::create_directories(Root());
    const fs::path source = VELLORA_SOURCE_DIR;
    for (const auto& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("build") && name != ".git") fs::create_symlink(entry.path(), Root() / name);
    }
    fs::create_directory_symlink(VELLORA_BINARY_DIR, Root() / "build");
    fs::create_directories(Root() / "home");
    fs::create_directories(Tmp());
  }
  fs::path Root() const { return fFolder.Path() / "checkout"; }
  fs::path Tmp() const { return Root() / "tmp"; }
  // The README's /tmp is the checkout's own.
  std::string Here(const std::string& text) const { return Replaced(text, "/tmp/", Tmp().string() + "/"); }

 private:
  quiretest::ScratchFolder fFolder;
};

struct BlockRun {
  pid_t pid = -1;
  fs::path script, out, err;
  int status = -1;
};

// Starts the block's commands in bash in the checkout, with its home and none of the
// caller's data, state or plug-in folders.
BlockRun Start(const Checkout& checkout, const std::string& script, const fs::path& files) {
  BlockRun run;
  const fs::path path = run.script = files / "block.sh";
  std::ofstream(path) << checkout.Here(script);
  run.out = files / "out";
  run.err = files / "err";
  const std::vector<std::string> environment = quiretest::ChildEnvironment(
      {{"HOME", (checkout.Root() / "home").string()},
       {"TMPDIR", checkout.Tmp().string()},
       {"LC_ALL", "C.UTF-8"},
       {"XDG_DATA_HOME", ""},
       {"XDG_STATE_HOME", ""},
       {"XDG_CONFIG_HOME", ""},
       {"VELLORA_PLUGIN_DIR", ""},
       {"OLDPWD", ""}});
  std::vector<std::string> args{"/bin/bash", "--noprofile", "--norc", path.string()};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, checkout.Root().c_str());
  // No terminal to ask: alerts no --answer answers are not asked of whoever runs the tests.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  if (posix_spawn(&run.pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) run.pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

void Wait(BlockRun& run) {
  if (run.pid > 0 && waitpid(run.pid, &run.status, 0) != run.pid) run.status = -1;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The shell's report of a command a signal ended (the session a crash line ends), on the
// line of the script and on the next.
bool ShellReportsASignal(const std::string& line, const fs::path& script) {
  static const std::regex report(R"(^.*: line [0-9]+: +[0-9]+ (Done|Killed)\b.*|^ +[0-9]+ (Done|Killed) .*)");
  return (line.starts_with(script.string() + ": ") || line.starts_with(" ")) && std::regex_match(line, report);
}

// Empty when the run printed what the block shows: every line of the standard output in
// order, the shown lines that are not among them from the standard error, in its order,
// and nothing else on the standard error but alerts and the shell's signal reports. The
// exit status counts only for a block that shows no output: a crash line ends its
// session by a signal on purpose.
std::string Mismatch(const Checkout& checkout, const Block& block, const BlockRun& run) {
  const std::vector<std::string> out = SplitLines(quiretest::ReadAll(run.out)),
                                 err = SplitLines(quiretest::ReadAll(run.err));
  std::vector<std::string> shown;
  for (const std::string& line : block.shown) shown.push_back(checkout.Here(line));
  std::string why;
  size_t o = block.prompted ? 0 : out.size(), e = 0;
  std::vector<bool> errShown(err.size(), false);
  for (const std::string& line : shown) {
    if (o < out.size() && out[o] == line) {
      ++o;
      continue;
    }
    size_t at = e;
    while (at < err.size() && err[at] != line) ++at;
    if (at == err.size()) {
      why = "shown but not printed here: " + line + "\n";
      break;
    }
    errShown[at] = true;
    e = at + 1;
  }
  if (why.empty() && o < out.size()) why = "printed but not shown: " + out[o] + "\n";
  if (why.empty())
    for (size_t i = 0; i < err.size(); ++i)
      if (!errShown[i] && !err[i].starts_with("alert: ") && !ShellReportsASignal(err[i], run.script)) {
        why = "on the standard error but not shown: " + err[i] + "\n";
        break;
      }
  if (!block.prompted && why.empty() && !(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0))
    why = "the commands did not all succeed\n";
  if (why.empty()) return "";
  return "README.md line " + std::to_string(block.line) + ": " + why + "--- commands\n" + checkout.Here(block.script) +
         "--- shown\n" + Joined(shown) + "--- standard output\n" + Joined(out) + "--- standard error\n" + Joined(err);
}

std::vector<Block> Blocks() {
  return ReadmeBlocks(quiretest::ReadAll(fs::path(VELLORA_SOURCE_DIR) / "README.md"));
}

TEST(Readme, EveryCommandBlockPrintsWhatItShows) {
  const std::vector<Block> blocks = Blocks();
  // Far fewer would mean the blocks were not found, not that they pass.
  ASSERT_GE(blocks.size(), 15u);
  struct Running {
    const Block* block;
    std::unique_ptr<Checkout> checkout;
    std::unique_ptr<quiretest::ScratchFolder> files;
    BlockRun run;
  };
  // Side by side: each block has folders of its own.
  std::vector<Running> runs;
  for (const Block& block : blocks) {
    Running r{&block, std::make_unique<Checkout>(), std::make_unique<quiretest::ScratchFolder>(), {}};
    r.run = Start(*r.checkout, block.script, r.files->Path());
    ASSERT_GT(r.run.pid, 0) << "README.md line " << block.line;
    runs.push_back(std::move(r));
  }
  for (Running& r : runs) Wait(r.run);
  for (const Running& r : runs)
    if (const std::string why = Mismatch(*r.checkout, *r.block, r.run); !why.empty()) ADD_FAILURE() << why;
}

// The tour run twice in one folder prints the same, the second time replacing the file
// of the first after asking.
TEST(Readme, TheTourRunAgainPrintsTheSame) {
  const std::vector<Block> blocks = Blocks();
  const Block* tour = nullptr;
  for (const Block& block : blocks)
    if (block.prompted && block.script.find("tour.session") != std::string::npos) tour = &block;
  ASSERT_NE(tour, nullptr) << "no block runs the tour";
  const Checkout checkout;
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE("run " + std::to_string(time));
    const quiretest::ScratchFolder files;
    BlockRun run = Start(checkout, tour->script, files.Path());
    ASSERT_GT(run.pid, 0);
    Wait(run);
    if (const std::string why = Mismatch(checkout, *tour, run); !why.empty()) ADD_FAILURE() << why;
    EXPECT_EQ(quiretest::ReadAll(run.err).find("already exists. Do you want to replace it?") != std::string::npos,
              time == 2)
        << quiretest::ReadAll(run.err);
  }
}

}  // namespace
