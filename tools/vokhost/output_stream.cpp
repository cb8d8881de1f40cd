#include "tools/vokhost/output_stream.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "sjis/debug_check.h"
#include "tools/vokhost/exit_status.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tools/vokhost/wide_text.h"
#else
#include <unistd.h>

#include <csignal>
#endif

namespace vokhost {
namespace {

constexpr size_t kBufferSize = size_t{1} << 20;
constexpr size_t kMostPerWrite = size_t{1} << 30;

struct OutputState {
  std::unique_ptr<char[]> buffer;
  size_t used = 0;
  int error = 0;        // errno of the first failed write
  bool closed = false;  // the first failed write found its reader gone
#if defined(_WIN32)
  bool outConsole = false;
  bool errConsole = false;
#endif
  // A thread's capture (CaptureOutput).
  std::string* captureOut = nullptr;
  std::string* captureMessages = nullptr;
  size_t captureMost = 0;
};

// Constant-initialized, so that no use of it pays for a guard: the cut
// writes twice per line.
OutputState gState;
// The calling thread's: gState, or its capture. A pointer constant-
// initialized, so that no use of it pays for a guard either.
thread_local OutputState* tState = &gState;

OutputState& State() { return *tState; }

#if defined(_WIN32)
// The errno of a failed WriteFile. The system's own call, not the
// runtime's _write, which under wine loses the reason a pipe failed.
int WriteErrno(DWORD reason) {
  switch (reason) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:  // wine, for a Unix pipe
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}
#endif

// Writes all of `bytes` to the descriptor; false with errno on a failure.
bool WriteAll(int fd, std::string_view bytes) {
#if defined(_WIN32)
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
#endif
  while (!bytes.empty()) {
    const size_t ask =
        bytes.size() < kMostPerWrite ? bytes.size() : kMostPerWrite;
#if defined(_WIN32)
    DWORD done = 0;
    if (handle == INVALID_HANDLE_VALUE ||
        !WriteFile(handle, bytes.data(), static_cast<DWORD>(ask), &done,
                   nullptr)) {
      errno =
          handle == INVALID_HANDLE_VALUE ? EBADF : WriteErrno(GetLastError());
      return false;
    }
#else
    const ssize_t done = write(fd, bytes.data(), ask);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
#endif
    if (done == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

void Emit(std::string_view bytes) {
  OutputState& state = State();
  if (state.captureOut != nullptr) {
    if (state.error != 0) return;
    if (state.captureOut->size() + bytes.size() > state.captureMost) {
      state.error = EFBIG;
      return;
    }
    state.captureOut->append(bytes);
    return;
  }
  if (state.error == 0 && !WriteAll(1, bytes)) {
    state.error = errno;
    state.closed = errno == EPIPE;
  }
}

#if defined(_WIN32)
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool WriteConsoleText(DWORD which, std::wstring_view text) {
  HANDLE console = GetStdHandle(which);
  while (!text.empty()) {
    const DWORD ask =
        static_cast<DWORD>(text.size() < 16384 ? text.size() : 16384);
    DWORD done = 0;
    if (!WriteConsoleW(console, text.data(), ask, &done, nullptr) || done == 0)
      return false;
    text.remove_prefix(done);
  }
  return true;
}
#endif

}  // namespace

void StartOutput() {
  OutputState& state = State();
  state.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
#if defined(_WIN32)
  // Results go out byte for byte, and messages end in LF alone.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  state.outConsole = IsConsole(STD_OUTPUT_HANDLE);
  state.errConsole = IsConsole(STD_ERROR_HANDLE);
#else
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void WriteOutput(std::string_view bytes) {
  OutputState& state = State();
  if (state.used + bytes.size() > kBufferSize) {
    FlushOutput();
    if (bytes.size() >= kBufferSize / 2) {  // large results go out directly
      Emit(bytes);
      return;
    }
  }
  if (bytes.empty()) return;  // its data() may be null
  std::memcpy(state.buffer.get() + state.used, bytes.data(), bytes.size());
  state.used += bytes.size();
}

void WriteOutputLine(std::string_view bytes, std::string_view end) {
  OutputState& state = State();
  const size_t size = bytes.size() + end.size();
  if (state.used + size > kBufferSize) {
    WriteOutput(bytes);
    WriteOutput(end);
    return;
  }
  char* to = state.buffer.get() + state.used;
  if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
  to += bytes.size();
  switch (end.size()) {  // LF or CR LF, stored without a call
    case 2:
      to[1] = end[1];
      [[fallthrough]];
    case 1:
      to[0] = end[0];
      [[fallthrough]];
    case 0:
      break;
    default:
      std::memcpy(to, end.data(), end.size());
  }
  state.used += size;
}

char* ReserveOutput(size_t size) {
  VOK_DCHECK(size <= kMostReserved);
  OutputState& state = State();
  if (state.used + size > kBufferSize) FlushOutput();
  return state.buffer.get() + state.used;
}

void CommitOutput(size_t size) {
  OutputState& state = State();
  VOK_DCHECK(state.used + size <= kBufferSize);
  state.used += size;
}

bool FlushOutput() {
  OutputState& state = State();
  if (state.used > 0) {
    Emit(std::string_view(state.buffer.get(), state.used));
    state.used = 0;
  }
  return state.error == 0;
}

bool OutputFailed() { return State().error != 0; }

int FlushedExitStatus() {
  if (FlushOutput()) return kExitOk;
  if (State().closed) return kExitClosedOutput;
  WriteMessage(std::string("vokhost: write error: ") +
               std::strerror(State().error) + "\n");
  return kExitInputOutput;
}

#if defined(_WIN32)
bool OutputIsConsole() { return State().outConsole; }

void WriteOutputWide(std::wstring_view text) {
  OutputState& state = State();
  if (!FlushOutput()) return;
  if (!WriteConsoleText(STD_OUTPUT_HANDLE, text)) state.error = EIO;
}
#endif

// A thread's capture state, kept for its next capture. A plain pointer
// freed by EndCaptures: a thread_local with a destructor is unsafe at
// thread exit in MinGW's runtime.
thread_local OutputState* tCapture = nullptr;

void CaptureOutput(std::string* out, std::string* messages, size_t most) {
  if (tCapture == nullptr) {
    tCapture = new OutputState;
    tCapture->buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  }
  OutputState* state = tCapture;
  state->used = 0;
  state->error = 0;
  state->closed = false;
#if defined(_WIN32)
  state->outConsole = gState.outConsole;
  state->errConsole = gState.errConsole;
#endif
  state->captureOut = out;
  state->captureMessages = messages;
  state->captureMost = most;
  tState = state;
}

void EndCapture() {
  FlushOutput();
  tState = &gState;
}

void EndCaptures() {
  delete tCapture;
  tCapture = nullptr;
}

bool CaptureOverflowed() { return State().error == EFBIG; }

void WriteMessage(std::string_view text) {
  if (State().captureMessages != nullptr) {
    State().captureMessages->append(text);
    return;
  }
#if defined(_WIN32)
  if (State().errConsole) {
    std::wstring wide;
    if (WideFromUtf8(text, &wide) && WriteConsoleText(STD_ERROR_HANDLE, wide))
      return;
  }
  // Redirected: the ANSI code page, whatever it cannot show as '?'.
  std::wstring wide;
  if (GetACP() != CP_UTF8 && WideFromUtf8(text, &wide) && !wide.empty()) {
    const int inSize = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), inSize,
                                         nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      std::string local(static_cast<size_t>(size), '\0');
      WideCharToMultiByte(CP_ACP, 0, wide.data(), inSize, local.data(), size,
                          nullptr, nullptr);
      WriteAll(2, local);
      return;
    }
  }
#endif
  WriteAll(2, text);
}

}  // namespace vokhost
