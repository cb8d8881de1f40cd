/*
 * Grows output blocks for the converters and settles what happens at a byte that cannot be
 * converted. A block starts as all zeros, grows through vok_py_out_room, may be copied into a
 * bytes object, and ends in vok_py_out_free. Its capacity alone tells whether it came from malloc
 * or, on Linux, from mmap, so growing and freeing must use the same threshold.
 */
#define _GNU_SOURCE /* mremap */
#include "conversion.h"

#include <stdlib.h>
#include <string.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

/* Blocks from this size on are mapped, and their pages asked to be huge:
 * fresh small pages cost more to fault in than the conversion itself. */
#define VOK_PY_MAPPED_FROM ((size_t)1 << 21)

void vok_py_advise_huge(void* at, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t page = (uintptr_t)1 << 21;
  /* Rounds inwards to whole 2 MiB pages, leaving neighbouring memory alone: 4 MiB at address 3 MiB
     gives only 4 to 6 MiB. The advice is a hint, so its result is ignored. */
  const uintptr_t start = ((uintptr_t)at + page - 1) & ~(page - 1);
  const uintptr_t end = ((uintptr_t)at + size) & ~(page - 1);
  if (end > start) madvise((void*)start, end - start, MADV_HUGEPAGE);
#else
  (void)at;
  (void)size;
#endif
}

/* A new block of `cap` bytes holding the `len` bytes of `old` (of
 * `old_cap`), which it replaces; NULL when refused (`old` then stays). */
static char* resized(char* old, size_t len, size_t old_cap, size_t cap) {
#if defined(__linux__)
  if (cap >= VOK_PY_MAPPED_FROM) {
    void* at = old_cap >= VOK_PY_MAPPED_FROM
                   ? mremap(old, old_cap, cap, MREMAP_MAYMOVE)
                   : mmap(NULL, cap, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return NULL;
    vok_py_advise_huge(at, cap);
    /* Crossing from the heap to a mapping: the bytes move by hand, and the old block is freed only
       once the mapping exists. */
    if (old_cap < VOK_PY_MAPPED_FROM) {
      if (len > 0) memcpy(at, old, len);
      free(old);
    }
    return at;
  }
#else
  (void)len;
  (void)old_cap;
#endif
  return realloc(old, cap);
}

int vok_py_out_room(vok_py_out* out, size_t more) {
  if (out->cap - out->len >= more) return 0;
  /* Doubling from 64 keeps capacities powers of two, so mapped sizes are whole pages. An empty
     block asked for 100 bytes goes from 64 to 128. */
  size_t cap = out->cap < 64 ? 64 : out->cap;
  while (cap - out->len < more) {
    /* Checked before doubling, which would otherwise wrap to 0 and never end the loop. */
    if (cap > SIZE_MAX / 2) {
      PyErr_NoMemory();
      return -1;
    }
    cap *= 2;
  }
  char* at = resized(out->at, out->len, out->cap, cap);
  if (!at) {
    PyErr_NoMemory();
    return -1;
  }
  out->at = at;
  out->cap = cap;
  return 0;
}

int vok_py_out_append(vok_py_out* out, const char* bytes, size_t size) {
  if (vok_py_out_room(out, size) < 0) return -1;
  if (size > 0) memcpy(out->at + out->len, bytes, size);
  out->len += size;
  return 0;
}

PyObject* vok_py_out_bytes(const vok_py_out* out) {
  /* Allocated without contents, so that the huge page advice comes before the copy first touches
     the memory. */
  PyObject* bytes = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)out->len);
  if (!bytes) return NULL;
  char* at = PyBytes_AsString(bytes);
  if (out->len >= VOK_PY_MAPPED_FROM) vok_py_advise_huge(at, out->len);
  if (out->len > 0) memcpy(at, out->at, out->len);
  return bytes;
}

void vok_py_out_free(vok_py_out* out) {
#if defined(__linux__)
  if (out->cap >= VOK_PY_MAPPED_FROM)
    munmap(out->at, out->cap);
  else
#endif
    free(out->at);
  out->at = NULL;
  out->len = out->cap = 0;
}

int vok_py_policy_of(const char* errors, int native, PyObject** handler) {
  *handler = NULL;
  if (native && (!errors || strcmp(errors, "strict") == 0))
    return VOK_PY_STRICT;
  /* A null `errors` has already returned above when `native` is set, so strcmp never sees it. */
  if (native && strcmp(errors, "replace") == 0) return VOK_PY_REPLACE;
  *handler = PyCodec_LookupError(errors ? errors : "strict");
  return *handler ? VOK_PY_HANDLER : -1;
}

PyObject* vok_py_handle(PyObject* handler, PyObject* exc, Py_ssize_t len,
                        Py_ssize_t* resume) {
  /* Lets a caller pass the result of building the exception unchecked. */
  if (!exc) return NULL;
  PyObject* answer = PyObject_CallFunctionObjArgs(handler, exc, NULL);
  Py_DECREF(exc);
  if (!answer) return NULL;
  PyObject* replacement = NULL;
  Py_ssize_t at = 0;
  if (!PyTuple_Check(answer) || PyTuple_Size(answer) != 2 ||
      !(PyUnicode_Check(PyTuple_GetItem(answer, 0)) ||
        PyBytes_Check(PyTuple_GetItem(answer, 0))) ||
      !PyLong_Check(PyTuple_GetItem(answer, 1))) {
    PyErr_SetString(PyExc_TypeError,
                    "the error handler must return a (str or bytes, int) "
                    "tuple");
  } else if ((at = PyLong_AsSsize_t(PyTuple_GetItem(answer, 1))) == -1 &&
             PyErr_Occurred()) {
  } else {
    /* With len 10, -3 becomes 7 and -11 becomes -1, which is refused; 10 itself is allowed and
       resumes at the end. */
    if (at < 0) at += len;
    if (at < 0 || at > len) {
      PyErr_Format(PyExc_IndexError,
                   "position %zd from the error handler is out of bounds", at);
    } else {
      /* The tuple only lends its item, so a reference is taken before the tuple is dropped. */
      replacement = Py_NewRef(PyTuple_GetItem(answer, 0));
      *resume = at;
    }
  }
  Py_DECREF(answer);
  return replacement;
}

Py_ssize_t vok_py_utf8_chars(const char* utf8, size_t len) {
  Py_ssize_t chars = 0;
  for (size_t i = 0; i < len; ++i)
    chars += ((unsigned char)utf8[i] & 0xC0) != 0x80;
  return chars;
}
