// Running the built vellora command as a real process, for the tests of its commands.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quiretest {

inline const std::filesystem::path kVelloraCommand = std::filesystem::path(VELLORA_BINARY_DIR) / "app" / "vellora";

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A fresh folder of its own, removed at the end: tests run side by side.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "vellora-cli-XXXXXX").string();
    if (mkdtemp(pattern.data())) fPath = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!fPath.empty()) std::filesystem::remove_all(fPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs vellora with the arguments, standard input from /dev/null; environment entries
// given with an empty value are removed, the others set.
inline Outcome RunVellora(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {}) {
  const ScratchFolder folder;
  const std::string outPath = (folder.Path() / "out").string(), errPath = (folder.Path() / "err").string();

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [key, value] : environment)
    if (!value.empty()) env.push_back(key + "=" + value);

  std::vector<std::string> args{kVelloraCommand.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return outcome;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = ReadAll(outPath);
  outcome.err = ReadAll(errPath);
  return outcome;
}

}  // namespace quiretest
