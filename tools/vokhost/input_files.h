// Files and standard input as vokhost reads them: opened by name (by the
// wide name on Windows), read whole within the host's longest string, or
// one block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ops/method_rules.h"

namespace vokhost {

// The longest string the host holds, in bytes: the plug-in's own limit.
inline constexpr uint64_t kLongestHostString = kMaxResultLength;

// Opens a file for reading. False with a message naming the file and the
// reason, a directory included.
bool OpenInputFile(const std::string& name, int* fd, std::string* error);
int OpenStandardInput();  // binary mode on Windows
// Opens `file` ("-": standard input) and names it for messages: "file
// 'a.csv'" or "standard input". False, with the message written, for a
// file that cannot be opened.
bool OpenNamedInput(const std::string& file, int* fd, std::string* name);
void CloseInput(int fd);

// One read of at most `size` bytes: the count, 0 at the end of the input,
// -1 on an error (errno tells which).
std::ptrdiff_t ReadInput(int fd, char* into, size_t size);

// The size of a regular file, or -1 for anything else (a pipe, a device).
int64_t RegularFileSize(int fd);

// The read offset of an input that can seek (a regular file), or -1 for
// one that cannot (a pipe, a terminal).
int64_t InputOffset(int fd);
bool SeekInput(int fd, int64_t offset);

// A temporary file for reading and writing, removed when it is closed (or
// at once, on Linux), for a line too long to hold in memory; -1 when none
// can be made.
int OpenScratchFile();
// Writes all of `bytes`; false on an error.
bool WriteScratch(int fd, const char* bytes, size_t size);

// All of the input, which `what` names in messages ("file 'a.csv'"). False
// with a message when it cannot be read, there is no memory for it, or it
// is longer than the host's longest string; a file's size is checked
// before anything is read.
bool ReadWholeInput(int fd, const std::string& what, std::string* bytes,
                    std::string* error);

}  // namespace vokhost
