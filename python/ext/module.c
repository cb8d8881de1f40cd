/* The module vokstr._vokstr: its functions, their documentation and the
 * library's version. */
#include "offsets.h"
#include "operations.h"

/* Pasted into the docstrings below as adjacent string literals. It closes with a newline, so it
   can follow WHERE_DOC or CSV_DOC directly. */
#define FOLD_DOC                                                      \
  "With fold=True, ASCII letters match in either case; double-byte\n" \
  "characters always match exactly.\n"

/* The four backslashes in the source become two in the docstring, which a Python reader takes as
   the one byte 0x5C. That byte and 0x7C ('|') both lie in the range of Shift_JIS second bytes,
   hence the rule. */
#define WHERE_DOC                                                         \
  "An occurrence counts only where a character starts, reading the\n"     \
  "characters from the first byte, so that b'\\\\' or b'|' never match\n" \
  "the second byte of a double-byte character. Occurrences never\n"       \
  "overlap and are taken left to right.\n"

/* CPython takes the text up to the "--" line as the signature: it goes to __text_signature__ and
   is cut from __doc__. For that, the text must begin with the name used in the method table and
   keep the blank line after "--". */
PyDoc_STRVAR(count_doc,
             "count($module, data, sub, /, *, fold=False)\n--\n\n"
             "The number of occurrences of sub in data, a Shift_JIS (cp932)\n"
             "bytes-like object.\n\n" WHERE_DOC FOLD_DOC);

/* Because occurrences are fixed from the first byte, start selects among them and does not restart
   the search: for b'aaaa' and b'aa' they lie at 0 and 2, so start=1 gives 2, not 1. */
PyDoc_STRVAR(
    find_doc,
    "find($module, data, sub, start=0, /, *, fold=False)\n--\n\n"
    "The offset of the first occurrence of sub at or after byte\n"
    "start (negative: counted from the end), or -1.\n\n"
    "The occurrences are those of the whole of data: start may fall\n"
    "inside a character and only bounds where the answer begins.\n" WHERE_DOC
        FOLD_DOC);

PyDoc_STRVAR(
    find_all_doc,
    "find_all($module, data, sub, /, *, fold=False)\n--\n\n"
    "The offsets of every occurrence of sub, in order, as a\n"
    "read-only memoryview of uint64 (format 'Q').\n\n" WHERE_DOC FOLD_DOC);

/* Here the slash follows $module, so data and sep may also be passed by name, unlike in count or
   find. The 0x40 bound is where second bytes begin: a split at b',' (0x2C) agrees with
   bytes.split, one at b'|' (0x7C) may not. */
PyDoc_STRVAR(
    split_doc,
    "split($module, /, data, sep, maxsplit=-1, *, fold=False)\n--\n\n"
    "The bytes between the occurrences of sep, as bytes.split(sep)\n"
    "gives them; at most maxsplit cuts when it is not negative.\n\n"
    "For a separator of bytes that no double-byte character ends with\n"
    "(bytes below 0x40) this equals bytes.split(sep).\n\n" WHERE_DOC FOLD_DOC);

PyDoc_STRVAR(replace_doc,
             "replace($module, data, old, new, count=-1, /, *, fold=False)\n"
             "--\n\n"
             "data with the first count occurrences of old (all when count is\n"
             "negative) replaced by new, as bytes.\n\n" WHERE_DOC FOLD_DOC);

/* Shared wording for the CSV options. The limits on sep are enforced when the reader is made,
   where a quote, CR or LF in it raises ValueError. */
#define CSV_DOC                                                             \
  "Records are read as Python's csv.reader reads them with its default\n"   \
  "dialect: a field that starts with a quote runs to its closing quote\n"   \
  "and may hold sep, \"\" and line ends; a quote elsewhere is text; a\n"    \
  "record ends at CR LF, LF or a lone CR outside quotes; an empty line\n"   \
  "is []. With unquote=True (the default) each field is its content,\n"     \
  "as csv gives it (quotes removed, \"\" as \"); with unquote=False, the\n" \
  "field's bytes as they stand. sep is any bytes without quote, CR or\n"    \
  "LF, found where characters start. A record longer than record_limit\n"   \
  "bytes (0: 16 MiB) raises RecordTooLong. With skip_blank=True, empty\n"   \
  "lines give no record. With decode=True each field is str, decoded\n"     \
  "as decode(field, errors) decodes it (a UnicodeDecodeError's object\n"    \
  "is the field, its start and end count from the field's start).\n"

/* The names, their order and the star must agree with the keyword list and the "O|O$ppnppz" format
   in records.c, since nothing ties this text to the parser. */
PyDoc_STRVAR(
    csv_rows_doc,
    "csv_rows($module, /, data, sep=b',', *, unquote=True, fold=False,\n"
    "         record_limit=0, skip_blank=False, decode=False,\n"
    "         errors='strict')\n--\n\n"
    "The CSV records of data: a list of records, each a list of "
    "bytes.\n\n" CSV_DOC FOLD_DOC);

/* Records a,b and c give [[a, c], [b, None]]. A column first reached by a later record is filled
   with None for the earlier ones, so the columns stay equally long. */
PyDoc_STRVAR(
    csv_columns_doc,
    "csv_columns($module, /, data, sep=b',', *, unquote=True, fold=False,\n"
    "            record_limit=0, skip_blank=False, decode=False,\n"
    "            errors='strict')\n--\n\n"
    "The fields of csv_rows(data, ...) column by column: columns[c][r] is\n"
    "rows[r][c], None where record r has fewer fields.\n");

/* For b'a\n"x\ny"\nb' records start at 0, 2 and 8, so cuts [0, 3] give [0, 8]: the LF at 4 is
   quoted. Cuts that descend or pass the end raise ValueError, and data must not change while the
   GIL is released. */
PyDoc_STRVAR(
    csv_record_starts_doc,
    "csv_record_starts($module, /, data, cuts, sep=b',', *, fold=False)\n"
    "--\n\n"
    "For ascending byte offsets cuts, the first record start at or after\n"
    "each (len(data) where none is): where a reading of data from its\n"
    "first byte starts a record, whatever quoted line ends lie before.\n"
    "The ranges between them can be read on their own (csv_rows of each)\n"
    "and give, in order, the records of one reading. data is any\n"
    "bytes-like object (a memory map of a file); the scan releases the\n"
    "GIL.\n");

/* A block alone cannot tell whether it begins within quotes, so both readings are summarised. The
   tuple's order is the one csv_block_starts unpacks; change them together. */
PyDoc_STRVAR(
    csv_scan_block_doc,
    "csv_scan_block($module, /, data, begin, end, sep=b',', *, fold=False)\n"
    "--\n\n"
    "The summary of the block [begin, end) of data for csv_block_starts,\n"
    "made on its own (on any worker): (line_start, first_outside,\n"
    "first_inside, inside_after_outside, inside_after_inside), the first\n"
    "record start from the block's first line start read outside or\n"
    "inside quotes (None for none), and whether each reading ends inside\n"
    "quotes. The block's last line is read on past end. Releases the GIL.\n");

/* The summaries must come in text order and begin with the first block: the quote state at the end
   of one decides which reading of the next holds, and a tuple carries no block bounds to check
   this by. */
PyDoc_STRVAR(
    csv_block_starts_doc,
    "csv_block_starts($module, blocks, size, /)\n--\n\n"
    "From the csv_scan_block summaries of consecutive blocks that start\n"
    "at the first byte of a text of size bytes, each block's first\n"
    "record start at or after its beginning (size where none is), as\n"
    "csv_record_starts gives them.\n");

/* For example b'a,b\r\n\n' split at b',' gives [[b'a', b'b'], [b'']]. An empty line differs here
   from csv_rows, which gives [] for it. */
PyDoc_STRVAR(
    rows_doc,
    "rows($module, data, sep, /, *, fold=False)\n--\n\n"
    "The lines of data, each split at sep, reading no quotes (for CSV\n"
    "with quoted fields, see csv_rows): a list of lists of bytes.\n\n"
    "Lines end at LF; a CR just before the LF is left out. An LF at\n"
    "the very end starts no further line; an empty line is [b''].\n"
    "A separator holding an LF leaves each line whole.\n" WHERE_DOC FOLD_DOC);

/* None marks a field the line lacks, b'' one that is present but empty; an empty line therefore
   has b'' in the first column and None in the others. */
PyDoc_STRVAR(
    columns_doc,
    "columns($module, data, sep, /, *, fold=False)\n--\n\n"
    "The fields of rows(data, sep), which reads no quotes (for CSV with\n"
    "quoted fields, see csv_columns), column by column: columns[c][r] is\n"
    "rows[r][c]. There are as many columns as the longest line has\n"
    "fields, each as long as there are lines; a line with fewer fields\n"
    "has None in the columns it lacks.\n");

/* Success is the result len(data), not -1 or None. b'A\x82' gives 1, because the lead byte 0x82
   has no second byte after it. */
PyDoc_STRVAR(
    validate_doc,
    "validate($module, data, /)\n--\n\n"
    "The offset of the first byte that starts no Shift_JIS character,\n"
    "or len(data) when every byte belongs to one.\n");

/* METH_NOARGS still calls with two parameters, the second being NULL, so both are declared and
   discarded. */
static PyObject* kernel(PyObject* self, PyObject* unused) {
  (void)self;
  (void)unused;
  return PyUnicode_FromString(vok_kernel());
}

PyDoc_STRVAR(kernel_doc,
             "kernel($module, /)\n--\n\n"
             "The name of the search kernel in use.\n");

/* METH_KEYWORDS functions take three parameters while PyCFunction has two. The step through void
   (*)(void) keeps compilers from warning about the mismatch; the call is right only if the table
   entry also carries METH_KEYWORDS. */
#define KEYWORDS(f) ((PyCFunction)(void (*)(void))(f))

/* The flags must match each function's C signature, as the interpreter picks the call form from
   them alone. Entries with a leading underscore have no docstring, and the all-NULL entry ends the
   table. */
static PyMethodDef functions[] = {
    {"count", KEYWORDS(vok_py_count), METH_VARARGS | METH_KEYWORDS, count_doc},
    {"find", KEYWORDS(vok_py_find), METH_VARARGS | METH_KEYWORDS, find_doc},
    {"find_all", KEYWORDS(vok_py_find_all), METH_VARARGS | METH_KEYWORDS,
     find_all_doc},
    {"split", KEYWORDS(vok_py_split), METH_VARARGS | METH_KEYWORDS, split_doc},
    {"replace", KEYWORDS(vok_py_replace), METH_VARARGS | METH_KEYWORDS,
     replace_doc},
    {"rows", KEYWORDS(vok_py_rows), METH_VARARGS | METH_KEYWORDS, rows_doc},
    {"columns", KEYWORDS(vok_py_columns), METH_VARARGS | METH_KEYWORDS,
     columns_doc},
    {"csv_rows", KEYWORDS(vok_py_csv_rows), METH_VARARGS | METH_KEYWORDS,
     csv_rows_doc},
    {"csv_columns", KEYWORDS(vok_py_csv_columns), METH_VARARGS | METH_KEYWORDS,
     csv_columns_doc},
    {"csv_record_starts", KEYWORDS(vok_py_csv_record_starts),
     METH_VARARGS | METH_KEYWORDS, csv_record_starts_doc},
    {"csv_scan_block", KEYWORDS(vok_py_csv_scan_block),
     METH_VARARGS | METH_KEYWORDS, csv_scan_block_doc},
    {"csv_block_starts", vok_py_csv_block_starts, METH_VARARGS,
     csv_block_starts_doc},
    {"_csv_reader", KEYWORDS(vok_py_csv_reader_new),
     METH_VARARGS | METH_KEYWORDS, NULL},
    {"_csv_feed", vok_py_csv_feed, METH_VARARGS, NULL},
    {"_csv_arrays", KEYWORDS(vok_py_csv_arrays), METH_VARARGS | METH_KEYWORDS,
     NULL},
    {"validate", vok_py_validate, METH_O, validate_doc},
    {"kernel", kernel, METH_NOARGS, kernel_doc},
    {"decode", KEYWORDS(vok_py_decode), METH_VARARGS | METH_KEYWORDS,
     vok_py_decode_doc},
    {"to_utf8", KEYWORDS(vok_py_to_utf8), METH_VARARGS | METH_KEYWORDS,
     vok_py_to_utf8_doc},
    {"_decode", KEYWORDS(vok_py_decode_part), METH_VARARGS | METH_KEYWORDS,
     NULL},
    {"encode", KEYWORDS(vok_py_encode), METH_VARARGS | METH_KEYWORDS,
     vok_py_encode_doc},
    {"from_utf8", KEYWORDS(vok_py_from_utf8), METH_VARARGS | METH_KEYWORDS,
     vok_py_from_utf8_doc},
    {"inspect", vok_py_inspect, METH_O, vok_py_inspect_doc},
    {NULL, NULL, 0, NULL},
};

/* The size -1 says that the module keeps its state in C globals, such as the offsets type and the
   RecordTooLong exception, and so does not support several interpreters. */
static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "vokstr._vokstr",
    "Shift_JIS (cp932) bytes counted, searched, split and replaced where\n"
    "characters start.",
    -1,
    functions,
    NULL,
    NULL,
    NULL,
    NULL};

/* The import system looks this symbol up by name: PyInit_ followed by the last part of
   "vokstr._vokstr". */
PyMODINIT_FUNC PyInit__vokstr(void) {
  /* Made before the module exists, so a failure here has nothing to release; the exception is
     already set. */
  if (vok_py_offsets_ready() < 0) return NULL;
  PyObject* m = PyModule_Create(&module);
  if (!m) return NULL;
  /* The || stops at the first failure, leaving that call's exception as the one import reports. */
  if (PyModule_AddStringConstant(m, "__version__", vok_version()) < 0 ||
      vok_py_records_ready(m) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  return m;
}
