#include "run_vokhost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/plugin_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace vokhost_test {
namespace {

namespace fs = std::filesystem;

fs::path ScratchFolder() {
#if defined(_WIN32)
  const auto pid = static_cast<unsigned long>(GetCurrentProcessId());
#else
  const auto pid = static_cast<unsigned long>(getpid());
#endif
  static const fs::path folder = [pid] {
    fs::path path =
        fs::temp_directory_path() / ("vokhost_tests_" + std::to_string(pid));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

// Removes the scratch folder when the tests are done.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
  }
};
const auto* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

std::string ReadBack(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

#if defined(_WIN32)
// One argument quoted so that the child's runtime reads it back unchanged.
std::string Quote(const std::string& arg) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

int Spawn(const std::string& program, const std::vector<std::string>& args,
          const fs::path& in, const fs::path& out, const fs::path& err,
          const char*) {
  std::string commandLine = Quote(program);
  for (const std::string& arg : args) commandLine += " " + Quote(arg);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const fs::path& path, bool write) {
    return CreateFileA(
        path.string().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
        write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE handles[3] = {open(in, false), open(out, true), open(err, true)};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  PROCESS_INFORMATION process{};
  DWORD code = static_cast<DWORD>(-1);
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr,
                     TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE handle : handles) CloseHandle(handle);
  return static_cast<int>(code);
}
#else
int Spawn(const std::string& program, const std::vector<std::string>& args,
          const fs::path& in, const fs::path& out, const fs::path& err,
          const char* locale) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).substr(0, 7) != "LC_ALL=")
      environment.emplace_back(*entry);
  environment.push_back(std::string("LC_ALL=") + locale);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvStore = {program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr,
                                 argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace

std::string ScratchFile(const std::string& name, std::string_view bytes) {
  const fs::path path = ScratchFolder() / name;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

Outcome RunVokhost(const std::vector<std::string>& args, std::string_view input,
                   const char* locale) {
#if defined(_WIN32)
  const std::string program = host::ProgramFolder() + "\\vokhost.exe";
#else
  const std::string program = host::ProgramFolder() + "/vokhost";
#endif
  const fs::path in = ScratchFile("stdin", input);
  const fs::path out = ScratchFolder() / "stdout";
  const fs::path err = ScratchFolder() / "stderr";
  Outcome outcome;
  outcome.exitCode = Spawn(program, args, in, out, err, locale);
  outcome.out = ReadBack(out);
  outcome.err = ReadBack(err);
#if defined(_WIN32)
  // Standard error is in text mode there, with CR LF line ends.
  std::erase(outcome.err, '\r');
#endif
  return outcome;
}

}  // namespace vokhost_test
