/* encode and from_utf8: str or UTF-8 bytes to CP932, by the library's
 * encoder, with the errors of str.encode('cp932') and of
 * bytes.decode('utf-8'): a character CP932 lacks is a UnicodeEncodeError
 * (positions in characters), bytes that are no UTF-8 a UnicodeDecodeError
 * with the reason and span Python's UTF-8 decoder gives them. A str is
 * read through its UTF-8 form, with surrogates (surrogatepass) when it
 * holds any: then every error goes through the codecs error handler, as
 * the library would replace each of their bytes. */
#include "conversion.h"
#include "operations.h"

/* The byte offset of character `target` of utf8[0, len), walking from
 * byte `at`, which starts character `chars`. */
static size_t byte_of_char(const char* utf8, size_t len, size_t at,
                           Py_ssize_t chars, Py_ssize_t target) {
  if (target < chars) at = 0, chars = 0;
  for (; at < len; ++at) {
    if (((unsigned char)utf8[at] & 0xC0) == 0x80) continue;
    if (chars == target) break;
    ++chars;
  }
  return at;
}

/* Python's own UnicodeDecodeError for the bytes that are no UTF-8 at
 * `bad`: its decoder run on the few bytes there, its positions moved. */
static PyObject* utf8_error(PyObject* data_obj, const char* utf8, size_t len,
                            size_t bad) {
  const size_t span = len - bad < 4 ? len - bad : 4;
  PyObject* decoded = PyUnicode_DecodeUTF8(utf8 + bad, (Py_ssize_t)span, NULL);
  if (decoded) { /* cannot be: the library found no UTF-8 there */
    Py_DECREF(decoded);
    PyErr_SetString(PyExc_SystemError, "vokstr: UTF-8 error not found");
    return NULL;
  }
  PyObject *type, *value, *trace;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  Py_ssize_t start = 0, end = 1;
  PyObject* reason = NULL;
  if (value &&
      PyObject_TypeCheck(value, (PyTypeObject*)PyExc_UnicodeDecodeError)) {
    PyUnicodeDecodeError_GetStart(value, &start);
    PyUnicodeDecodeError_GetEnd(value, &end);
    reason = PyUnicodeDecodeError_GetReason(value);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(trace);
  if (!reason) return NULL;
  PyObject* exc = PyObject_CallFunction(
      PyExc_UnicodeDecodeError, "sOnnO", "utf-8", data_obj,
      (Py_ssize_t)bad + start, (Py_ssize_t)bad + end, reason);
  Py_DECREF(reason);
  return exc;
}

static int encode_text(PyObject* text, int policy, PyObject* handler,
                       vok_py_out* out);

/* Appends what an error handler gave: bytes as they are, a str encoded
 * with the same errors. */
static int append_replacement(PyObject* replacement, int policy,
                              PyObject* handler, vok_py_out* out) {
  if (PyUnicode_Check(replacement))
    return encode_text(replacement, policy, handler, out);
  return vok_py_out_append(out, PyBytes_AsString(replacement),
                           (size_t)PyBytes_Size(replacement));
}

/* Encodes utf8[0, len) into out. `text` is the str it is the UTF-8 of, or
 * NULL when the UTF-8 is the caller's bytes, `data_obj`. 0, or -1 with an
 * exception. */
static int encode_into(const char* utf8, size_t len, int policy,
                       PyObject* handler, PyObject* text, PyObject* data_obj,
                       vok_py_out* out) {
  size_t base = 0, at = 0;
  PyObject* chars_obj = text ? Py_NewRef(text) : NULL; /* made when needed */
  int result = -1;
  vok_encoder state;
  vok_encoder_init(&state, policy == VOK_PY_REPLACE ? VOK_REPLACE : 0u);
  for (;;) {
    const size_t piece = len - at < VOK_PY_PIECE ? len - at : VOK_PY_PIECE;
    if (vok_py_out_room(out, VOK_ENCODE_BOUND(piece)) < 0) goto done;
    vok_progress step;
    int status;
    VOK_PY_SCAN(piece, status = vok_encode(
                           &state, utf8 + at, piece, len - at == piece,
                           out->at + out->len, out->cap - out->len, &step));
    if (status < 0) {
      vok_py_fail(status, "data");
      goto done;
    }
    out->len += step.written;
    if (status != VOK_INVALID) {
      at += step.read;
      if (at == len) break;
      continue;
    }
    const size_t bad = base + (size_t)step.bad_at;
    PyObject* exc;
    Py_ssize_t units; /* what the handler's position counts */
    Py_ssize_t first = 0;
    const int bytes_error = !text && step.bad_kind != VOK_BAD_UNMAPPED;
    if (bytes_error) {
      exc = utf8_error(data_obj, utf8, len, bad);
      units = (Py_ssize_t)len;
    } else {
      if (!chars_obj) {
        chars_obj =
            PyUnicode_DecodeUTF8(utf8, (Py_ssize_t)len, "surrogateescape");
        if (!chars_obj) goto done;
      }
      first = vok_py_utf8_chars(utf8, bad);
      units = PyUnicode_GetLength(chars_obj);
      exc = PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnns", "cp932",
                                  chars_obj, first, first + 1,
                                  "illegal multibyte sequence");
    }
    if (!handler) {
      if (exc) {
        PyErr_SetObject((PyObject*)Py_TYPE(exc), exc);
        Py_DECREF(exc);
      }
      goto done;
    }
    Py_ssize_t resume = 0;
    PyObject* replacement = vok_py_handle(handler, exc, units, &resume);
    if (!replacement) goto done;
    const int appended = append_replacement(replacement, policy, handler, out);
    Py_DECREF(replacement);
    if (appended < 0) goto done;
    base = at = bytes_error ? (size_t)resume
                            : byte_of_char(utf8, len, bad, first, resume);
    vok_encoder_init(&state, 0u);
  }
  result = 0;
done:
  Py_XDECREF(chars_obj);
  return result;
}

/* A str through its UTF-8 form; one with surrogates has them all served
 * by the handler (strict raising). */
/* The characters of a long str are taken this many at a time, so that
 * their UTF-8 form stays small and warm instead of a second copy of the
 * whole text in fresh pages. */
#define VOK_PY_CHARS_A_PIECE ((Py_ssize_t)1 << 16)

/* A long str in pieces, each through its UTF-8 form, as long as no piece
 * holds a surrogate or (strict) a character CP932 lacks. 1 when done; 0
 * when the whole text must go the way errors are reported, `out` as it
 * was; -1 with an exception. */
static int encode_pieces(PyObject* text, int policy, vok_py_out* out) {
  const Py_ssize_t length = PyUnicode_GetLength(text);
  const size_t kept = out->len;
  for (Py_ssize_t at = 0; at < length; at += VOK_PY_CHARS_A_PIECE) {
    const Py_ssize_t end =
        length - at < VOK_PY_CHARS_A_PIECE ? length : at + VOK_PY_CHARS_A_PIECE;
    PyObject* piece = PyUnicode_Substring(text, at, end);
    PyObject* utf8 = piece ? PyUnicode_AsUTF8String(piece) : NULL;
    Py_XDECREF(piece);
    if (!utf8) {
      if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return -1;
      PyErr_Clear();
      out->len = kept;
      return 0;
    }
    const size_t size = (size_t)PyBytes_Size(utf8);
    vok_encoder state;
    vok_encoder_init(&state, policy == VOK_PY_REPLACE ? VOK_REPLACE : 0u);
    if (vok_py_out_room(out, VOK_ENCODE_BOUND(size)) < 0) {
      Py_DECREF(utf8);
      return -1;
    }
    vok_progress step;
    int status;
    VOK_PY_SCAN(size, status = vok_encode(&state, PyBytes_AsString(utf8), size,
                                          1, out->at + out->len,
                                          out->cap - out->len, &step));
    Py_DECREF(utf8);
    if (status < 0) {
      vok_py_fail(status, "data");
      return -1;
    }
    if (status == VOK_INVALID) {
      out->len = kept;
      return 0;
    }
    out->len += step.written;
  }
  return 1;
}

static int encode_text(PyObject* text, int policy, PyObject* handler,
                       vok_py_out* out) {
  if (policy != VOK_PY_HANDLER &&
      PyUnicode_GetLength(text) > VOK_PY_CHARS_A_PIECE) {
    const int done = encode_pieces(text, policy, out);
    if (done != 0) return done < 0 ? -1 : 0;
  }
  PyObject* utf8 = PyUnicode_AsUTF8String(text);
  PyObject* own_handler = NULL;
  if (!utf8) {
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return -1;
    PyErr_Clear();
    utf8 = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
    if (!utf8) return -1;
    if (policy == VOK_PY_REPLACE) {
      own_handler = handler = PyCodec_LookupError("replace");
      if (!handler) {
        Py_DECREF(utf8);
        return -1;
      }
    }
    policy = VOK_PY_HANDLER;
  }
  const int result =
      encode_into(PyBytes_AsString(utf8), (size_t)PyBytes_Size(utf8), policy,
                  handler, text, NULL, out);
  Py_XDECREF(own_handler);
  Py_DECREF(utf8);
  return result;
}

static PyObject* bytes_of(vok_py_out* out, int ok) {
  PyObject* result = ok == 0 ? vok_py_out_bytes(out) : NULL;
  vok_py_out_free(out);
  return result;
}

PyObject* vok_py_encode(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"", "errors", NULL};
  PyObject* text;
  const char* errors = NULL;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "U|z:encode", names, &text,
                                   &errors))
    return NULL;
  PyObject* handler = NULL;
  const int policy = vok_py_policy_of(errors, 1, &handler);
  if (policy < 0) return NULL;
  vok_py_out out = {NULL, 0, 0};
  const int ok = encode_text(text, policy, handler, &out);
  Py_XDECREF(handler);
  return bytes_of(&out, ok);
}

PyObject* vok_py_from_utf8(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"", "errors", NULL};
  PyObject* data_obj;
  const char* errors = NULL;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|z:from_utf8", names,
                                   &data_obj, &errors))
    return NULL;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  PyObject* handler = NULL;
  const int policy = vok_py_policy_of(errors, 1, &handler);
  vok_py_out out = {NULL, 0, 0};
  const int ok = policy < 0 ? -1
                            : encode_into(data.buf, (size_t)data.len, policy,
                                          handler, NULL, data_obj, &out);
  Py_XDECREF(handler);
  PyBuffer_Release(&data);
  return bytes_of(&out, ok);
}

const char vok_py_encode_doc[] =
    "encode($module, text, /, errors='strict')\n--\n\n"
    "text as CP932 bytes: of a character CP932 holds twice, the code\n"
    "Windows writes (U+2170 as FA 40). A character CP932 lacks raises\n"
    "UnicodeEncodeError as str.encode('cp932') does; errors='replace'\n"
    "writes '?' for it, and any other error handler is called.\n";

const char vok_py_from_utf8_doc[] =
    "from_utf8($module, data, /, errors='strict')\n--\n\n"
    "data, UTF-8 bytes, as CP932 bytes: encode(data.decode('utf-8'),\n"
    "errors) without the str between. Bytes that are no UTF-8 raise the\n"
    "UnicodeDecodeError that bytes.decode('utf-8') raises; with\n"
    "errors='replace' each such run becomes one '?'.\n";
