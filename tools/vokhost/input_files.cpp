/*
 * Opens, reads, seeks and closes inputs by file descriptor on Windows and POSIX, and provides a
 * scratch file that vanishes by itself. Callers open an input by name or take descriptor 0 for
 * standard input, read it in pieces or whole, and hand it to CloseInput, which leaves standard
 * input open. Failures come back as false or a negative number; the open and whole-read functions
 * also give a message, which OpenNamedInput writes out itself.
 */
#include "tools/vokhost/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/terminal_encoding.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "tools/vokhost/wide_text.h"
#else
#include <unistd.h>
#endif

namespace vokhost {
namespace {

// Also the largest request passed to _read and _write on Windows, whose sizes are unsigned and
// whose results are int, so a size_t must not be handed over unchecked.
constexpr size_t kReadChunk = size_t{1} << 20;

std::string TooLong(const std::string& what) {
  return what + " is longer than the host's longest string (" +
         std::to_string(kLongestHostString) + " bytes)";
}

}  // namespace

// Gives -1 for a pipe, a terminal or a failed query, which callers use as the sign that no size is
// known beforehand.
int64_t RegularFileSize(int fd) {
#if defined(_WIN32)
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
    return -1;
#else
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
#endif
  return static_cast<int64_t>(info.st_size);
}

bool OpenInputFile(const std::string& name, int* fd, std::string* error) {
  const std::string what = "cannot read file '" + Shown(name) + "': ";
#if defined(_WIN32)
  std::wstring wide;
  if (!WideFromUtf8(name, &wide)) {
    *error = what + "the name is not valid UTF-8";
    return false;
  }
  // Asked before opening, so that a directory gets its own message instead of the error _wopen
  // would report for it.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = what + "it is a directory";
    return false;
  }
  *fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
#else
  *fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  if (*fd < 0) {
    *error = what + std::strerror(errno);
    return false;
  }
#if !defined(_WIN32)
  // On POSIX, opening a directory for reading succeeds, so the check has to follow the open and
  // close the descriptor again. After a false return *fd is not to be used.
  struct stat info {};
  if (fstat(*fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    CloseInput(*fd);
    *error = what + "it is a directory";
    return false;
  }
#endif
  return true;
}

bool OpenNamedInput(const std::string& file, int* fd, std::string* name) {
  if (file == "-") {
    *fd = OpenStandardInput();
    *name = "standard input";
    return true;
  }
  std::string error;
  if (!OpenInputFile(file, fd, &error)) {
    WriteMessage("vokhost: " + error + "\n");
    return false;
  }
  *name = "file '" + file + "'";
  return true;
}

int OpenStandardInput() {
#if defined(_WIN32)
  // In text mode the C runtime would turn CR LF into LF and take Ctrl-Z as the end of the input.
  _setmode(0, _O_BINARY);
#endif
  return 0;
}

void CloseInput(int fd) {
  // Negative values are ignored too, so the result of a failed open may be passed here.
  if (fd <= 0) return;  // standard input stays open
#if defined(_WIN32)
  _close(fd);
#else
  close(fd);
#endif
}

// May return fewer bytes than asked for; 0 is the end of the input and a negative result leaves
// the reason in errno. A read interrupted by a signal is repeated.
std::ptrdiff_t ReadInput(int fd, char* into, size_t size) {
  for (;;) {
#if defined(_WIN32)
    const unsigned ask =
        static_cast<unsigned>(size < kReadChunk ? size : kReadChunk);
    const int got = _read(fd, into, ask);
#else
    const ssize_t got = read(fd, into, size);
#endif
    if (got >= 0 || errno != EINTR) return got;
  }
}

int64_t InputOffset(int fd) {
  // An input that is not a regular file has no offset to come back to, so it gives -1 just as a
  // failed seek does.
  if (RegularFileSize(fd) < 0) return -1;
#if defined(_WIN32)
  return _lseeki64(fd, 0, SEEK_CUR);
#else
  return lseek(fd, 0, SEEK_CUR);
#endif
}

bool SeekInput(int fd, int64_t offset) {
#if defined(_WIN32)
  return _lseeki64(fd, offset, SEEK_SET) == offset;
#else
  return lseek(fd, offset, SEEK_SET) == offset;
#endif
}

int OpenScratchFile() {
#if defined(_WIN32)
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH ||
      GetTempFileNameW(folder, L"vok", 0, name) == 0)
    return -1;
  // GetTempFileNameW has already created the file. _O_TEMPORARY deletes it when the descriptor
  // closes; if the open fails, it has to be deleted by hand.
  const int fd = _wopen(name, _O_RDWR | _O_BINARY | _O_TEMPORARY);
  if (fd < 0) DeleteFileW(name);
  return fd;
#else
  const char* folder = std::getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  name += "/vokhost-line-XXXXXX";
  // mkostemp writes the chosen name over the X characters, so the unlink below removes the right
  // file. The data stays reachable through the descriptor and is freed when that closes, even if
  // the process is killed.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
#endif
}

bool WriteScratch(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const size_t ask = size < kReadChunk ? size : kReadChunk;
#if defined(_WIN32)
    const int done = _write(fd, bytes, static_cast<unsigned>(ask));
#else
    const ssize_t done = write(fd, bytes, ask);
    if (done < 0 && errno == EINTR) continue;
#endif
    // A write may take part of the bytes, and the loop goes on with the rest. A result of 0 counts
    // as failure, since repeating it might not end.
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool ReadWholeInput(int fd, const std::string& what, std::string* bytes,
                    std::string* error) {
  bytes->clear();
  const int64_t size = RegularFileSize(fd);
  // The limit is cast to a signed type so that the -1 of a pipe compares as small and passes on to
  // the loop.
  if (size > static_cast<int64_t>(kLongestHostString)) {
    *error = TooLong(what);
    return false;
  }
  try {
    // One byte more than a regular file holds, to see its end in one go.
    bytes->resize(size >= 0 ? static_cast<size_t>(size) + 1 : kReadChunk);
    size_t used = 0;
    for (;;) {
      // A regular file of 10 bytes gets a buffer of 11: one read can take 10 and the next finds
      // the end without growing. Pipes and files that grow meanwhile double the buffer, which
      // starts with at least one byte.
      if (used == bytes->size()) bytes->resize(bytes->size() * 2);
      const std::ptrdiff_t got =
          ReadInput(fd, bytes->data() + used, bytes->size() - used);
      if (got < 0) {
        *error = "cannot read " + what + ": " + std::strerror(errno);
        return false;
      }
      if (got == 0) break;
      used += static_cast<size_t>(got);
      // Checked again while reading, because a pipe has no size to test beforehand and a file may
      // have grown since.
      if (used > kLongestHostString) {
        *error = TooLong(what);
        return false;
      }
    }
    bytes->resize(used);
  } catch (const std::bad_alloc&) {
    *error = "no memory to read " + what;
    return false;
  }
  return true;
}

}  // namespace vokhost
