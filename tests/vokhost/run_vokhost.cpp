/*
 * Runs vokhost as a child process for the tests and hands back its exit code and what it wrote.
 * RunVokhost puts the input into a scratch file, lets the platform's Spawn start the program and
 * wait for it, then reads its output files back. Those files live in one folder per test process,
 * removed when the tests end, and keep the same names from run to run, so runs within a process
 * must follow one another. Outside Windows, two more functions go through StartWithPipes instead,
 * to watch the child while its input is still open.
 */
#include "tests/vokhost/run_vokhost.h"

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
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;
#endif

namespace vokhost_test {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test programs that run at the same time out of each other's
// files. The static is set up on the first call, so the folder is created once and later calls
// only return its path.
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
  // The error_code overload does not throw, so a file that cannot be removed does not fail the
  // tests.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
  }
};
// Registered while statics are initialised, which is before the tests run. GoogleTest takes
// ownership of the object and deletes it.
const auto* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Binary mode keeps CR LF as written, which byte comparisons need. A file that cannot be opened
// reads as an empty string.
std::string ReadBack(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

#if defined(_WIN32)
std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures. As the length is passed explicitly, the count includes no
  // terminating NUL.
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

// One argument quoted so that the child's runtime reads it back unchanged.
std::wstring Quote(const std::wstring& arg) {
  // The quotes go around every argument, so an empty one or one with spaces still arrives as a
  // single argument.
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote. One backslash and a quote become 1 * 2 + 1 = 3 backslashes and the quote; before any
    // other character the count stays as it is.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes at the end stand before the closing quote, so they are doubled to keep it from
  // being escaped.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

int Spawn(const std::string& program, const std::vector<std::string>& args,
          const fs::path& in, const fs::path& out, const fs::path& err,
          const char*, OutputTo output) {
  std::wstring commandLine = Quote(Wide(program));
  for (const std::string& arg : args) commandLine += L" " + Quote(Wide(arg));
  // TRUE makes the handles inheritable; without it the child could not use them as its standard
  // streams.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const fs::path& path, bool write) {
    return CreateFileW(
        path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
        write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  // Stays invalid for OutputTo::Closed, which gives the child no standard output.
  HANDLE outHandle = INVALID_HANDLE_VALUE;
  if (output == OutputTo::File) {
    outHandle = open(out, true);
  } else if (output == OutputTo::Unwritable) {
    // The file has to exist before OPEN_EXISTING can open it. The handle is for reading only, so
    // the child's writes to it fail.
    std::ofstream(out).put('\n');
    outHandle = open(out, false);
  } else if (output == OutputTo::ClosedPipe) {
    HANDLE reading = INVALID_HANDLE_VALUE;
    if (CreatePipe(&reading, &outHandle, &inherit, 0)) CloseHandle(reading);
  }
  HANDLE handles[3] = {open(in, false), outHandle, open(err, true)};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  PROCESS_INFORMATION process{};
  // Remains -1 as the result if no attempt starts the program.
  DWORD code = static_cast<DWORD>(-1);
  const std::wstring programWide = Wide(program);
  // Under load wine itself sometimes dies while it starts a child, and
  // CreateProcessW then fails for a program that exists: at most two more
  // tries, each said on the test's output.
  bool started = false;
  for (int attempt = 1; attempt <= 3 && !started; ++attempt) {
    started = CreateProcessW(programWide.c_str(), commandLine.data(), nullptr,
                             nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process) != 0;
    // Read before fs::exists, whose own system calls may replace the last error.
    const auto error = static_cast<unsigned long>(GetLastError());
    std::error_code missing;
    // A program that does not exist is not tried again, as waiting would not make it appear.
    if (started || attempt == 3 || !fs::exists(programWide, missing)) break;
    std::fprintf(stderr, "CreateProcessW failed (error %lu), again: %s\n",
                 error, program.c_str());
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE handle : handles)
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return static_cast<int>(code);
}
#else
int Spawn(const std::string& program, const std::vector<std::string>& args,
          const fs::path& in, const fs::path& out, const fs::path& err,
          const char* locale, OutputTo output) {
  std::vector<std::string> environment;
  // An inherited LC_ALL is left out, so that the one added below is the only one the child sees.
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).substr(0, 7) != "LC_ALL=")
      environment.emplace_back(*entry);
  environment.push_back(std::string("LC_ALL=") + locale);
  std::vector<char*> envp;
  // The pointers are taken once the vector is complete: adding entries could move the strings and
  // leave earlier pointers dangling. The same holds for argv below.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argvStore = {program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The reading end is closed before the child starts, so no process holds it and the child's
  // writes find no reader.
  int closedPipe[2] = {-1, -1};
  if (output == OutputTo::ClosedPipe && pipe(closedPipe) == 0)
    close(closedPipe[0]);
  // These actions run in the child, in the order added, before the program starts. /dev/full opens
  // normally but fails each write for lack of space, while OutputTo::Closed leaves descriptor 1
  // closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (output == OutputTo::ClosedPipe)
    posix_spawn_file_actions_adddup2(&actions, closedPipe[1], 1);
  else if (output == OutputTo::File)
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  else if (output == OutputTo::Unwritable)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addclose(&actions, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr,
                                 argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (closedPipe[1] >= 0) close(closedPipe[1]);
  if (failed != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit status and gives -1, like one that never started.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace

namespace {

// Going through u8string makes the path read the name as UTF-8 on Windows too, where a plain
// string would be taken in the system's code page.
fs::path ScratchPath(const std::string& name) {
  return ScratchFolder() / std::u8string(name.begin(), name.end());
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

// The temporary stream is destroyed at the end of its statement, so the bytes are flushed and the
// file closed before the path is returned. A file of the same name is overwritten.
std::string ScratchFile(const std::string& name, std::string_view bytes) {
  const fs::path path = ScratchPath(name);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return Utf8(path);
}

// Writes the head, extends the file with zeros up to where the tail begins, then appends the tail.
// With size 100, head "x" and tail "ab" the file grows to 98 bytes and the tail fills offsets 98
// and 99. The size must be at least head and tail together: less would cut the head, or wrap the
// unsigned subtraction.
std::string SparseScratchFile(const std::string& name, uint64_t size,
                              std::string_view head, std::string_view tail) {
  const fs::path path = ScratchPath(name);
  std::ofstream(path, std::ios::binary)
      .write(head.data(), static_cast<std::streamsize>(head.size()));
  fs::resize_file(path, size - tail.size());
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(tail.data(), static_cast<std::streamsize>(tail.size()));
  return Utf8(path);
}

Outcome RunVokhost(const std::vector<std::string>& args, std::string_view input,
                   const char* locale, OutputTo output) {
#if defined(_WIN32)
  const std::string program = host::ProgramFolder() + "\\vokhost.exe";
#else
  const std::string program = host::ProgramFolder() + "/vokhost";
#endif
  const fs::path in = ScratchPath("stdin");
  ScratchFile("stdin", input);
  const fs::path out = ScratchFolder() / "stdout";
  const fs::path err = ScratchFolder() / "stderr";
  Outcome outcome;
  std::error_code ignored;
  // Removes the output of an earlier run, so that it cannot pass for this one's.
  fs::remove(out, ignored);
  outcome.exitCode = Spawn(program, args, in, out, err, locale, output);
  // With the other kinds of output there is nothing to read back, and Outcome::out stays empty.
  if (output == OutputTo::File) outcome.out = ReadBack(out);
  outcome.err = ReadBack(err);
  return outcome;
}

#if !defined(_WIN32)
namespace {

// Starts vokhost with the reading end of `toChild` as its standard input
// and the writing end of `fromChild` as its standard output, and closes
// both in this process; posix_spawn's result.
int StartWithPipes(const std::vector<std::string>& args, const int toChild[2],
                   const int fromChild[2], pid_t* child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // The child must not keep the writing end of its own input, or it would never see that input
  // end.
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  const std::string program = host::ProgramFolder() + "/vokhost";
  std::vector<std::string> argvStore = {program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStore) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int failed = posix_spawn(child, program.c_str(), &actions, nullptr,
                                 argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This process drops the child's ends even if the start failed. Holding the writing end of
  // fromChild would keep a reader here from ever seeing the end of the output.
  close(toChild[0]);
  close(fromChild[1]);
  return failed;
}

}  // namespace

int ExitWithInputOpenAndOutputClosed(const std::vector<std::string>& args,
                                     std::string_view first, int seconds) {
  // The result is the child's exit code, 128 plus the signal number if a signal ended it, -1 if it
  // was still running, -2 if a pipe or the start failed, or -3 if the input was not written in
  // full.
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0) return -2;
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return -2;
  }
  pid_t child = 0;
  const int failed = StartWithPipes(args, toChild, fromChild, &child);
  close(fromChild[0]);       // nobody reads the output
  // Otherwise writing to a child that has already ended would kill the test program; now write
  // fails and the code becomes -3.
  signal(SIGPIPE, SIG_IGN);  // this process writes to the child's input
  int code = -2;
  if (failed == 0) {
    if (write(toChild[1], first.data(), first.size()) !=
        static_cast<ssize_t>(first.size()))
      code = -3;
    int status = 0;
    // Looks every 100 ms, so 5 seconds make 50 looks. Here -2 also means that the child has not
    // ended yet.
    for (int tenths = 0; tenths < seconds * 10 && code == -2; ++tenths) {
      if (waitpid(child, &status, WNOHANG) == child)
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else
        usleep(100000);
    }
    if (code == -3) waitpid(child, &status, 0);
    if (code == -2) {
      code = -1;  // still running: end it
      // Ending the input lets a child that waits for more of it finish, so that waitpid can
      // collect it.
      close(toChild[1]);
      toChild[1] = -1;
      waitpid(child, &status, 0);
    }
  }
  if (toChild[1] >= 0) close(toChild[1]);
  return code;
}

std::string OutputWhileInputOpen(const std::vector<std::string>& args,
                                 std::string_view first, size_t expectedBytes,
                                 int seconds) {
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0) return "<no pipe>";
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return "<no pipe>";
  }
  pid_t child = 0;
  const int failed = StartWithPipes(args, toChild, fromChild, &child);
  std::string got;
  if (failed == 0 && write(toChild[1], first.data(), first.size()) ==
                         static_cast<ssize_t>(first.size())) {
    pollfd wait{fromChild[0], POLLIN, 0};
    // The timeout applies to each wait for more output, not to their sum. The result may be longer
    // than expectedBytes, since a read takes up to 256 bytes at once.
    while (got.size() < expectedBytes && poll(&wait, 1, seconds * 1000) > 0) {
      char chunk[256];
      const ssize_t n = read(fromChild[0], chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<size_t>(n));
    }
  }
  // Must come before the draining loop: the child may end its output only after its input has
  // ended.
  close(toChild[1]);
  char rest[256];
  // Discards the remaining output, so that the child cannot block on a full pipe and waitpid
  // returns. If the start failed, no writer is left and the first read ends the loop.
  while (read(fromChild[0], rest, sizeof rest) > 0) {
  }
  close(fromChild[0]);
  int status = 0;
  if (failed == 0) waitpid(child, &status, 0);
  return got;
}
#endif

}  // namespace vokhost_test
