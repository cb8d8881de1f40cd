/*
 * Collects match offsets in a growable C array and gives that array to Python without copying it.
 * vok_py_gather fills it batch by batch from the library's search; vok_py_offsets_view then moves
 * it into a small owner object, whose buffer a memoryview shows. The array has one owner at a
 * time, and the object frees it when its last reference goes. vok_py_offsets_ready must succeed
 * before a view is made, since it creates the object's type.
 */
#include "offsets.h"

#include <stdlib.h>

static int grow(vok_py_offsets* out, uint64_t most) {
  size_t cap = out->cap ? out->cap * 2 : 256;
  /* The first test catches a doubling that wrapped round, the second a byte count that would not
     fit size_t. */
  if (cap < out->cap || cap > SIZE_MAX / sizeof(uint64_t)) {
    return VOK_ERR_NO_MEMORY;
  }
  /* With most = 300 the capacity goes 256, then 300 instead of 512. */
  if (most < cap) cap = (size_t)most;
  uint64_t* at = realloc(out->at, cap * sizeof(uint64_t));
  if (!at) return VOK_ERR_NO_MEMORY;
  out->at = at;
  out->cap = cap;
  return VOK_OK;
}

int vok_py_gather(const char* text, size_t len, const char* pattern,
                  size_t pattern_len, unsigned flags, uint64_t most,
                  vok_py_offsets* out) {
  vok_search* search = NULL;
  int status =
      vok_search_new(text, len, pattern, pattern_len, flags, 0, &search);
  while (status == VOK_OK && out->n < most) {
    if (out->n == out->cap) {
      status = grow(out, most);
      if (status != VOK_OK) break;
    }
    size_t room = out->cap - out->n;
    if (most - out->n < room) room = (size_t)(most - out->n);
    size_t written = 0;
    status = vok_search_next(search, out->at + out->n, room, &written);
    out->n += written;
    /* A batch that is not full means the search has run out. Exactly 256 matches fill the first
       batch, so a further call that writes nothing ends the loop. */
    if (written < room) break;
  }
  vok_search_free(search);
  return status;
}

void vok_py_offsets_free(vok_py_offsets* offsets) {
  free(offsets->at);
  offsets->at = NULL;
  offsets->n = offsets->cap = 0;
}

/* The object that owns the array a memoryview shows. */
typedef struct {
  PyObject_HEAD uint64_t* at;
  /* Kept in the object because views point at shape and stride and need them as long as they live. */
  Py_ssize_t shape;
  Py_ssize_t stride;
} offsets_object;

static PyObject* offsets_type;
static uint64_t no_offsets;

static int offsets_getbuffer(PyObject* self, Py_buffer* view, int flags) {
  offsets_object* o = (offsets_object*)self;
  if (flags & PyBUF_WRITABLE) {
    PyErr_SetString(PyExc_BufferError, "offsets are read-only");
    return -1;
  }
  view->buf = o->at ? (void*)o->at : (void*)&no_offsets;
  /* This reference keeps the array alive until the consumer releases the buffer. */
  view->obj = Py_NewRef(self);
  view->len = o->shape * o->stride;
  view->readonly = 1;
  view->itemsize = o->stride;
  view->format = (flags & PyBUF_FORMAT) ? "Q" : NULL;
  view->ndim = 1;
  view->shape = (flags & PyBUF_ND) ? &o->shape : NULL;
  view->strides = (flags & PyBUF_STRIDES) ? &o->stride : NULL;
  view->suboffsets = NULL;
  view->internal = NULL;
  return 0;
}

static void offsets_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  free(((offsets_object*)self)->at);
  PyObject_Free(self);
  /* An instance of a heap type holds a reference to its type, dropped last. */
  Py_DECREF(type);
}

/* ISO C has no cast between function and object pointers, but through an
 * integer. */
#define SLOT(f) ((void*)(uintptr_t)(f))

static PyType_Slot offsets_slots[] = {
    {Py_bf_getbuffer, SLOT(offsets_getbuffer)},
    {Py_tp_dealloc, SLOT(offsets_dealloc)},
    {0, NULL},
};

static PyType_Spec offsets_spec = {"vokstr._offsets", sizeof(offsets_object), 0,
                                   Py_TPFLAGS_DEFAULT, offsets_slots};

int vok_py_offsets_ready(void) {
  offsets_type = PyType_FromSpec(&offsets_spec);
  return offsets_type ? 0 : -1;
}

PyObject* vok_py_offsets_view(vok_py_offsets* offsets) {
  /* Gives back unused room. Zero is left out because realloc to size 0 may free the block; if
     shrinking fails, the larger block stays in use. */
  if (offsets->n && offsets->n < offsets->cap) {
    uint64_t* at = realloc(offsets->at, offsets->n * sizeof(uint64_t));
    if (at) offsets->at = at;
  }
  PyTypeObject* type = (PyTypeObject*)offsets_type;
  offsets_object* owner = (offsets_object*)PyType_GenericAlloc(type, 0);
  if (!owner) {
    vok_py_offsets_free(offsets);
    return NULL;
  }
  owner->at = offsets->at;
  owner->shape = (Py_ssize_t)offsets->n;
  owner->stride = (Py_ssize_t)sizeof(uint64_t);
  /* Emptied before the memoryview is made, so if that fails, dropping the owner frees the array
     once. */
  offsets->at = NULL;
  offsets->n = offsets->cap = 0;
  PyObject* view = PyMemoryView_FromObject((PyObject*)owner);
  Py_DECREF(owner);
  return view;
}
