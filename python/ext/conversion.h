/* What decoding and encoding share: the output they grow, the errors=
 * argument read as a policy of the library or as a codecs error handler,
 * and the handler's answer checked. */
#ifndef VOKSTR_PYTHON_CONVERSION_H
#define VOKSTR_PYTHON_CONVERSION_H

#include "common.h"

/* Inputs are converted in pieces of this size, the output growing as it
 * fills. */
#define VOK_PY_PIECE ((size_t)1 << 24)

/* A growing block of output, malloc'd. */
typedef struct {
  char* at;
  size_t len;
  size_t cap;
} vok_py_out;

/* Makes room for `more` bytes past out->len; 0, or -1 with MemoryError. */
int vok_py_out_room(vok_py_out* out, size_t more);
/* Appends bytes[0, size); 0, or -1 with MemoryError. */
int vok_py_out_append(vok_py_out* out, const char* bytes, size_t size);
void vok_py_out_free(vok_py_out* out);
/* A new bytes object holding the output. */
PyObject* vok_py_out_bytes(const vok_py_out* out);
/* Asks for huge pages over the whole 2 MiB pages of [at, at + size). */
void vok_py_advise_huge(void* at, size_t size);

/* How errors= is served: by the library's strict or replace policy, or by
 * the codecs error handler of that name (any other name, or every name
 * where the library's replacement would not be Python's). */
typedef enum { VOK_PY_STRICT, VOK_PY_REPLACE, VOK_PY_HANDLER } vok_py_policy;

/* The policy for `errors` (NULL: strict); for VOK_PY_HANDLER, *handler is
 * a new reference to the handler (codecs.lookup_error). With `native`
 * false only the handler serves. -1 with LookupError for an unknown name. */
int vok_py_policy_of(const char* errors, int native, PyObject** handler);

/* Calls `handler` with the exception `exc` (which it takes over) and
 * checks its answer: a (str or bytes, int) pair whose position, counted
 * from the end when negative, lies in [0, len]. Returns the replacement
 * (a new reference) with *resume set, or NULL with an exception. */
PyObject* vok_py_handle(PyObject* handler, PyObject* exc, Py_ssize_t len,
                        Py_ssize_t* resume);

/* The number of UTF-8 characters in utf8[0, len): the bytes that are no
 * continuation byte. */
Py_ssize_t vok_py_utf8_chars(const char* utf8, size_t len);

/* data[0, len) decoded as decode(data, errors) decodes it, through
 * `scratch` (kept between calls): a str, or NULL with an exception whose
 * object is the cell's bytes. */
PyObject* vok_py_decode_cell(const char* data, size_t len, int policy,
                             PyObject* handler, vok_py_out* scratch);

#endif
