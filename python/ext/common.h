/* What the extension's files share: bytes-like arguments, statuses turned
 * into exceptions, and the rule for releasing the GIL. */
#ifndef VOKSTR_PYTHON_COMMON_H
#define VOKSTR_PYTHON_COMMON_H

#include <Python.h>
#include <stddef.h>
#include <stdint.h>

#include "include/vokstr.h"

/* Buffers from this size on are scanned with the GIL released; below it
 * the release costs more than it frees. */
#define VOK_PY_RELEASE_FROM ((size_t)1 << 15)

/* Runs `stmt` with the GIL released when `len` bytes are worth it. */
#define VOK_PY_SCAN(len, stmt)                  \
  do {                                          \
    if ((size_t)(len) >= VOK_PY_RELEASE_FROM) { \
      Py_BEGIN_ALLOW_THREADS stmt;              \
      Py_END_ALLOW_THREADS                      \
    } else {                                    \
      stmt;                                     \
    }                                           \
  } while (0)

/* Takes a contiguous read-only view of `obj` (bytes, bytearray,
 * memoryview, mmap, ...). A str is refused with a TypeError that says to
 * encode it first, any other object without the buffer protocol with one
 * that names its type. Returns 0, or -1 with an exception set. */
int vok_py_view(PyObject* obj, Py_buffer* view, const char* name);

/* The text and the pattern of a call: both views taken, or neither
 * (-1 with an exception set). */
int vok_py_views(PyObject* data_obj, Py_buffer* data, PyObject* pattern_obj,
                 Py_buffer* pattern, const char* pattern_name);

/* Releases what vok_py_views took. */
void vok_py_release(Py_buffer* data, Py_buffer* pattern);

/* Sets the exception for a library status other than VOK_OK (keeping one
 * already set, such as the allocator's) and returns NULL. An empty pattern
 * is named by what the call calls it: "empty separator" (as bytes.split
 * says), "empty sub", "empty old". */
PyObject* vok_py_fail(int status, const char* pattern);

/* The keyword `fold` for PyArg_Parse's O&: True or False, nothing else
 * (a TypeError), into the int at `fold`. Returns 1, or 0 with an exception
 * set. */
int vok_py_fold(PyObject* obj, void* fold);

/* The library's flags for the keyword `fold`. */
unsigned vok_py_flags(int fold);

#endif
