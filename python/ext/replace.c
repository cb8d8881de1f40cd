/* replace: the library writes its result straight into a new bytes
 * object, which its allocator hook creates.
 *
 * The scan runs with the GIL released, and the hook is called in the
 * middle of it, once, for the exact size the library has counted: the
 * hook takes the GIL back (PyGILState_Ensure) just to create the object.
 * Sizing the result here first (a vok_count, then the object, then
 * vok_replace into it) would count the occurrences twice; taking the GIL
 * once costs far less than that. */
#include "operations.h"
#include "sjis/huge_pages.h"

typedef struct {
  PyObject* result;
} result_hook;

static void* new_bytes(void* context, size_t size) {
  result_hook* hook = context;
  void* at = NULL;
  PyGILState_STATE gil = PyGILState_Ensure();
  if (size > (size_t)PY_SSIZE_T_MAX) {
    PyErr_SetString(PyExc_OverflowError, "replace bytes is too long");
  } else {
    hook->result = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)size);
    if (hook->result) at = PyBytes_AsString(hook->result);
    /* A large result comes from fresh pages: huge ones where offered. */
    VokAdviseHugePages(at, size);
  }
  PyGILState_Release(gil);
  return at;
}

PyObject* vok_py_replace(PyObject* self, PyObject* args, PyObject* kwargs) {
  static char* names[] = {"", "", "", "", "fold", NULL};
  PyObject *data_obj, *old_obj, *new_obj;
  Py_ssize_t most = -1;
  int fold = 0;
  (void)self;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OOO|n$O&:replace", names,
                                   &data_obj, &old_obj, &new_obj, &most,
                                   vok_py_fold, &fold)) {
    return NULL;
  }
  Py_buffer data, old_, new_;
  if (vok_py_views(data_obj, &data, old_obj, &old_, "old") < 0) return NULL;
  if (vok_py_view(new_obj, &new_, "new") < 0) {
    vok_py_release(&data, &old_);
    return NULL;
  }
  result_hook hook = {NULL};
  void* result = NULL;
  size_t result_len = 0;
  uint64_t replaced = 0;
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_replace(
                  data.buf, (size_t)data.len, old_.buf, (size_t)old_.len,
                  new_.buf, (size_t)new_.len, vok_py_flags(fold),
                  most < 0 ? UINT64_MAX : (uint64_t)most, new_bytes, &hook,
                  &result, &result_len, &replaced));
  PyBuffer_Release(&new_);
  if (status != VOK_OK) {
    vok_py_release(&data, &old_);
    Py_XDECREF(hook.result);
    return vok_py_fail(status, "old");
  }
  PyObject* out = hook.result;
  if (!out) {
    /* Nothing replaced: bytes itself comes back, any other buffer as a
     * copy. */
    out = PyBytes_CheckExact(data_obj)
              ? Py_NewRef(data_obj)
              : PyBytes_FromStringAndSize(data.buf, data.len);
  }
  vok_py_release(&data, &old_);
  return out;
}
