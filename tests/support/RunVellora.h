// Running the built vellora command as a real process, for the tests of its commands.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  std::string notRun; // why it could not be run at all, empty when it ran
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

// The strings as the null-ended array of pointers exec takes; the strings outlive it.
inline std::vector<char*> NullEnded(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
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
  std::vector<char*> argv = NullEnded(args), envp = NullEnded(env);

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

// "vellora session" on the built plug-in with a profile in the folder and the lines as
// its standard input; the answers, when given, go to its questions as --answer.
inline Outcome RunVelloraSession(const ScratchFolder& folder, const std::string& lines, const std::string& answers = "",
                          const std::map<std::string, std::string>& environment = {}) {
  std::vector<std::string> arguments{"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                     (folder.Path() / "profile").string()};
  if (!answers.empty()) arguments.insert(arguments.end(), {"--answer", answers});
  arguments.push_back("session");
  return RunVelloraWithInput(arguments, lines, environment);
}

// "vellora check" of the file, with the same profile.
inline Outcome RunCheck(const ScratchFolder& folder, const std::string& file) {
  return RunVellora(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "check", file});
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

// Running vellora where file permissions bind. The superuser passes every permission
// check, so its runs become "nobody" (65534 where there is no such entry); anyone else
// runs vellora as themselves.
struct TestUser {
  uid_t uid = 0;
  gid_t gid = 0;
  bool switched = false;  // a user other than the one running the tests
};

inline TestUser UnprivilegedUser() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid(), false};
  if (const passwd* entry = ::getpwnam("nobody")) return {entry->pw_uid, entry->pw_gid, true};
  return {65534, 65534, true};
}

// Whether the user can use each path with the access mode (R_OK, W_OK, X_OK) given:
// asked of the system by a child process that has become the user.
inline bool UserCanAccess(const TestUser& user, const std::vector<std::pair<std::filesystem::path, int>>& paths) {
  if (!user.switched) {
    for (const auto& [path, mode] : paths)
      if (::access(path.c_str(), mode) != 0) return false;
    return true;
  }
  std::vector<std::pair<std::string, int>> names;
  for (const auto& [path, mode] : paths) names.emplace_back(path.string(), mode);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(2);
    for (const auto& [name, mode] : names)
      if (::access(name.c_str(), mode) != 0) ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The vellora command the unprivileged user can run. The build's own when the user
// reaches it; else (a build under a home folder closed to others) a copy of the command,
// the host's libraries and the plug-in folder in a temporary folder others can reach,
// hard links where the files allow, removed when the tests end.
struct RunnableVellora {
  std::filesystem::path command;
  std::map<std::string, std::string> environment;  // what makes the copy use its own files
  std::string whyNot;                              // empty when there is one
};

namespace detail {

namespace fs = std::filesystem;

// What vellora loads: the command, the host's libraries and the plug-in folder's
// libraries and resource folders (by path, and whether it is a folder).
inline std::vector<std::pair<fs::path, bool>> VelloraFiles(std::string& error) {
  std::vector<std::pair<fs::path, bool>> files{{kVelloraCommand, false}};
  std::error_code ec;
  for (const fs::path& folder : {fs::path(VELLORA_BINARY_DIR) / "lib", fs::path(VELLORA_PLUGIN_DIR)})
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const fs::path& path = entry.path();
      if (path.extension() == ".so" && entry.is_regular_file(ec)) files.emplace_back(path, false);
      if (path.extension() == ".res" && entry.is_directory(ec)) files.emplace_back(path, true);
    }
  if (ec) error = "cannot list what vellora loads: " + ec.message();
  return files;
}

inline std::vector<std::pair<fs::path, int>> AccessNeeded(const std::vector<std::pair<fs::path, bool>>& files) {
  std::vector<std::pair<fs::path, int>> needed;
  for (const auto& [path, folder] : files) {
    needed.emplace_back(path, folder || path == files.front().first ? R_OK | X_OK : R_OK);
    if (folder)
      for (const auto& entry : fs::recursive_directory_iterator(path))
        needed.emplace_back(entry.path(), entry.is_directory() ? R_OK | X_OK : R_OK);
  }
  return needed;
}

// A file others may read (and run, when it is run) is linked; any other is copied and
// opened to them.
inline void Place(const fs::path& from, const fs::path& to, bool runs, std::error_code& ec) {
  const fs::perms others = runs ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read;
  if ((fs::status(from, ec).permissions() & others) == others) {
    fs::create_hard_link(from, to, ec);
    if (!ec) return;
  }
  ec.clear();
  fs::copy_file(from, to, ec);
  if (!ec) fs::permissions(to, runs ? fs::perms(0755) : fs::perms(0644), ec);
}

class VelloraCopy {
 public:
  ~VelloraCopy() {
    std::error_code ec;
    if (!fFolder.empty()) fs::remove_all(fFolder, ec);
  }

  RunnableVellora Make(const TestUser& user) {
    std::string error;
    const std::vector<std::pair<fs::path, bool>> files = VelloraFiles(error);
    if (!error.empty()) return {{}, {}, error};
    if (UserCanAccess(user, AccessNeeded(files))) return {kVelloraCommand, {}, ""};
    for (const fs::path& place : {fs::path(testing::TempDir()), fs::path("/tmp"), fs::path("/var/tmp")}) {
      if (!UserCanAccess(user, {{place, R_OK | X_OK}})) continue;
      std::string pattern = (place / "vellora-for-others-XXXXXX").string();
      if (!mkdtemp(pattern.data())) continue;
      fFolder = pattern;
      const fs::path bin = fFolder / "bin", lib = fFolder / "lib", plugIns = fFolder / "plugins";
      std::error_code ec;
      for (const fs::path& folder : {fFolder, bin, lib, plugIns}) {
        fs::create_directories(folder, ec);
        if (!ec) fs::permissions(folder, fs::perms(0755), ec);
      }
      std::vector<std::pair<fs::path, bool>> copied;
      for (const auto& [path, folder] : files) {
        if (ec) break;
        const fs::path to = (path == kVelloraCommand                            ? bin
                             : path.parent_path() == fs::path(VELLORA_PLUGIN_DIR) ? plugIns
                                                                                   : lib) /
                            path.filename();
        copied.emplace_back(to, folder);
        if (!folder) {
          Place(path, to, path == kVelloraCommand || path.extension() == ".so", ec);
          continue;
        }
        fs::create_directory(to, ec);
        for (auto entry = fs::recursive_directory_iterator(path, ec); !ec && entry != fs::recursive_directory_iterator();
             entry.increment(ec)) {
          const fs::path target = to / fs::relative(entry->path(), path, ec);
          if (ec) break;
          if (entry->is_directory(ec)) fs::create_directory(target, ec);
          else Place(entry->path(), target, false, ec);
        }
        for (auto entry = fs::recursive_directory_iterator(to, ec); !ec && entry != fs::recursive_directory_iterator();
             entry.increment(ec))
          if (entry->is_directory(ec)) fs::permissions(entry->path(), fs::perms(0755), ec);
        if (!ec) fs::permissions(to, fs::perms(0755), ec);
      }
      if (!ec && UserCanAccess(user, AccessNeeded(copied)))
        return {bin / kVelloraCommand.filename(),
                {{"LD_LIBRARY_PATH", lib.string()}, {"VELLORA_PLUGIN_DIR", plugIns.string()}},
                ""};
      error = "the copy in " + fFolder.string() + " failed" + (ec ? ": " + ec.message() : "");
      fs::remove_all(fFolder, ec);
      fFolder.clear();
    }
    return {{}, {}, "user " + std::to_string(user.uid) + " cannot reach " + kVelloraCommand.string() +
                    " or what it loads, and no copy it could reach was made" + (error.empty() ? "" : " (" + error + ")")};
  }

 private:
  fs::path fFolder;
};

}  // namespace detail

inline const RunnableVellora& VelloraForUnprivilegedUser() {
  static detail::VelloraCopy copy;
  static const RunnableVellora runnable = copy.Make(UnprivilegedUser());
  return runnable;
}

// Runs vellora as the unprivileged user with the text as its standard input, from the
// root folder. The user must reach each of the paths given (the profile, the documents);
// when it cannot, or cannot run vellora, nothing runs and Outcome::notRun says why.
inline Outcome RunVelloraUnprivileged(const std::vector<std::string>& arguments, const std::string& input,
                                      const std::vector<std::filesystem::path>& reached,
                                      const std::map<std::string, std::string>& environment = {}) {
  Outcome outcome;
  const TestUser user = UnprivilegedUser();
  const RunnableVellora& vellora = VelloraForUnprivilegedUser();
  if (!vellora.whyNot.empty()) {
    outcome.notRun = vellora.whyNot;
    return outcome;
  }
  for (const std::filesystem::path& path : reached)
    if (!UserCanAccess(user, {{path, std::filesystem::is_directory(path) ? R_OK | X_OK : R_OK}})) {
      outcome.notRun = "user " + std::to_string(user.uid) + " cannot reach " + path.string() +
                       " (a folder above it is closed to others: TEST_TMPDIR may name one it can reach)";
      return outcome;
    }
  const ScratchFolder folder;
  const std::filesystem::path in = folder.Path() / "in", out = folder.Path() / "out", err = folder.Path() / "err";
  std::ofstream(in) << input;
  std::map<std::string, std::string> all = environment;
  all.insert(vellora.environment.begin(), vellora.environment.end());
  std::vector<std::string> env = ChildEnvironment(all);
  std::vector<std::string> args{vellora.command.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = NullEnded(args), envp = NullEnded(env);
  // The child tells through this pipe why it did not get to run vellora; a successful
  // exec closes it unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    outcome.notRun = std::string("no pipe: ") + std::strerror(errno);
    return outcome;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    outcome.notRun = std::string("no child: ") + std::strerror(errno);
    return outcome;
  }
  if (child == 0) {
    auto fail = [&](const char* step) {
      const std::string why = std::string(step) + ": " + std::strerror(errno);
      [[maybe_unused]] const ssize_t written = ::write(report[1], why.data(), why.size());
      ::_exit(127);
    };
    const int fdIn = ::open(in.c_str(), O_RDONLY), fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
              fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fdIn < 0 || fdOut < 0 || fdErr < 0) fail("cannot open the standard files");
    if (::dup2(fdIn, 0) < 0 || ::dup2(fdOut, 1) < 0 || ::dup2(fdErr, 2) < 0) fail("cannot set the standard files");
    if (user.switched && (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
      fail("cannot become the unprivileged user");
    if (::chdir("/") != 0) fail("cannot change to the root folder");
    ::execve(argv[0], argv.data(), envp.data());
    fail("cannot run vellora");
  }
  ::close(report[1]);
  char why[256];
  const ssize_t length = ::read(report[0], why, sizeof why);
  ::close(report[0]);
  WaitForVellora(child, outcome);
  if (length > 0) {
    outcome.notRun = std::string(why, static_cast<size_t>(length));
    return outcome;
  }
  outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  return outcome;
}

}  // namespace quiretest
