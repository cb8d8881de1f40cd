/* split, rows and columns: fields as bytes objects.
 *
 * The separators are found over the whole buffer in one pass without the
 * GIL; the objects are made afterwards, in one go. A separator without an
 * LF never spans a line end, and LF is never part of a double-byte
 * character, so the occurrences found in the whole buffer are those of
 * each line on its own. */
#include <string.h>

#include "offsets.h"
#include "operations.h"

/* The list of the n + 1 fields of text[start, end) cut at the n
 * occurrences at[0, n). */
static PyObject* field_list(const char* text, size_t start, size_t end,
                            const uint64_t* at, size_t n, size_t sep_len) {
  PyObject* list = PyList_New((Py_ssize_t)(n + 1));
  if (!list) return NULL;
  size_t from = start;
  for (size_t i = 0; i <= n; ++i) {
    size_t to = i < n ? (size_t)at[i] : end;
    PyObject* field =
        PyBytes_FromStringAndSize(text + from, (Py_ssize_t)(to - from));
    if (!field) {
      Py_DECREF(list);
      return NULL;
    }
    PyList_SetItem(list, (Py_ssize_t)i, field);
    from = to + sep_len;
  }
  return list;
}

PyObject* vok_py_split(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"data", "sep", "maxsplit", "fold", NULL};
  PyObject *data_obj, *sep_obj;
  Py_ssize_t maxsplit = -1;
  int fold = 0;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|n$O&:split", names,
                                   &data_obj, &sep_obj, &maxsplit, vok_py_fold,
                                   &fold)) {
    return NULL;
  }
  Py_buffer data, sep;
  if (vok_py_views(data_obj, &data, sep_obj, &sep, "sep") < 0) return NULL;
  vok_py_offsets found = {NULL, 0, 0};
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_py_gather(
                  data.buf, (size_t)data.len, sep.buf, (size_t)sep.len,
                  vok_py_flags(fold),
                  maxsplit < 0 ? UINT64_MAX : (uint64_t)maxsplit, &found));
  PyObject* list = status == VOK_OK
                       ? field_list(data.buf, 0, (size_t)data.len, found.at,
                                    found.n, (size_t)sep.len)
                       : vok_py_fail(status, "separator");
  vok_py_offsets_free(&found);
  vok_py_release(&data, &sep);
  return list;
}

/* One line: its fields are text[start, end) (a CR before the LF left
 * out); the next line starts at `next`. */
typedef struct {
  size_t start;
  size_t end;
  size_t next;
} line_span;

static line_span line_at(const char* text, size_t len, size_t start) {
  line_span line = {start, len, len};
  const char* lf = memchr(text + start, '\n', len - start);
  if (lf) {
    line.end = (size_t)(lf - text);
    line.next = line.end + 1;
    if (line.end > start && text[line.end - 1] == '\r') --line.end;
  }
  return line;
}

/* A line, and its occurrences: at[first, first + inside). */
typedef struct {
  line_span line;
  size_t first;
  size_t inside;
} line_fields;

/* Where a walk over the lines is: the next line's start, the next
 * occurrence's index. */
typedef struct {
  size_t at;
  size_t k;
} line_walk;

/* The line at walk->at and the occurrences inside its fields; walk moves
 * past the line and past every occurrence before the next one (one that
 * ends on the CR left out is no separator). */
static line_fields next_line(const char* text, size_t len,
                             const vok_py_offsets* found, size_t sep_len,
                             line_walk* walk) {
  line_fields fields = {line_at(text, len, walk->at), walk->k, 0};
  size_t j = walk->k;
  while (j < found->n && found->at[j] + sep_len <= fields.line.end) ++j;
  fields.inside = j - walk->k;
  while (j < found->n && found->at[j] < fields.line.next) ++j;
  walk->k = j;
  walk->at = fields.line.next;
  return fields;
}

/* What the line cut needs to know before making any object. */
typedef struct {
  vok_py_offsets found;
  size_t lines;
  size_t most_fields;
  int status;
} line_cut;

static void cut_lines(const char* text, size_t len, const char* sep,
                      size_t sep_len, unsigned flags, line_cut* cut) {
  cut->status = VOK_OK;
  /* A separator holding an LF is never inside a line. */
  if (!memchr(sep, '\n', sep_len)) {
    cut->status =
        vok_py_gather(text, len, sep, sep_len, flags, UINT64_MAX, &cut->found);
    if (cut->status != VOK_OK) return;
  }
  line_walk walk = {0, 0};
  while (walk.at < len) {
    line_fields line = next_line(text, len, &cut->found, sep_len, &walk);
    if (line.inside + 1 > cut->most_fields) cut->most_fields = line.inside + 1;
    ++cut->lines;
  }
}

static PyObject* make_rows(const char* text, size_t len, size_t sep_len,
                           const line_cut* cut) {
  PyObject* rows = PyList_New((Py_ssize_t)cut->lines);
  if (!rows) return NULL;
  line_walk walk = {0, 0};
  for (size_t i = 0; i < cut->lines; ++i) {
    line_fields line = next_line(text, len, &cut->found, sep_len, &walk);
    PyObject* row =
        field_list(text, line.line.start, line.line.end,
                   cut->found.at + line.first, line.inside, sep_len);
    if (!row) {
      Py_DECREF(rows);
      return NULL;
    }
    PyList_SetItem(rows, (Py_ssize_t)i, row);
  }
  return rows;
}

static PyObject* make_columns(const char* text, size_t len, size_t sep_len,
                              const line_cut* cut) {
  PyObject* columns = PyList_New((Py_ssize_t)cut->most_fields);
  if (!columns) return NULL;
  for (size_t c = 0; c < cut->most_fields; ++c) {
    PyObject* column = PyList_New((Py_ssize_t)cut->lines);
    if (!column) goto fail;
    PyList_SetItem(columns, (Py_ssize_t)c, column);
  }
  line_walk walk = {0, 0};
  for (size_t i = 0; i < cut->lines; ++i) {
    line_fields line = next_line(text, len, &cut->found, sep_len, &walk);
    size_t from = line.line.start;
    for (size_t c = 0; c < cut->most_fields; ++c) {
      PyObject* field;
      if (c <= line.inside) {
        size_t to = c < line.inside ? (size_t)cut->found.at[line.first + c]
                                    : line.line.end;
        field = PyBytes_FromStringAndSize(text + from, (Py_ssize_t)(to - from));
        if (!field) goto fail;
        from = to + sep_len;
      } else {
        field = Py_NewRef(Py_None);
      }
      PyList_SetItem(PyList_GetItem(columns, (Py_ssize_t)c), (Py_ssize_t)i,
                     field);
    }
  }
  return columns;
fail:
  Py_DECREF(columns);
  return NULL;
}

typedef PyObject* (*make_fn)(const char* text, size_t len, size_t sep_len,
                             const line_cut* cut);

/* rows and columns: parses (data, sep, /, *, fold), cuts the lines without
 * the GIL, then makes the objects. */
static PyObject* line_call(PyObject* args, PyObject* kwargs, const char* format,
                           make_fn make, int many_lists) {
  static char* names[] = {"", "", "fold", NULL};
  PyObject *data_obj, *sep_obj;
  int fold = 0;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, names, &data_obj,
                                   &sep_obj, vok_py_fold, &fold)) {
    return NULL;
  }
  Py_buffer data, sep;
  if (vok_py_views(data_obj, &data, sep_obj, &sep, "sep") < 0) return NULL;
  PyObject* result = NULL;
  line_cut cut = {{NULL, 0, 0}, 0, 0, VOK_ERR_EMPTY_PATTERN};
  if (sep.len > 0) {
    VOK_PY_SCAN(data.len, cut_lines(data.buf, (size_t)data.len, sep.buf,
                                    (size_t)sep.len, vok_py_flags(fold), &cut));
  }
  if (cut.status != VOK_OK) {
    vok_py_fail(cut.status, "separator");
  } else if (many_lists) {
    /* One list per line: the cyclic collector would walk the growing heap
     * again and again while they are made, and none of them can be part
     * of a cycle yet. */
    int collecting = PyGC_Disable();
    result = make(data.buf, (size_t)data.len, (size_t)sep.len, &cut);
    if (collecting) PyGC_Enable();
  } else {
    result = make(data.buf, (size_t)data.len, (size_t)sep.len, &cut);
  }
  vok_py_offsets_free(&cut.found);
  vok_py_release(&data, &sep);
  return result;
}

PyObject* vok_py_rows(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return line_call(args, kwargs, "OO|$O&:rows", make_rows, 1);
}

PyObject* vok_py_columns(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return line_call(args, kwargs, "OO|$O&:columns", make_columns, 0);
}
