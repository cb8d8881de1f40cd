/* count, find, find_all and validate: answers that are numbers. */
#include "offsets.h"
#include "operations.h"

PyObject* vok_py_count(PyObject* self, PyObject* args, PyObject* kwargs) {
  /* The empty names make data and sub positional-only, and the $ in the format makes fold
     keyword-only. */
  static char* names[] = {"", "", "fold", NULL};
  PyObject *data_obj, *sub_obj;
  int fold = 0;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|$O&:count", names,
                                   &data_obj, &sub_obj, vok_py_fold, &fold)) {
    return NULL;
  }
  Py_buffer data, sub;
  if (vok_py_views(data_obj, &data, sub_obj, &sub, "sub") < 0) return NULL;
  uint64_t count = 0;
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_count(data.buf, (size_t)data.len, sub.buf,
                                 (size_t)sub.len, vok_py_flags(fold), &count));
  /* Released before the status is looked at, so that success and failure alike leave no buffer
     held. */
  vok_py_release(&data, &sub);
  if (status != VOK_OK) return vok_py_fail(status, "sub");
  return PyLong_FromUnsignedLongLong(count);
}

PyObject* vok_py_find(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"", "", "", "fold", NULL};
  PyObject *data_obj, *sub_obj, *start_obj = Py_None;
  int fold = 0;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|O$O&:find", names,
                                   &data_obj, &sub_obj, &start_obj, vok_py_fold,
                                   &fold)) {
    return NULL;
  }
  /* As for bytes.find: None is 0, and a start past either end is clamped
   * to it. */
  Py_ssize_t start = 0;
  if (start_obj != Py_None) {
    /* With NULL for the exception, an integer too large for Py_ssize_t is clamped instead of
       raising. -1 is also a valid start, so only PyErr_Occurred tells a failure. The conversion
       may run the object's own __index__; it comes before the views are taken, so this return has
       none to release. */
    start = PyNumber_AsSsize_t(start_obj, NULL);
    if (start == -1 && PyErr_Occurred()) return NULL;
  }
  Py_buffer data, sub;
  if (vok_py_views(data_obj, &data, sub_obj, &sub, "sub") < 0) return NULL;
  /* A negative start counts from the end, as for bytes.find. */
  if (start < 0) {
    /* With 10 bytes, -3 becomes 7, while -12 becomes -2 and then 0. The sum cannot overflow, as
       start is negative and the length is not. */
    start += data.len;
    if (start < 0) start = 0;
  }
  size_t at = 0;
  int status;
  VOK_PY_SCAN(data.len, status = vok_find(data.buf, (size_t)data.len, sub.buf,
                                          (size_t)sub.len, vok_py_flags(fold),
                                          (size_t)start, &at));
  /* Kept from the view before its release, for the not-found test below. */
  Py_ssize_t len = data.len;
  vok_py_release(&data, &sub);
  if (status != VOK_OK) return vok_py_fail(status, "sub");
  /* An offset equal to the length means no match: in 10 bytes, 10 gives -1 and 4 gives 4. */
  return PyLong_FromSsize_t(at == (size_t)len ? -1 : (Py_ssize_t)at);
}

PyObject* vok_py_find_all(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"", "", "fold", NULL};
  PyObject *data_obj, *sub_obj;
  int fold = 0;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|$O&:find_all", names,
                                   &data_obj, &sub_obj, vok_py_fold, &fold)) {
    return NULL;
  }
  Py_buffer data, sub;
  if (vok_py_views(data_obj, &data, sub_obj, &sub, "sub") < 0) return NULL;
  vok_py_offsets found = {NULL, 0, 0};
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_py_gather(data.buf, (size_t)data.len, sub.buf,
                                     (size_t)sub.len, vok_py_flags(fold),
                                     UINT64_MAX, &found));
  vok_py_release(&data, &sub);
  if (status != VOK_OK) {
    /* A failed scan may already have gathered offsets, so they are freed here; on success found
       goes on to the view instead. */
    vok_py_offsets_free(&found);
    return vok_py_fail(status, "sub");
  }
  return vok_py_offsets_view(&found);
}

PyObject* vok_py_validate(PyObject* self, PyObject* data_obj) {
  (void)self;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  size_t first = 0;
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_validate(data.buf, (size_t)data.len, &first));
  PyBuffer_Release(&data);
  if (status != VOK_OK) return vok_py_fail(status, "data");
  /* The offset goes back as vok_validate left it, with no turn to -1 as in find. */
  return PyLong_FromSize_t(first);
}
