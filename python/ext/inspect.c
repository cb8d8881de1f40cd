/* inspect: the library's report on a CP932 text, as a dict of its figures
 * (the package wraps it in vokstr.Inspection). */
#include "operations.h"

/* Runs the scan into a plain C struct and makes Python objects only after the buffer is released,
   so a failure while filling the dict has just the dict and one value to drop. */
PyObject* vok_py_inspect(PyObject* self, PyObject* data_obj) {
  (void)self;
  Py_buffer data;
  if (vok_py_view(data_obj, &data, "data") < 0) return NULL;
  vok_inspection report;
  int status;
  VOK_PY_SCAN(data.len,
              status = vok_inspect(data.buf, (size_t)data.len, &report));
  /* Read before the release, which ends the use of the view; the status test comes after it so
     that a failed scan gives the buffer back too. */
  const uint64_t len = (uint64_t)data.len;
  PyBuffer_Release(&data);
  if (status != VOK_OK) return vok_py_fail(status, "data");
  const struct {
    const char* name;
    uint64_t value;
  } figures[] = {
      {"length", len},
      {"first_invalid", report.first_invalid},
      {"first_undecodable", report.first_undecodable},
      {"ascii", report.ascii},
      {"kana", report.kana},
      {"jis_x0208", report.jis_x0208},
      {"nec_row13", report.nec_row13},
      {"nec_ibm", report.nec_ibm},
      {"ibm", report.ibm},
      {"user_defined", report.user_defined},
      {"single_extra", report.single_extra},
      {"unassigned", report.unassigned},
      {"invalid", report.invalid},
      {"round_trip_changes", report.round_trip_changes},
      {"first_round_trip_change", report.first_round_trip_change},
      {"strict_sjis_reject", report.strict_sjis_reject},
  };
  PyObject* dict = PyDict_New();
  /* The row count comes from sizeof, so a new figure needs only its row above. A NULL dict, from
     PyDict_New or cleared below, ends the loop and is returned with the exception already set. */
  for (size_t i = 0; dict && i < sizeof figures / sizeof figures[0]; ++i) {
    PyObject* value = PyLong_FromUnsignedLongLong(figures[i].value);
    if (!value || PyDict_SetItemString(dict, figures[i].name, value) < 0)
      Py_CLEAR(dict);
    /* PyDict_SetItemString takes its own reference, so this one is dropped on success and failure
       alike; value is NULL when the int could not be made. */
    Py_XDECREF(value);
  }
  return dict;
}

const char vok_py_inspect_doc[] =
    "inspect($module, data, /)\n--\n\n"
    "The figures of what a CP932 text holds, as a dict (vokstr.inspect\n"
    "gives them as a vokstr.Inspection).\n";
