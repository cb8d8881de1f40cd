/* split, rows and columns: fields as bytes objects.
 *
 * Each list is made at its final size from a count taken first (without
 * the GIL), and its fields straight from the text as a search hands out
 * the separators a batch at a time: no array of every offset is built,
 * so none is written, faulted in and read back. A separator without an
 * LF never spans a line end, and LF is never part of a double-byte
 * character, so the occurrences found in the whole buffer are those of
 * each line on its own. */
#include <stdlib.h>
#include <string.h>

#include "operations.h"

/* Separators a search hands out at a time: 32 KiB of offsets, which stay
 * in the cache while their fields are made. */
#define BATCH ((size_t)4096)

/* A separator's occurrences, a batch at a time: at[i, n) are those not
 * yet taken; `done` once the search has no more. */
typedef struct {
  vok_search* search;
  uint64_t* at;
  size_t i;
  size_t n;
  size_t cap;
  int done;
  int status;
} cut_walk;

/* Keeps at[i, n) and appends the next batch after them, making room by
 * doubling when a line's separators fill the whole array. Needs no GIL.
 * Returns 0 on a failure (walk->status says which). */
static int walk_fill(cut_walk* walk) {
  memmove(walk->at, walk->at + walk->i, (walk->n - walk->i) * sizeof *walk->at);
  walk->n -= walk->i;
  walk->i = 0;
  if (walk->n == walk->cap) {
    uint64_t* at = walk->cap <= SIZE_MAX / 2 / sizeof *at
                       ? realloc(walk->at, walk->cap * 2 * sizeof *at)
                       : NULL;
    if (!at) {
      walk->status = VOK_ERR_NO_MEMORY;
      return 0;
    }
    walk->at = at;
    walk->cap *= 2;
  }
  size_t room = walk->cap - walk->n, written = 0;
  walk->status =
      vok_search_next(walk->search, walk->at + walk->n, room, &written);
  walk->n += written;
  walk->done = written < room;
  return walk->status == VOK_OK;
}

/* Starts the walk and takes its first batch; a separator holding an LF
 * (`in_lines`) has no occurrences inside a line. Needs no GIL. */
static void walk_start(cut_walk* walk, const char* text, size_t len,
                       const char* sep, size_t sep_len, unsigned flags,
                       int in_lines) {
  walk->done = 1;
  if (in_lines && memchr(sep, '\n', sep_len)) {
    walk->status = VOK_OK;
    return;
  }
  walk->status =
      vok_search_new(text, len, sep, sep_len, flags, 0, &walk->search);
  if (walk->status != VOK_OK) return;
  walk->at = malloc(BATCH * sizeof *walk->at);
  if (!walk->at) {
    walk->status = VOK_ERR_NO_MEMORY;
    return;
  }
  walk->cap = BATCH;
  walk_fill(walk);
}

static void walk_free(cut_walk* walk) {
  vok_search_free(walk->search);
  free(walk->at);
}

/* Takes the next occurrence into *at; 0 when there is none or a batch
 * failed (walk->status). */
static int walk_next(cut_walk* walk, uint64_t* at) {
  if (walk->i == walk->n && !walk->done) walk_fill(walk);
  if (walk->i == walk->n) return 0;
  *at = walk->at[walk->i++];
  return 1;
}

/* A list made at its final size of n items but holding none yet, to be
 * filled by list_add: each slot is then written once and never read
 * first (PyList_SetItem reads the slot to release what it held, which in
 * a fresh page costs a second page fault). */
static PyObject* list_with_room(size_t n) {
  PyObject* list = PyList_New((Py_ssize_t)n);
  if (list) Py_SET_SIZE((PyVarObject*)list, 0);
  return list;
}

/* Appends `item` into the list's room, taking over the reference; 0 when
 * item is NULL (a failure). */
static int list_add(PyObject* list, PyObject* item) {
  if (!item) return 0;
  int added = PyList_Append(list, item) == 0;
  Py_DECREF(item);
  return added;
}

static PyObject* field(const char* text, size_t from, size_t to) {
  return PyBytes_FromStringAndSize(text + from, (Py_ssize_t)(to - from));
}

/* Adds the n + 1 fields of text[start, end) cut at the n occurrences
 * at[0, n) to `list`. Returns 0 on a failure. */
static int add_fields(PyObject* list, const char* text, size_t start,
                      size_t end, const uint64_t* at, size_t n,
                      size_t sep_len) {
  size_t from = start;
  for (size_t k = 0; k < n; ++k) {
    if (!list_add(list, field(text, from, (size_t)at[k]))) return 0;
    from = (size_t)at[k] + sep_len;
  }
  return list_add(list, field(text, from, end));
}

/* The fields of text[0, len) cut at its first `cuts` occurrences, which
 * the walk holds. */
static PyObject* split_list(const char* text, size_t len, size_t sep_len,
                            size_t cuts, cut_walk* walk) {
  PyObject* list = list_with_room(cuts + 1);
  if (!list) return NULL;
  size_t from = 0;
  for (size_t k = 0; k < cuts; ++k) {
    uint64_t to;
    /* Fewer occurrences than counted would be the library's fault. */
    if (!walk_next(walk, &to)) {
      vok_py_fail(walk->status == VOK_OK ? VOK_ERR_ARGUMENT : walk->status,
                  "separator");
      goto fail;
    }
    if (!list_add(list, field(text, from, (size_t)to))) goto fail;
    from = (size_t)to + sep_len;
  }
  if (list_add(list, field(text, from, len))) return list;
fail:
  Py_DECREF(list);
  return NULL;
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
  cut_walk walk = {NULL, NULL, 0, 0, 0, 1, VOK_OK};
  uint64_t cuts = 0;
  unsigned flags = vok_py_flags(fold);
  /* A first batch that holds every occurrence needs no count. */
  VOK_PY_SCAN(data.len, {
    walk_start(&walk, data.buf, (size_t)data.len, sep.buf, (size_t)sep.len,
               flags, 0);
    cuts = walk.n;
    if (walk.status == VOK_OK && !walk.done &&
        (maxsplit < 0 || (uint64_t)maxsplit > cuts)) {
      walk.status = vok_count(data.buf, (size_t)data.len, sep.buf,
                              (size_t)sep.len, flags, &cuts);
    }
  });
  if (maxsplit >= 0 && cuts > (uint64_t)maxsplit) cuts = (uint64_t)maxsplit;
  PyObject* list = walk.status == VOK_OK
                       ? split_list(data.buf, (size_t)data.len, (size_t)sep.len,
                                    (size_t)cuts, &walk)
                       : vok_py_fail(walk.status, "separator");
  walk_free(&walk);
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

/* The lines of text[0, len): one per LF, and one after the last LF unless
 * it ends the text. */
static size_t count_lines(const char* text, size_t len) {
  uint64_t lf = 0;
  vok_count(text, len, "\n", 1, 0, &lf);
  return (size_t)lf + (len > 0 && text[len - 1] != '\n');
}

/* A line and the separators inside its fields: the walk's at[i, i +
 * inside), which the caller takes with line_done. */
typedef struct {
  line_span line;
  size_t inside;
} line_fields;

/* The line at `start`, with every separator before its end in the walk.
 * Returns 0 on a failure (walk->status). */
static int next_line(const char* text, size_t len, size_t sep_len,
                     cut_walk* walk, size_t start, line_fields* fields) {
  fields->line = line_at(text, len, start);
  while (!walk->done &&
         (walk->n == walk->i || walk->at[walk->n - 1] < fields->line.next)) {
    if (!walk_fill(walk)) return 0;
  }
  size_t j = walk->i;
  while (j < walk->n && walk->at[j] + sep_len <= fields->line.end) ++j;
  fields->inside = j - walk->i;
  return 1;
}

/* Moves the walk past the line's separators and past one that ends on
 * the CR left out, which is no separator. */
static void line_done(cut_walk* walk, const line_fields* fields) {
  walk->i += fields->inside;
  while (walk->i < walk->n && walk->at[walk->i] < fields->line.next) {
    ++walk->i;
  }
}

/* What both line calls know before making any object. */
typedef struct {
  cut_walk walk;
  size_t lines;
  size_t sep_len;
} line_cut;

/* What a line call does with each line, in order: r is its index, cuts
 * its line->inside separators. Returns 0 on a failure (an exception
 * set). */
typedef int (*line_put)(void* into, const char* text, size_t r,
                        const line_fields* line, const uint64_t* cuts,
                        size_t sep_len);

static int each_line(const char* text, size_t len, line_cut* cut, line_put put,
                     void* into) {
  size_t at = 0;
  for (size_t r = 0; r < cut->lines; ++r) {
    line_fields line;
    if (!next_line(text, len, cut->sep_len, &cut->walk, at, &line)) {
      vok_py_fail(cut->walk.status, "separator");
      return 0;
    }
    if (!put(into, text, r, &line, cut->walk.at + cut->walk.i, cut->sep_len))
      return 0;
    line_done(&cut->walk, &line);
    at = line.line.next;
  }
  return 1;
}

static int put_row(void* into, const char* text, size_t r,
                   const line_fields* line, const uint64_t* cuts,
                   size_t sep_len) {
  (void)r;
  PyObject* row = list_with_room(line->inside + 1);
  return list_add((PyObject*)into, row) &&
         add_fields(row, text, line->line.start, line->line.end, cuts,
                    line->inside, sep_len);
}

static PyObject* make_rows(const char* text, size_t len, line_cut* cut) {
  PyObject* rows = list_with_room(cut->lines);
  if (rows && !each_line(text, len, cut, put_row, rows)) Py_CLEAR(rows);
  return rows;
}

/* The columns made so far: `column` borrows each from `list`. */
typedef struct {
  PyObject* list;
  PyObject** column;
  size_t width;
  size_t lines;
} column_set;

/* Widens the set to `width` columns; a column added at line r holds None
 * for the lines before. */
static int widen(column_set* set, size_t width, size_t r) {
  PyObject** more = realloc(set->column, width * sizeof *more);
  if (!more) {
    PyErr_NoMemory();
    return 0;
  }
  set->column = more;
  for (; set->width < width; ++set->width) {
    PyObject* added = list_with_room(set->lines);
    if (!added || PyList_Append(set->list, added) < 0) {
      Py_XDECREF(added);
      return 0;
    }
    Py_DECREF(added);
    set->column[set->width] = added;
    /* Into the list's room: cannot fail. */
    for (size_t above = 0; above < r; ++above) {
      list_add(added, Py_NewRef(Py_None));
    }
  }
  return 1;
}

/* A line's fields into the columns, and None into those it lacks. */
static int put_across(void* into, const char* text, size_t r,
                      const line_fields* line, const uint64_t* cuts,
                      size_t sep_len) {
  column_set* set = into;
  if (line->inside + 1 > set->width && !widen(set, line->inside + 1, r)) {
    return 0;
  }
  size_t from = line->line.start;
  for (size_t c = 0; c < set->width; ++c) {
    PyObject* item = Py_None;
    if (c <= line->inside) {
      size_t to = c < line->inside ? (size_t)cuts[c] : line->line.end;
      item = field(text, from, to);
      from = to + sep_len;
    } else {
      Py_INCREF(item);
    }
    if (!list_add(set->column[c], item)) return 0;
  }
  return 1;
}

/* In one pass: a column is added when a line first has that many fields. */
static PyObject* make_columns(const char* text, size_t len, line_cut* cut) {
  column_set set = {PyList_New(0), NULL, 0, cut->lines};
  if (set.list && !each_line(text, len, cut, put_across, &set)) {
    Py_CLEAR(set.list);
  }
  free(set.column);
  return set.list;
}

typedef PyObject* (*make_fn)(const char* text, size_t len, line_cut* cut);

/* rows and columns: parses (data, sep, /, *, fold), counts the lines and
 * takes the first batch without the GIL, then makes the objects. */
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
  line_cut cut = {
      {NULL, NULL, 0, 0, 0, 1, VOK_ERR_EMPTY_PATTERN}, 0, (size_t)sep.len};
  if (sep.len > 0) {
    VOK_PY_SCAN(data.len, {
      walk_start(&cut.walk, data.buf, (size_t)data.len, sep.buf,
                 (size_t)sep.len, vok_py_flags(fold), 1);
      cut.lines = count_lines(data.buf, (size_t)data.len);
    });
  }
  if (cut.walk.status != VOK_OK) {
    vok_py_fail(cut.walk.status, "separator");
  } else if (many_lists) {
    /* One list per line: the cyclic collector would walk the growing heap
     * again and again while they are made, and none of them can be part
     * of a cycle yet. */
    int collecting = PyGC_Disable();
    result = make(data.buf, (size_t)data.len, &cut);
    if (collecting) PyGC_Enable();
  } else {
    result = make(data.buf, (size_t)data.len, &cut);
  }
  walk_free(&cut.walk);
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
