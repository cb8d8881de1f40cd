/* decode and to_utf8: CP932 to str or to UTF-8 bytes, by the library's
 * decoder, with Python's cp932 codec's errors: the same start, end and
 * reason, the same place to resume. errors='strict' and 'replace' are the
 * library's own policies; any other name calls that codecs error handler
 * at each undecodable byte, as the codec does. */
#include "conversion.h"
#include "operations.h"

static const char* reason_of(uint32_t kind) {
  return kind == VOK_BAD_TRUNCATED ? "incomplete multibyte sequence"
                                   : "illegal multibyte sequence";
}

/* Decodes data[0, len) into out, each undecodable byte served by `policy`
 * (and `handler`); with `last` false a lead byte at the end is left for
 * the next call, and *consumed says how much was decoded. The handler's
 * replacements are written as UTF-8, with surrogates (surrogatepass). 0,
 * or -1 with an exception. */
static int decode_into(const char* data, Py_ssize_t len, int last, int policy,
                       PyObject* handler, PyObject* data_obj, vok_py_out* out,
                       Py_ssize_t* consumed) {
  Py_ssize_t base = 0; /* where the decoder's state started */
  Py_ssize_t at = 0;   /* the next byte to give it */
  vok_decoder state;
  vok_decoder_init(&state, policy == VOK_PY_REPLACE ? VOK_REPLACE : 0u);
  for (;;) {
    /* In pieces, so that the output grows with what it holds rather than
     * with the bound of the whole input. */
    const size_t piece =
        (size_t)(len - at) < VOK_PY_PIECE ? (size_t)(len - at) : VOK_PY_PIECE;
    const int piece_last = last && (size_t)(len - at) == piece;
    if (vok_py_out_room(out, VOK_DECODE_BOUND(piece)) < 0) return -1;
    vok_progress done;
    int status;
    VOK_PY_SCAN(piece, status = vok_decode(&state, data + at, piece, piece_last,
                                           out->at + out->len,
                                           out->cap - out->len, &done));
    if (status < 0) {
      vok_py_fail(status, "data");
      return -1;
    }
    out->len += done.written;
    if (status != VOK_INVALID) {
      at += (Py_ssize_t)done.read;
      if (at == len) break;
      continue;
    }
    /* Python's codec marks the one byte it resumes after. */
    const Py_ssize_t start = base + (Py_ssize_t)done.bad_at;
    /* Without an object (a CSV cell), the exception gets its bytes. */
    PyObject* object =
        data_obj ? Py_NewRef(data_obj) : PyBytes_FromStringAndSize(data, len);
    PyObject* exc =
        object ? PyObject_CallFunction(PyExc_UnicodeDecodeError, "sOnns",
                                       "cp932", object, start, start + 1,
                                       reason_of(done.bad_kind))
               : NULL;
    Py_XDECREF(object);
    if (!handler) {
      if (exc) {
        PyErr_SetObject(PyExc_UnicodeDecodeError, exc);
        Py_DECREF(exc);
      }
      return -1;
    }
    Py_ssize_t resume = 0;
    PyObject* replacement = vok_py_handle(handler, exc, len, &resume);
    if (!replacement) return -1;
    PyObject* utf8 =
        PyBytes_Check(replacement)
            ? NULL
            : PyUnicode_AsEncodedString(replacement, "utf-8", "surrogatepass");
    Py_DECREF(replacement);
    if (!utf8) {
      if (!PyErr_Occurred())
        PyErr_SetString(PyExc_TypeError,
                        "a decoding error handler must return str");
      return -1;
    }
    const int appended = vok_py_out_append(out, PyBytes_AsString(utf8),
                                           (size_t)PyBytes_Size(utf8));
    Py_DECREF(utf8);
    if (appended < 0) return -1;
    base = at = resume;
    vok_decoder_init(&state, 0u);
  }
  *consumed = len;
  if (!last) {
    /* A lead byte held at the end: ending a copy of the state tells. */
    vok_decoder probe = state;
    char scratch[16];
    vok_progress done;
    const int status =
        vok_decode(&probe, NULL, 0, 1, scratch, sizeof scratch, &done);
    if (status == VOK_INVALID || done.written > 0) *consumed = len - 1;
  }
  return 0;
}

PyObject* vok_py_decode_cell(const char* data, size_t len, int policy,
                             PyObject* handler, vok_py_out* scratch) {
  /* Most cells are short and many ASCII: those go straight to str, and
   * the others through one call of the decoder unless a byte fails. */
  size_t high = 0;
  while (high < len && (unsigned char)data[high] < 0x80) ++high;
  if (high == len) return PyUnicode_FromStringAndSize(data, (Py_ssize_t)len);
  scratch->len = 0;
  if (len <= VOK_PY_PIECE &&
      vok_py_out_room(scratch, VOK_DECODE_BOUND(len)) == 0) {
    vok_decoder state;
    vok_decoder_init(&state, 0u);
    vok_progress done;
    if (vok_decode(&state, data, len, 1, scratch->at, scratch->cap, &done) ==
        VOK_OK)
      return PyUnicode_FromStringAndSize(scratch->at, (Py_ssize_t)done.written);
    scratch->len = 0;
  } else if (PyErr_Occurred()) {
    return NULL;
  }
  Py_ssize_t consumed = 0;
  if (decode_into(data, (Py_ssize_t)len, 1, policy, handler, NULL, scratch,
                  &consumed) < 0)
    return NULL;
  return PyUnicode_DecodeUTF8(
      scratch->at, (Py_ssize_t)scratch->len,
      policy == VOK_PY_HANDLER ? "surrogatepass" : NULL);
}

/* decode(data, errors) and to_utf8(data, errors); with `pair`,
 * _decode(data, errors, final) -> (str, bytes consumed), the step of the
 * incremental decoder. */
static PyObject* decode_call(PyObject* args, PyObject* kwargs, int as_str,
                             int pair) {
  static char* names[] = {"", "errors", "final", NULL};
  static char* one_names[] = {"", "errors", NULL};
  PyObject* data_obj;
  const char* errors = NULL;
  int final = 1;
  if (!(pair ? PyArg_ParseTupleAndKeywords(args, kwargs, "O|zp:_decode", names,
                                           &data_obj, &errors, &final)
             : PyArg_ParseTupleAndKeywords(
                   args, kwargs, as_str ? "O|z:decode" : "O|z:to_utf8",
                   one_names, &data_obj, &errors)))
    return NULL;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  PyObject* handler = NULL;
  const int policy = vok_py_policy_of(errors, 1, &handler);
  PyObject* result = NULL;
  vok_py_out out = {NULL, 0, 0};
  Py_ssize_t consumed = 0;
  if (policy >= 0 && decode_into(data.buf, data.len, final, policy, handler,
                                 data_obj, &out, &consumed) == 0) {
    if (as_str || policy == VOK_PY_HANDLER) {
      result = PyUnicode_DecodeUTF8(
          out.at, (Py_ssize_t)out.len,
          policy == VOK_PY_HANDLER ? "surrogatepass" : NULL);
      /* A handler's surrogates fail here as the route through str fails. */
      if (result && !as_str) {
        PyObject* text = result;
        result = PyUnicode_AsUTF8String(text);
        Py_DECREF(text);
      }
    } else {
      result = vok_py_out_bytes(&out);
    }
  }
  vok_py_out_free(&out);
  Py_XDECREF(handler);
  PyBuffer_Release(&data);
  if (!result || !pair) return result;
  PyObject* both = Py_BuildValue("(Nn)", result, consumed);
  return both;
}

PyObject* vok_py_decode(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return decode_call(args, kwargs, 1, 0);
}

PyObject* vok_py_to_utf8(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return decode_call(args, kwargs, 0, 0);
}

PyObject* vok_py_decode_part(PyObject* self, PyObject* args, PyObject* kwargs) {
  (void)self;
  return decode_call(args, kwargs, 1, 1);
}

const char vok_py_decode_doc[] =
    "decode($module, data, /, errors='strict')\n--\n\n"
    "data, CP932 (Shift_JIS as Windows reads it) bytes, as str: what\n"
    "bytes(data).decode('cp932', errors) gives, with Windows' table.\n\n"
    "A byte that does not decode raises UnicodeDecodeError with the\n"
    "codec's start, end and reason; errors='replace' writes U+FFFD and\n"
    "goes on where the codec goes on; any other error handler of the\n"
    "codecs module is called as the codec calls it.\n";

const char vok_py_to_utf8_doc[] =
    "to_utf8($module, data, /, errors='strict')\n--\n\n"
    "data, CP932 bytes, as UTF-8 bytes: decode(data, errors) encoded\n"
    "to UTF-8, without the str between.\n";
