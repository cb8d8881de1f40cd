/* csv_rows, csv_columns and the reader under csv_reader: CSV records as
 * lists of bytes, from the library's reader.
 *
 * The records are cut and their objects made in one pass, record by
 * record, with the GIL held: each record's fields are valid only until
 * the reader's next call. */
#include <string.h>

#include "conversion.h"
#include "operations.h"

/* vokstr.RecordTooLong, made when the module is. */
static PyObject* too_long_error = NULL;

int vok_py_records_ready(PyObject* module) {
  too_long_error =
      PyErr_NewExceptionWithDoc("vokstr.RecordTooLong",
                                "A CSV record longer than the record limit:\n"
                                "args are (message, line, offset) of where "
                                "it began.",
                                PyExc_ValueError, NULL);
  if (!too_long_error) return -1;
  Py_INCREF(too_long_error);
  if (PyModule_AddObject(module, "RecordTooLong", too_long_error) < 0) {
    Py_DECREF(too_long_error);
    return -1;
  }
  return 0;
}

/* Sets the exception for a status of the reader; returns -1. */
static int reader_fail(const vok_csv* reader, int status) {
  uint64_t line = 0, offset = 0;
  if (status == VOK_ERR_RECORD_TOO_LONG &&
      vok_csv_where(reader, &line, &offset) == VOK_OK) {
    PyObject* args = Py_BuildValue(
        "(sKK)", "CSV record longer than the record limit", line, offset);
    if (args) {
      PyErr_SetObject(too_long_error, args);
      Py_DECREF(args);
    }
    return -1;
  }
  vok_py_fail(status, "separator");
  return -1;
}

/* How cells are made: bytes, or with decode=True str by the CP932
 * decoder under errors= (the scratch holds each cell's UTF-8). */
/* Short decoded cells are kept, by their bytes, in a table of this many
 * slots: a column's repeated values (codes, names, flags) then share one
 * str, where making each anew costs most of the decoded read. */
#define CACHE_SLOTS 4096
#define CACHED_LEN 24

typedef struct {
  PyObject* text; /* NULL in an empty slot */
  size_t len;
  char bytes[CACHED_LEN];
} cached_cell;

typedef struct {
  int decode;
  int policy;
  PyObject* handler;
  vok_py_out scratch;
  cached_cell* cache; /* CACHE_SLOTS of them once a cell is decoded */
} cell_maker;

static size_t cell_slot(const char* data, size_t len) {
  uint32_t hash = 2166136261u; /* FNV-1a */
  for (size_t i = 0; i < len; ++i)
    hash = (hash ^ (unsigned char)data[i]) * 16777619u;
  return hash % CACHE_SLOTS;
}

static PyObject* field_cell(cell_maker* maker, const vok_csv_field* field) {
  if (!maker->decode)
    return PyBytes_FromStringAndSize(field->data, (Py_ssize_t)field->len);
  /* A handler's answer may differ from call to call: never kept. */
  if (field->len > CACHED_LEN || maker->policy == VOK_PY_HANDLER)
    return vok_py_decode_cell(field->data, field->len, maker->policy,
                              maker->handler, &maker->scratch);
  if (!maker->cache) {
    maker->cache = PyMem_Calloc(CACHE_SLOTS, sizeof(cached_cell));
    if (!maker->cache) return PyErr_NoMemory();
  }
  cached_cell* slot = &maker->cache[cell_slot(field->data, field->len)];
  if (slot->text && slot->len == field->len &&
      memcmp(slot->bytes, field->data, field->len) == 0)
    return Py_NewRef(slot->text);
  PyObject* text = vok_py_decode_cell(field->data, field->len, maker->policy,
                                      maker->handler, &maker->scratch);
  if (!text) return NULL;
  Py_XDECREF(slot->text);
  slot->text = Py_NewRef(text);
  slot->len = field->len;
  if (field->len > 0) memcpy(slot->bytes, field->data, field->len);
  return text;
}

static PyObject* record_list(cell_maker* maker, const vok_csv_record* record) {
  PyObject* row = PyList_New((Py_ssize_t)record->field_count);
  if (!row) return NULL;
  for (size_t i = 0; i < record->field_count; ++i) {
    PyObject* field = field_cell(maker, &record->fields[i]);
    if (!field) {
      Py_DECREF(row);
      return NULL;
    }
    PyList_SetItem(row, (Py_ssize_t)i, field);
  }
  return row;
}

/* One column of read_csv's arrays while it is read: cells[r] is record
 * r's field, a new reference, or NULL where the record is short. */
typedef struct {
  PyObject** cells;
  size_t capacity;
} cell_column;

/* Where the records go: a list of rows, columns, or cell columns. */
typedef struct {
  PyObject* rows;     /* a list of lists, or NULL */
  PyObject* columns;  /* a list of lists, or NULL */
  cell_column* cells; /* with `width` of them, when neither list is made */
  size_t width;
  Py_ssize_t records; /* taken into columns so far */
  int skip_blank;     /* records of no field (empty lines) left out */
  cell_maker* maker;
} record_sink;

/* Room for record r in every column, and columns for `fields`. */
static int reserve_cells(record_sink* sink, size_t r, size_t fields) {
  if (fields > sink->width) {
    cell_column* more =
        PyMem_Realloc(sink->cells, fields * sizeof(cell_column));
    if (!more) {
      PyErr_NoMemory();
      return -1;
    }
    for (size_t c = sink->width; c < fields; ++c) more[c] = (cell_column){0};
    sink->cells = more;
    sink->width = fields;
  }
  for (size_t c = 0; c < sink->width; ++c) {
    cell_column* column = &sink->cells[c];
    if (r < column->capacity) continue;
    size_t capacity = column->capacity ? 2 * column->capacity : 1024;
    while (capacity <= r) capacity *= 2;
    PyObject** cells =
        PyMem_Realloc(column->cells, capacity * sizeof(PyObject*));
    if (!cells) {
      PyErr_NoMemory();
      return -1;
    }
    memset(cells + column->capacity, 0,
           (capacity - column->capacity) * sizeof(PyObject*));
    column->cells = cells;
    column->capacity = capacity;
  }
  return 0;
}

static int take_cells(record_sink* sink, const vok_csv_record* record) {
  size_t r = (size_t)sink->records;
  if (reserve_cells(sink, r, record->field_count) < 0) return -1;
  for (size_t c = 0; c < record->field_count; ++c) {
    PyObject* field = field_cell(sink->maker, &record->fields[c]);
    if (!field) return -1;
    sink->cells[c].cells[r] = field;
  }
  ++sink->records;
  return 0;
}

/* Releases the cells not handed on. */
static void release_cells(record_sink* sink) {
  for (size_t c = 0; c < sink->width; ++c) {
    for (Py_ssize_t r = 0; r < sink->records; ++r)
      Py_XDECREF(sink->cells[c].cells[r]);
    PyMem_Free(sink->cells[c].cells);
  }
  PyMem_Free(sink->cells);
  sink->cells = NULL;
  sink->width = 0;
}

/* The cell columns moved into arrays that make(n) gives: objects of n
 * cells (None each) with a writable buffer of format 'O', as a numpy
 * array of dtype object has. A list of them. */
static PyObject* cell_arrays(record_sink* sink, PyObject* make) {
  PyObject* arrays = PyList_New(0);
  for (size_t c = 0; arrays && c < sink->width; ++c) {
    PyObject* array = PyObject_CallFunction(make, "n", sink->records);
    Py_buffer view;
    if (!array ||
        PyObject_GetBuffer(array, &view, PyBUF_WRITABLE | PyBUF_FORMAT) < 0) {
      Py_XDECREF(array);
      Py_CLEAR(arrays);
      break;
    }
    if (!view.format || strcmp(view.format, "O") != 0 ||
        view.itemsize != (Py_ssize_t)sizeof(PyObject*) ||
        view.len != sink->records * (Py_ssize_t)sizeof(PyObject*)) {
      PyErr_SetString(PyExc_TypeError, "make(n) must give n object cells");
      PyBuffer_Release(&view);
      Py_DECREF(array);
      Py_CLEAR(arrays);
      break;
    }
    PyObject** slots = view.buf;
    PyObject** cells = sink->cells[c].cells;
    for (Py_ssize_t r = 0; r < sink->records; ++r) {
      PyObject* old = slots[r];
      slots[r] = cells[r] ? cells[r] : Py_NewRef(Py_None);
      cells[r] = NULL;
      Py_XDECREF(old);
    }
    PyBuffer_Release(&view);
    int appended = PyList_Append(arrays, array);
    Py_DECREF(array);
    if (appended < 0) Py_CLEAR(arrays);
  }
  release_cells(sink);
  return arrays;
}

static int take_record(record_sink* sink, const vok_csv_record* record) {
  if (sink->skip_blank && record->field_count == 0) return 0;
  if (!sink->rows && !sink->columns) return take_cells(sink, record);
  if (sink->rows) {
    PyObject* row = record_list(sink->maker, record);
    if (!row) return -1;
    int appended = PyList_Append(sink->rows, row);
    Py_DECREF(row);
    return appended;
  }
  Py_ssize_t have = PyList_Size(sink->columns);
  for (size_t i = 0; i < record->field_count || (Py_ssize_t)i < have; ++i) {
    if ((Py_ssize_t)i >= have) {
      /* A column no earlier record reached: None in each of them. */
      PyObject* column = PyList_New(sink->records);
      if (!column) return -1;
      for (Py_ssize_t k = 0; k < sink->records; ++k)
        PyList_SetItem(column, k, Py_NewRef(Py_None));
      int appended = PyList_Append(sink->columns, column);
      Py_DECREF(column);
      if (appended < 0) return -1;
      have = (Py_ssize_t)i + 1;
    }
    PyObject* field = i < record->field_count
                          ? field_cell(sink->maker, &record->fields[i])
                          : Py_NewRef(Py_None);
    if (!field) return -1;
    int appended =
        PyList_Append(PyList_GetItem(sink->columns, (Py_ssize_t)i), field);
    Py_DECREF(field);
    if (appended < 0) return -1;
  }
  ++sink->records;
  return 0;
}

/* Every record the reader can give from what it was fed, into the sink. */
static int drain(vok_csv* reader, record_sink* sink) {
  /* The lists made cannot be part of a cycle yet: the collector would
   * only walk the growing heap again and again. */
  int collector_on = PyGC_Disable();
  int result = 0;
  for (;;) {
    vok_csv_record record;
    int got = 0;
    int status = vok_csv_next(reader, &record, &got);
    if (status != VOK_OK) {
      result = reader_fail(reader, status);
      break;
    }
    if (!got) break;
    if (take_record(sink, &record) < 0) {
      result = -1;
      break;
    }
  }
  if (collector_on) PyGC_Enable();
  return result;
}

/* The options every CSV function takes; the separator is b"," unless a
 * view of one was taken. */
typedef struct {
  Py_buffer view;
  int viewed;
  const char* sep;
  size_t sep_len;
  int unquote;
  int fold;
  Py_ssize_t record_limit;
  int skip_blank;
  int decode;
  const char* errors;
} csv_options;

static int take_separator(PyObject* sep_obj, csv_options* o) {
  o->sep = ",";
  o->sep_len = 1;
  o->viewed = 0;
  if (!sep_obj) return 0;
  if (vok_py_view(sep_obj, &o->view, "sep") < 0) return -1;
  o->viewed = 1;
  o->sep = o->view.buf;
  o->sep_len = (size_t)o->view.len;
  return 0;
}

static void release_separator(csv_options* o) {
  if (o->viewed) PyBuffer_Release(&o->view);
  o->viewed = 0;
}

static vok_csv* new_reader(const csv_options* o) {
  if (o->record_limit < 0) {
    PyErr_SetString(PyExc_ValueError, "record_limit must not be negative");
    return NULL;
  }
  vok_csv* reader = NULL;
  unsigned flags = vok_py_flags(o->fold) | (o->unquote ? VOK_CSV_UNQUOTE : 0u);
  int status =
      vok_csv_new(o->sep, o->sep_len, flags, (size_t)o->record_limit, &reader);
  if (status == VOK_ERR_ARGUMENT) {
    PyErr_SetString(PyExc_ValueError, "sep must not hold a quote, CR or LF");
    return NULL;
  }
  if (status != VOK_OK) {
    vok_py_fail(status, "separator");
    return NULL;
  }
  return reader;
}

/* Feeds the block (or, for a null block, the input's end) and drains. */
static int feed_and_drain(vok_csv* reader, const Py_buffer* block,
                          record_sink* sink) {
  int status = block ? vok_csv_feed(reader, block->buf, (size_t)block->len)
                     : vok_csv_finish(reader);
  if (status != VOK_OK) {
    vok_py_fail(status, "separator");
    return -1;
  }
  return drain(reader, sink);
}

#define CSV_KEYWORDS \
  "sep", "unquote", "fold", "record_limit", "skip_blank", "decode", "errors"

/* The cell maker for the decode= and errors= options; 0, or -1 with
 * LookupError for an unknown error handler. */
static int maker_of(const csv_options* o, cell_maker* maker) {
  *maker = (cell_maker){0};
  maker->decode = o->decode;
  if (!o->decode) return 0;
  maker->policy = vok_py_policy_of(o->errors, 1, &maker->handler);
  return maker->policy < 0 ? -1 : 0;
}

static void maker_release(cell_maker* maker) {
  if (maker->cache) {
    for (size_t i = 0; i < CACHE_SLOTS; ++i) Py_XDECREF(maker->cache[i].text);
    PyMem_Free(maker->cache);
    maker->cache = NULL;
  }
  Py_CLEAR(maker->handler);
  vok_py_out_free(&maker->scratch);
}

/* What a call on the whole of data makes: rows, columns, or read_csv's
 * arrays (see cell_arrays). */
typedef enum { AS_ROWS, AS_COLUMNS, AS_ARRAYS } whole_kind;

/* csv_rows, csv_columns and _csv_arrays: the whole of data, fed at once;
 * _csv_arrays takes make before data. */
static PyObject* whole_call(PyObject* args, PyObject* kwargs,
                            const char* format, whole_kind kind) {
  static char* names[] = {"data", CSV_KEYWORDS, NULL};
  static char* array_names[] = {"make", "data", CSV_KEYWORDS, NULL};
  PyObject *make = NULL, *data_obj;
  PyObject* sep_obj = NULL;
  csv_options o = {.unquote = 1};
  int parsed =
      kind == AS_ARRAYS
          ? PyArg_ParseTupleAndKeywords(args, kwargs, format, array_names,
                                        &make, &data_obj, &sep_obj, &o.unquote,
                                        &o.fold, &o.record_limit, &o.skip_blank,
                                        &o.decode, &o.errors)
          : PyArg_ParseTupleAndKeywords(
                args, kwargs, format, names, &data_obj, &sep_obj, &o.unquote,
                &o.fold, &o.record_limit, &o.skip_blank, &o.decode, &o.errors);
  if (!parsed) return NULL;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  if (take_separator(sep_obj, &o) < 0) {
    PyBuffer_Release(&data);
    return NULL;
  }
  PyObject* result = NULL;
  cell_maker maker;
  vok_csv* reader = maker_of(&o, &maker) == 0 ? new_reader(&o) : NULL;
  if (reader) {
    PyObject* list = kind == AS_ARRAYS ? NULL : PyList_New(0);
    record_sink sink = {kind == AS_ROWS ? list : NULL,
                        kind == AS_COLUMNS ? list : NULL,
                        NULL,
                        0,
                        0,
                        o.skip_blank,
                        &maker};
    /* The whole input in one block: then its end. */
    if ((kind == AS_ARRAYS || list) &&
        feed_and_drain(reader, &data, &sink) == 0 &&
        feed_and_drain(reader, NULL, &sink) == 0)
      result = kind == AS_ARRAYS ? cell_arrays(&sink, make) : Py_NewRef(list);
    Py_XDECREF(list);
    release_cells(&sink);
    vok_csv_free(reader);
  }
  maker_release(&maker);
  release_separator(&o);
  PyBuffer_Release(&data);
  return result;
}

PyObject* vok_py_csv_rows(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return whole_call(args, kwargs, "O|O$ppnppz:csv_rows", AS_ROWS);
}

PyObject* vok_py_csv_columns(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return whole_call(args, kwargs, "O|O$ppnppz:csv_columns", AS_COLUMNS);
}

/* The reader of csv_reader, in a capsule: fed block by block from
 * Python, each call giving the records the block completes. */
static const char reader_name[] = "vokstr._csv_reader";

/* What the capsule holds: the reader and how its cells are made. */
typedef struct {
  vok_csv* csv;
  cell_maker maker;
} csv_stream;

static void reader_release(PyObject* capsule) {
  csv_stream* stream = PyCapsule_GetPointer(capsule, reader_name);
  if (!stream) return;
  vok_csv_free(stream->csv);
  maker_release(&stream->maker);
  PyMem_Free(stream);
}

PyObject* vok_py_csv_reader_new(PyObject* self, PyObject* args,
                                PyObject* kwargs) {
  static char* names[] = {CSV_KEYWORDS, NULL};
  PyObject* sep_obj = NULL;
  csv_options o = {.unquote = 1};
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(
          args, kwargs, "|O$ppnppz:_csv_reader", names, &sep_obj, &o.unquote,
          &o.fold, &o.record_limit, &o.skip_blank, &o.decode, &o.errors))
    return NULL;
  csv_stream* stream = PyMem_Malloc(sizeof *stream);
  if (!stream) return PyErr_NoMemory();
  stream->csv = NULL;
  if (maker_of(&o, &stream->maker) < 0) {
    maker_release(&stream->maker);
    PyMem_Free(stream);
    return NULL;
  }
  if (take_separator(sep_obj, &o) == 0) {
    stream->csv = new_reader(&o);
    release_separator(&o);
  }
  PyObject* capsule =
      stream->csv ? PyCapsule_New(stream, reader_name, reader_release) : NULL;
  if (!capsule) {
    vok_csv_free(stream->csv);
    maker_release(&stream->maker);
    PyMem_Free(stream);
  }
  return capsule;
}

/* _csv_feed(reader, block): the records the block completes; with block
 * None, the input has ended: the records left. */
PyObject* vok_py_csv_feed(PyObject* self, PyObject* args) {
  PyObject *capsule, *block_obj;
  (void)self;
  if (!PyArg_ParseTuple(args, "OO:_csv_feed", &capsule, &block_obj))
    return NULL;
  csv_stream* stream = PyCapsule_GetPointer(capsule, reader_name);
  if (!stream) return NULL;
  Py_buffer block;
  int have_block = block_obj != Py_None;
  if (have_block && vok_py_view(block_obj, &block, "block") < 0) return NULL;
  PyObject* rows = PyList_New(0);
  record_sink sink = {rows, NULL, NULL, 0, 0, 0, &stream->maker};
  if (rows &&
      feed_and_drain(stream->csv, have_block ? &block : NULL, &sink) < 0)
    Py_CLEAR(rows);
  if (have_block) PyBuffer_Release(&block);
  return rows;
}

/* _csv_arrays(make, data, sep=b",", *, ...): the columns of data as the
 * arrays make(n) gives (see cell_arrays), for read_csv: no list is made
 * on the way. */
PyObject* vok_py_csv_arrays(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return whole_call(args, kwargs, "OO|O$ppnppz:_csv_arrays", AS_ARRAYS);
}

/* The offsets as a list of ints. */
static PyObject* offset_list(const uint64_t* offsets, Py_ssize_t count) {
  PyObject* list = PyList_New(count);
  for (Py_ssize_t i = 0; list && i < count; ++i) {
    PyObject* offset = PyLong_FromUnsignedLongLong(offsets[i]);
    if (!offset)
      Py_CLEAR(list);
    else
      PyList_SetItem(list, i, offset);
  }
  return list;
}

/* csv_record_starts(data, cuts, sep=b",", *, fold=False): for ascending
 * byte offsets, the first record start at or after each, as a reading of
 * data from its first byte finds it. The scan runs without the GIL; data
 * (a memory map, say) must not change meanwhile. */
PyObject* vok_py_csv_record_starts(PyObject* self, PyObject* args,
                                   PyObject* kwargs) {
  static char* names[] = {"data", "cuts", "sep", "fold", NULL};
  PyObject *data_obj, *cuts_obj, *sep_obj = NULL;
  csv_options o = {.unquote = 1};
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|O$p:csv_record_starts",
                                   names, &data_obj, &cuts_obj, &sep_obj,
                                   &o.fold))
    return NULL;
  Py_ssize_t count = PySequence_Size(cuts_obj);
  if (count < 0) return NULL;
  uint64_t* cuts = PyMem_Calloc((size_t)count + 1, 2 * sizeof(uint64_t));
  uint64_t* starts = cuts ? cuts + count + 1 : NULL;
  PyObject* result = NULL;
  Py_buffer data;
  int viewed = 0, status;
  if (!cuts) {
    PyErr_NoMemory();
    goto done;
  }
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* item = PySequence_GetItem(cuts_obj, i);
    if (!item) goto done;
    unsigned long long cut = PyLong_AsUnsignedLongLong(item);
    Py_DECREF(item);
    if (cut == (unsigned long long)-1 && PyErr_Occurred()) goto done;
    cuts[i] = cut;
  }
  if (vok_py_view(data_obj, &data, "data") < 0) goto done;
  viewed = 1;
  if (take_separator(sep_obj, &o) < 0) goto done;
  Py_BEGIN_ALLOW_THREADS;
  status =
      vok_csv_record_starts(data.buf, (size_t)data.len, o.sep, o.sep_len,
                            vok_py_flags(o.fold), cuts, (size_t)count, starts);
  Py_END_ALLOW_THREADS;
  release_separator(&o);
  if (status == VOK_ERR_ARGUMENT) {
    PyErr_SetString(PyExc_ValueError,
                    "cuts must ascend within data, and sep must not hold a "
                    "quote, CR or LF");
    goto done;
  }
  if (status != VOK_OK) {
    vok_py_fail(status, "separator");
    goto done;
  }
  result = offset_list(starts, count);
done:
  if (viewed) PyBuffer_Release(&data);
  PyMem_Free(cuts);
  return result;
}

/* csv_scan_block(data, begin, end, sep=b",", *, fold=False): the summary
 * of the block [begin, end) that vok_csv_scan_block gives, as a tuple
 * (line_start, first_outside, first_inside, inside_after_outside,
 * inside_after_inside), None for no record start; without the GIL. */
PyObject* vok_py_csv_scan_block(PyObject* self, PyObject* args,
                                PyObject* kwargs) {
  static char* names[] = {"data", "begin", "end", "sep", "fold", NULL};
  PyObject *data_obj, *sep_obj = NULL;
  unsigned long long begin, end;
  csv_options o = {.unquote = 1};
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OKK|O$p:csv_scan_block",
                                   names, &data_obj, &begin, &end, &sep_obj,
                                   &o.fold))
    return NULL;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  if (take_separator(sep_obj, &o) < 0) {
    PyBuffer_Release(&data);
    return NULL;
  }
  vok_csv_block block;
  int status = VOK_ERR_ARGUMENT;
  if (begin <= end && end <= (unsigned long long)data.len) {
    Py_BEGIN_ALLOW_THREADS;
    status = vok_csv_scan_block(data.buf, (size_t)data.len, o.sep, o.sep_len,
                                vok_py_flags(o.fold), (size_t)begin,
                                (size_t)end, &block);
    Py_END_ALLOW_THREADS;
  }
  release_separator(&o);
  PyBuffer_Release(&data);
  if (status == VOK_ERR_ARGUMENT) {
    PyErr_SetString(PyExc_ValueError,
                    "begin <= end <= len(data) is needed, and sep must not "
                    "hold a quote, CR or LF");
    return NULL;
  }
  if (status != VOK_OK) return vok_py_fail(status, "separator");
  PyObject* first[2];
  for (int i = 0; i < 2; ++i)
    first[i] = block.first_start[i] == UINT64_MAX
                   ? Py_NewRef(Py_None)
                   : PyLong_FromUnsignedLongLong(block.first_start[i]);
  PyObject* result =
      first[0] && first[1]
          ? Py_BuildValue("(KOONN)", (unsigned long long)block.line_start,
                          first[0], first[1],
                          PyBool_FromLong(block.inside_after[0]),
                          PyBool_FromLong(block.inside_after[1]))
          : NULL;
  Py_XDECREF(first[0]);
  Py_XDECREF(first[1]);
  return result;
}

/* csv_block_starts(blocks, size): from the summaries of consecutive
 * blocks from the text's first byte, each block's first record start at
 * or after its cut (size where none is). */
PyObject* vok_py_csv_block_starts(PyObject* self, PyObject* args) {
  PyObject* blocks_obj;
  unsigned long long size;
  (void)self;
  if (!PyArg_ParseTuple(args, "OK:csv_block_starts", &blocks_obj, &size))
    return NULL;
  Py_ssize_t count = PySequence_Size(blocks_obj);
  if (count < 0) return NULL;
  vok_csv_block* blocks = PyMem_Calloc((size_t)count + 1, sizeof *blocks);
  uint64_t* starts = PyMem_Calloc((size_t)count + 1, sizeof *starts);
  PyObject* result = NULL;
  if (!blocks || !starts) {
    PyErr_NoMemory();
    goto done;
  }
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* item = PySequence_GetItem(blocks_obj, i);
    if (!item) goto done;
    unsigned long long line_start;
    PyObject* first[2];
    int inside[2];
    int parsed = PyArg_ParseTuple(item, "KOOpp:csv_block_starts", &line_start,
                                  &first[0], &first[1], &inside[0], &inside[1]);
    Py_DECREF(item);
    if (!parsed) goto done;
    blocks[i].line_start = line_start;
    for (int s = 0; s < 2; ++s) {
      blocks[i].inside_after[s] = (unsigned char)inside[s];
      blocks[i].first_start[s] = first[s] == Py_None
                                     ? UINT64_MAX
                                     : PyLong_AsUnsignedLongLong(first[s]);
      if (PyErr_Occurred()) goto done;
    }
  }
  if (vok_csv_block_starts(blocks, (size_t)count, (size_t)size, starts) !=
      VOK_OK) {
    PyErr_SetString(PyExc_ValueError, "not the summaries of blocks");
    goto done;
  }
  result = offset_list(starts, count);
done:
  PyMem_Free(blocks);
  PyMem_Free(starts);
  return result;
}
