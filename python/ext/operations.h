/* The module's functions, one file per kind of answer. */
#ifndef VOKSTR_PYTHON_OPERATIONS_H
#define VOKSTR_PYTHON_OPERATIONS_H

#include "common.h"

/* Functions with kwargs go into the method table through KEYWORDS with METH_VARARGS |
   METH_KEYWORDS; they return a new reference, or NULL with an exception set. */
PyObject* vok_py_count(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_find(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_find_all(PyObject* self, PyObject* args, PyObject* kwargs);
/* Registered as METH_O: data is the argument itself, not a tuple. */
PyObject* vok_py_validate(PyObject* self, PyObject* data);
PyObject* vok_py_replace(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_split(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_rows(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_columns(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_csv_rows(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_csv_columns(PyObject* self, PyObject* args, PyObject* kwargs);
/* Returns a capsule that owns the reader and its cell maker; vok_py_csv_feed accepts only a
   capsule of that name. */
PyObject* vok_py_csv_reader_new(PyObject* self, PyObject* args,
                                PyObject* kwargs);
/* Call it with successive blocks, then once with None, which gives the records still held back. */
PyObject* vok_py_csv_feed(PyObject* self, PyObject* args);
/* Takes make before data; make(n) must return a writable buffer of n object cells, or TypeError is
   raised. */
PyObject* vok_py_csv_arrays(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_csv_record_starts(PyObject* self, PyObject* args,
                                   PyObject* kwargs);
PyObject* vok_py_csv_scan_block(PyObject* self, PyObject* args,
                                PyObject* kwargs);
/* Takes a sequence of the tuples vok_py_csv_scan_block returns. */
PyObject* vok_py_csv_block_starts(PyObject* self, PyObject* args);

/* Adds vokstr.RecordTooLong to the module: 0, or -1 with an exception. */
int vok_py_records_ready(PyObject* module);

/* Conversion between CP932 and UTF-8 (decode.c, encode.c, inspect.c),
 * each with its documentation. */
PyObject* vok_py_decode(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_to_utf8(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_decode_part(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_encode(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_from_utf8(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* vok_py_inspect(PyObject* self, PyObject* data);
/* Declared as arrays, not pointers, so that their addresses are constants the static method table
   can be initialised with. */
extern const char vok_py_decode_doc[];
extern const char vok_py_to_utf8_doc[];
extern const char vok_py_encode_doc[];
extern const char vok_py_from_utf8_doc[];
extern const char vok_py_inspect_doc[];

#endif
