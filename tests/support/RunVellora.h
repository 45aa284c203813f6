// Running the built vellora command as a real process, for the tests of its commands.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quiretest {

inline const std::filesystem::path kVelloraCommand = std::filesystem::path(VELLORA_BINARY_DIR) / "app" / "vellora";

struct Outcome {
  int exitCode = -1;  // -1 when a signal ended the process
  std::string out;
  std::string err;
  int signal = 0;     // the signal that ended it, 0 when it exited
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

// The environment of this process with the entries given: an empty value removes one.
inline std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& environment) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [key, value] : environment)
    if (!value.empty()) env.push_back(key + "=" + value);
  return env;
}

// Starts vellora with standard output and error going to files; standard input is the
// file at inputPath, or the read end of a pipe when inputPipe is not -1. Answers the
// process ID, -1 when it did not start.
inline pid_t SpawnVellora(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                          const std::string& inputPath, int inputPipe, const std::string& outPath,
                          const std::string& errPath, const std::string& workingFolder = "") {
  std::vector<std::string> env = ChildEnvironment(environment);
  std::vector<std::string> args{kVelloraCommand.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputPipe >= 0)
    posix_spawn_file_actions_adddup2(&actions, inputPipe, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  // A session of its own: no child asks the terminal of whoever runs the tests.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for the process; the exit code, or -1 and the signal when a signal ended it.
inline void WaitForVellora(pid_t pid, Outcome& outcome) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// Runs vellora with the arguments, standard input from the file at inputPath (default
// /dev/null); environment entries given with an empty value are removed, the others set.
inline Outcome RunVellora(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          const std::string& inputPath = "/dev/null", const std::string& workingFolder = "") {
  const ScratchFolder folder;
  const std::string outPath = (folder.Path() / "out").string(), errPath = (folder.Path() / "err").string();
  Outcome outcome;
  const pid_t pid = SpawnVellora(arguments, environment, inputPath, -1, outPath, errPath, workingFolder);
  if (pid < 0) return outcome;
  WaitForVellora(pid, outcome);
  outcome.out = ReadAll(outPath);
  outcome.err = ReadAll(errPath);
  return outcome;
}

// The same with the text as its standard input.
inline Outcome RunVelloraWithInput(const std::vector<std::string>& arguments, const std::string& input,
                                   const std::map<std::string, std::string>& environment = {}) {
  const ScratchFolder folder;
  const std::filesystem::path inputPath = folder.Path() / "in";
  std::ofstream(inputPath) << input;
  return RunVellora(arguments, environment, inputPath.string());
}

// A vellora process that runs beside the test, reading its standard input from a pipe
// the test writes to, so that it can be told what to do next once it has done
// something. Killed when the object goes before Finish.
class VelloraProcess {
 public:
  explicit VelloraProcess(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {}) {
    // A write after the process ended must fail, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    // Both ends close on exec: only the child's standard input, a duplicate, stays open,
    // so no other child keeps this one's input from ending.
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    fPid = SpawnVellora(arguments, environment, "", ends[0], OutPath(), ErrPath());
    ::close(ends[0]);
    fInput = ends[1];
  }
  ~VelloraProcess() {
    CloseInput();
    if (fPid > 0) {
      ::kill(fPid, SIGKILL);
      Outcome ignored;
      WaitForVellora(fPid, ignored);
    }
  }
  VelloraProcess(const VelloraProcess&) = delete;
  VelloraProcess& operator=(const VelloraProcess&) = delete;

  bool Started() const { return fPid > 0; }

  // Sends the signal to the process; false when it has ended.
  bool Signal(int number) { return fPid > 0 && ::kill(fPid, number) == 0; }

  // Writes the lines, each ended by a new line.
  bool Send(const std::string& lines) {
    const std::string text = lines.ends_with("\n") ? lines : lines + "\n";
    return fInput >= 0 && ::write(fInput, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // Waits until the output holds the text; false when the process ended or the time
  // ran out first. The limit only keeps a broken build from hanging the tests.
  bool WaitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (ReadAll(OutPath()).find(text) != std::string::npos) return true;
      int status = 0;
      if (fPid <= 0 || waitpid(fPid, &status, WNOHANG) != 0) {
        fEnded = {};
        if (fPid > 0) {
          if (WIFEXITED(status)) fEnded.exitCode = WEXITSTATUS(status);
          if (WIFSIGNALED(status)) fEnded.signal = WTERMSIG(status);
        }
        fPid = -1;
        return ReadAll(OutPath()).find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Ends the input and waits for the process to end.
  Outcome Finish() {
    CloseInput();
    Outcome outcome = fEnded;
    if (fPid > 0) WaitForVellora(fPid, outcome);
    fPid = -1;
    outcome.out = ReadAll(OutPath());
    outcome.err = ReadAll(ErrPath());
    return outcome;
  }

  std::string Output() const { return ReadAll(OutPath()); }
  std::string Errors() const { return ReadAll(ErrPath()); }

 private:
  std::string OutPath() const { return (fFolder.Path() / "out").string(); }
  std::string ErrPath() const { return (fFolder.Path() / "err").string(); }
  void CloseInput() {
    if (fInput >= 0) ::close(fInput);
    fInput = -1;
  }

  ScratchFolder fFolder;
  pid_t fPid = -1;
  int fInput = -1;
  Outcome fEnded;
};

}  // namespace quiretest
