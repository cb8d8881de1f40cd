/*
 * Turns Python arguments into byte views and library flags, and library statuses into Python
 * exceptions. A call takes its views first, scans their memory, then releases them; a failing
 * helper leaves an exception set, so its caller need only return.
 */
#include "common.h"

/* Sets a TypeError that `name` must be `what`, naming the type given. */
static void refuse_type(PyObject* obj, const char* name, const char* what) {
  PyObject* type = PyType_GetName(Py_TYPE(obj));
  /* PyType_GetName has already set an exception when it fails, so the caller still fails with one. */
  if (type == NULL) return;
  PyErr_Format(PyExc_TypeError, "%s must be %s, not %U", name, what, type);
  Py_DECREF(type);
}

int vok_py_view(PyObject* obj, Py_buffer* view, const char* name) {
  if (PyUnicode_Check(obj)) {
    /* Tested before the general refusal, since a str has no buffer either and would miss the
       advice to encode. */
    PyErr_Format(PyExc_TypeError,
                 "%s must be bytes-like, not str: encode it to cp932 first",
                 name);
    return -1;
  }
  if (!PyObject_CheckBuffer(obj)) {
    refuse_type(obj, name,
                "a bytes-like object (bytes, bytearray, memoryview, mmap)");
    return -1;
  }
  /* The view pins the memory until PyBuffer_Release; a bytearray, for instance, cannot be resized
     meanwhile. */
  return PyObject_GetBuffer(obj, view, PyBUF_SIMPLE);
}

int vok_py_fold(PyObject* obj, void* fold) {
  if (!PyBool_Check(obj)) {
    refuse_type(obj, "fold", "True or False");
    return 0;
  }
  *(int*)fold = obj == Py_True;
  return 1;
}

int vok_py_views(PyObject* data_obj, Py_buffer* data, PyObject* pattern_obj,
                 Py_buffer* pattern, const char* pattern_name) {
  if (vok_py_view(data_obj, data, "data") < 0) return -1;
  if (vok_py_view(pattern_obj, pattern, pattern_name) < 0) {
    /* Undoes the first view, so that after a failure the caller has nothing to release. */
    PyBuffer_Release(data);
    return -1;
  }
  return 0;
}

void vok_py_release(Py_buffer* data, Py_buffer* pattern) {
  PyBuffer_Release(pattern);
  PyBuffer_Release(data);
}

PyObject* vok_py_fail(int status, const char* pattern) {
  if (PyErr_Occurred()) return NULL;
  switch (status) {
    case VOK_ERR_EMPTY_PATTERN:
      PyErr_Format(PyExc_ValueError, "empty %s", pattern);
      break;
    case VOK_ERR_NO_MEMORY:
      PyErr_NoMemory();
      break;
    case VOK_ERR_TOO_LONG:
      PyErr_SetString(PyExc_OverflowError, "result is too long");
      break;
    default:
      PyErr_Format(PyExc_SystemError, "vokstr status %d", status);
      break;
  }
  return NULL;
}

unsigned vok_py_flags(int fold) { return fold ? VOK_FOLD_ASCII : 0u; }
