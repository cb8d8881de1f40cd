/* The Node-API addon over the C library: each function takes the index.js
 * wrapper's checked arguments (Uint8Arrays, flags, offsets as numbers) and
 * gives the C library's answer; a status becomes an exception. */
#include <node_api.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vokstr.h"

/* Throws what a status means; returns NULL for the caller to return. */
static napi_value fail(napi_env env, int status) {
  switch (status) {
    case VOK_ERR_EMPTY_PATTERN:
      napi_throw_range_error(env, "ERR_VOKSTR_EMPTY_PATTERN",
                             "The pattern is empty");
      break;
    case VOK_ERR_NO_MEMORY:
      napi_throw_error(env, "ERR_VOKSTR_NO_MEMORY",
                       "The result's Buffer or the working heap was refused");
      break;
    case VOK_ERR_RECORD_TOO_LONG:
      napi_throw_range_error(env, "ERR_VOKSTR_RECORD_TOO_LONG",
                             "A CSV record is longer than the reader's limit");
      break;
    case VOK_ERR_TOO_LONG:
      napi_throw_range_error(env, "ERR_VOKSTR_TOO_LONG",
                             "The result is longer than the platform can "
                             "address, or the pattern is longer than 1 GiB");
      break;
    default:
      napi_throw_error(env, "ERR_VOKSTR_ARGUMENT",
                       "The C library refused an argument");
  }
  return NULL;
}

/* The bytes of a Uint8Array (a Buffer is one). */
static int bytes(napi_env env, napi_value value, const void** data,
                 size_t* length) {
  bool is_array = false;
  napi_typedarray_type type;
  void* at = NULL;
  if (napi_is_typedarray(env, value, &is_array) != napi_ok || !is_array ||
      napi_get_typedarray_info(env, value, &type, length, &at, NULL, NULL) !=
          napi_ok ||
      type != napi_uint8_array) {
    napi_throw_type_error(env, "ERR_INVALID_ARG_TYPE",
                          "Expected a Buffer or Uint8Array");
    return 0;
  }
  *data = at;
  return 1;
}

typedef struct {
  const void* text;
  size_t text_len;
  const void* pattern;
  size_t pattern_len;
  unsigned flags;
  double number; /* from, or most */
  napi_value args[5];
} Call;

/* text, pattern, flags[, number]: what every search takes. */
static int search_args(napi_env env, napi_callback_info info, Call* call) {
  size_t argc = 5;
  uint32_t flags = 0;
  call->number = 0;
  if (napi_get_cb_info(env, info, &argc, call->args, NULL, NULL) != napi_ok ||
      argc < 3 || !bytes(env, call->args[0], &call->text, &call->text_len) ||
      !bytes(env, call->args[1], &call->pattern, &call->pattern_len) ||
      napi_get_value_uint32(env, call->args[2], &flags) != napi_ok)
    return 0;
  call->flags = flags;
  if (argc > 3 &&
      napi_get_value_double(env, call->args[3], &call->number) != napi_ok)
    return 0;
  return 1;
}

static napi_value number(napi_env env, double value) {
  napi_value result;
  napi_create_double(env, value, &result);
  return result;
}

static napi_value Count(napi_env env, napi_callback_info info) {
  Call c;
  uint64_t count = 0;
  int status;
  if (!search_args(env, info, &c)) return NULL;
  status =
      vok_count(c.text, c.text_len, c.pattern, c.pattern_len, c.flags, &count);
  return status ? fail(env, status) : number(env, (double)count);
}

static size_t offset(double from, size_t length) {
  return from >= (double)length ? length : (size_t)from;
}

static napi_value Find(napi_env env, napi_callback_info info) {
  Call c;
  size_t at = 0;
  int status;
  if (!search_args(env, info, &c)) return NULL;
  status = vok_find(c.text, c.text_len, c.pattern, c.pattern_len, c.flags,
                    offset(c.number, c.text_len), &at);
  return status ? fail(env, status) : number(env, (double)at);
}

/* Every offset from `from`, in one scan, as a Float64Array (exact up to
 * 2^53, past any Buffer's length). */
static napi_value FindAll(napi_env env, napi_callback_info info) {
  Call c;
  vok_search* search = NULL;
  uint64_t* all = NULL;
  size_t total = 0, room = 0, written = 0, i;
  double* out;
  napi_value buffer, result;
  int status;
  if (!search_args(env, info, &c)) return NULL;
  status = vok_search_new(c.text, c.text_len, c.pattern, c.pattern_len, c.flags,
                          offset(c.number, c.text_len), &search);
  while (status == VOK_OK) {
    if (total == room) {
      uint64_t* more;
      room = room ? 2 * room : 4096;
      more = realloc(all, room * sizeof *all);
      if (!more) {
        status = VOK_ERR_NO_MEMORY;
        break;
      }
      all = more;
    }
    status = vok_search_next(search, all + total, room - total, &written);
    total += written;
    if (total < room) break;
  }
  vok_search_free(search);
  if (status != VOK_OK ||
      napi_create_arraybuffer(env, total * sizeof(double), (void**)&out,
                              &buffer) != napi_ok ||
      napi_create_typedarray(env, napi_float64_array, total, buffer, 0,
                             &result) != napi_ok) {
    free(all);
    return status ? fail(env, status) : NULL;
  }
  for (i = 0; i < total; ++i) out[i] = (double)all[i];
  free(all);
  return result;
}

/* vok_replace's one request: a Buffer of the result's exact size, which
 * the C library writes into directly. */
typedef struct {
  napi_env env;
  napi_value buffer;
} Result;

static void* allocate(void* context, size_t size) {
  static char empty;
  Result* result = context;
  void* data = NULL;
  if (napi_create_buffer(result->env, size, &data, &result->buffer) != napi_ok)
    return NULL;
  return size == 0 ? &empty : data;
}

/* text, old, new, flags, most (-1: all): the new Buffer, or undefined when
 * nothing was replaced. */
static napi_value Replace(napi_env env, napi_callback_info info) {
  Call c;
  const void* new_;
  size_t new_len, length = 0;
  uint64_t replaced = 0;
  void* block = NULL;
  Result result = {env, NULL};
  napi_value nothing;
  int status;
  if (!search_args(env, info, &c)) return NULL;
  /* The arguments are text, old, flags, most, new. */
  if (!bytes(env, c.args[4], &new_, &new_len)) return NULL;
  status =
      vok_replace(c.text, c.text_len, c.pattern, c.pattern_len, new_, new_len,
                  c.flags, c.number < 0 ? UINT64_MAX : (uint64_t)c.number,
                  allocate, &result, &block, &length, &replaced);
  if (status) {
    bool pending = false;
    napi_is_exception_pending(env, &pending);
    return pending ? NULL : fail(env, status);
  }
  if (block) return result.buffer;
  napi_get_undefined(env, &nothing);
  return nothing;
}

static napi_value Validate(napi_env env, napi_callback_info info) {
  size_t argc = 1, at = 0;
  napi_value arg;
  const void* text;
  size_t length;
  int status;
  if (napi_get_cb_info(env, info, &argc, &arg, NULL, NULL) != napi_ok ||
      argc < 1 || !bytes(env, arg, &text, &length))
    return NULL;
  status = vok_validate(text, length, &at);
  return status ? fail(env, status) : number(env, (double)at);
}

static napi_value text(napi_env env, const char* value);

/* Throws a TypeError for input a strict conversion stops at, with where
 * (offset, length) and what (kind) as properties. */
static napi_value invalid(napi_env env, const vok_progress* p) {
  static const char* const kinds[] = {"",          "byte", "unassigned",
                                      "truncated", "utf8", "unmapped"};
  const char* kind = p->bad_kind < 6 ? kinds[p->bad_kind] : "";
  char message[128];
  napi_value code, why, error;
  snprintf(message, sizeof message,
           "The input does not convert at byte %llu (%s, %u bytes)",
           (unsigned long long)p->bad_at, kind, (unsigned)p->bad_len);
  napi_create_string_utf8(env, "ERR_VOKSTR_INVALID", NAPI_AUTO_LENGTH, &code);
  napi_create_string_utf8(env, message, NAPI_AUTO_LENGTH, &why);
  napi_create_type_error(env, code, why, &error);
  napi_set_named_property(env, error, "offset", number(env, (double)p->bad_at));
  napi_set_named_property(env, error, "length", number(env, p->bad_len));
  napi_set_named_property(env, error, "kind", text(env, kind));
  napi_throw(env, error);
  return NULL;
}

/* text, encode (0: CP932 to UTF-8, 1: UTF-8 to CP932), flags (VOK_STRICT
 * or VOK_REPLACE): the whole text converted, as a new Buffer. */
static napi_value Convert(napi_env env, napi_callback_info info) {
  size_t argc = 3, cap;
  napi_value args[3], result;
  const void* in;
  size_t in_len;
  uint32_t encode = 0, flags = 0;
  void* out;
  vok_progress p;
  int status;
  if (napi_get_cb_info(env, info, &argc, args, NULL, NULL) != napi_ok ||
      argc < 3 || !bytes(env, args[0], &in, &in_len) ||
      napi_get_value_uint32(env, args[1], &encode) != napi_ok ||
      napi_get_value_uint32(env, args[2], &flags) != napi_ok)
    return NULL;
  cap = encode ? VOK_ENCODE_BOUND(in_len) : VOK_DECODE_BOUND(in_len);
  if (cap < in_len || !(out = malloc(cap))) return fail(env, VOK_ERR_NO_MEMORY);
  if (encode) {
    vok_encoder e;
    status = vok_encoder_init(&e, flags);
    if (status == VOK_OK) status = vok_encode(&e, in, in_len, 1, out, cap, &p);
  } else {
    vok_decoder d;
    status = vok_decoder_init(&d, flags);
    if (status == VOK_OK) status = vok_decode(&d, in, in_len, 1, out, cap, &p);
  }
  if (status == VOK_OK &&
      napi_create_buffer_copy(env, p.written, out, NULL, &result) != napi_ok)
    status = VOK_ERR_NO_MEMORY;
  free(out);
  if (status == VOK_INVALID) return invalid(env, &p);
  return status ? fail(env, status) : result;
}

/* What a CP932 text holds, as an object of numbers. */
static napi_value Inspect(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value arg, result;
  const void* in;
  size_t in_len;
  vok_inspection r;
  int status;
  if (napi_get_cb_info(env, info, &argc, &arg, NULL, NULL) != napi_ok ||
      argc < 1 || !bytes(env, arg, &in, &in_len))
    return NULL;
  status = vok_inspect(in, in_len, &r);
  if (status) return fail(env, status);
  {
    const struct {
      const char* name;
      uint64_t value;
    } fields[] = {{"firstInvalid", r.first_invalid},
                  {"firstUndecodable", r.first_undecodable},
                  {"ascii", r.ascii},
                  {"kana", r.kana},
                  {"jisX0208", r.jis_x0208},
                  {"necRow13", r.nec_row13},
                  {"necIbm", r.nec_ibm},
                  {"ibm", r.ibm},
                  {"userDefined", r.user_defined},
                  {"singleExtra", r.single_extra},
                  {"unassigned", r.unassigned},
                  {"invalid", r.invalid},
                  {"roundTripChanges", r.round_trip_changes},
                  {"firstRoundTripChange", r.first_round_trip_change},
                  {"strictSjisReject", r.strict_sjis_reject}};
    size_t i;
    napi_create_object(env, &result);
    for (i = 0; i < sizeof fields / sizeof fields[0]; ++i)
      napi_set_named_property(env, result, fields[i].name,
                              number(env, (double)fields[i].value));
  }
  return result;
}

/* A CSV reader held by a JavaScript object: released by csvFree as soon
 * as the JavaScript side is done with it (the C reader may hold a record
 * of up to its limit, which the collector does not see), or else when the
 * object is collected. `live` counts the readers not yet released, for the
 * tests. */
typedef struct {
  vok_csv* reader;
} CsvBox;

static atomic_long live_readers;

static void csv_close(CsvBox* box) {
  if (!box->reader) return;
  vok_csv_free(box->reader);
  box->reader = NULL;
  atomic_fetch_sub(&live_readers, 1);
}

static void csv_release(napi_env env, void* box, void* hint) {
  (void)env;
  (void)hint;
  csv_close(box);
  free(box);
}

/* separator, flags, limit (0: the default): a reader, as an external. */
static napi_value CsvNew(napi_env env, napi_callback_info info) {
  size_t argc = 3, sep_len;
  napi_value args[3], result;
  const void* sep;
  uint32_t flags = 0;
  double limit = 0;
  CsvBox* box;
  int status;
  if (napi_get_cb_info(env, info, &argc, args, NULL, NULL) != napi_ok ||
      argc < 3 || !bytes(env, args[0], &sep, &sep_len) ||
      napi_get_value_uint32(env, args[1], &flags) != napi_ok ||
      napi_get_value_double(env, args[2], &limit) != napi_ok)
    return NULL;
  if (!(box = calloc(1, sizeof *box))) return fail(env, VOK_ERR_NO_MEMORY);
  status = vok_csv_new(sep, sep_len, flags, (size_t)limit, &box->reader);
  if (status) {
    free(box);
    return fail(env, status);
  }
  atomic_fetch_add(&live_readers, 1);
  if (napi_create_external(env, box, csv_release, NULL, &result) != napi_ok) {
    csv_close(box);
    free(box);
    return NULL;
  }
  return result;
}

/* The box of a reader argument, or NULL with a JavaScript error thrown. */
static CsvBox* box_of(napi_env env, napi_value value) {
  void* box = NULL;
  if (napi_get_value_external(env, value, &box) != napi_ok) return NULL;
  return box;
}

/* reader: releases the C reader now; later reads are refused. */
static napi_value CsvFree(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value arg;
  CsvBox* box;
  if (napi_get_cb_info(env, info, &argc, &arg, NULL, NULL) != napi_ok ||
      argc < 1 || !(box = box_of(env, arg)))
    return NULL;
  csv_close(box);
  return NULL;
}

/* The readers made and not yet released (a check for leaks). */
static napi_value CsvLive(napi_env env, napi_callback_info info) {
  (void)info;
  return number(env, (double)atomic_load(&live_readers));
}

/* A growing array of doubles: the records' description. */
typedef struct {
  double* at;
  size_t size, room;
} Doubles;

static int put(Doubles* d, double value) {
  if (d->size == d->room) {
    size_t room = d->room ? 2 * d->room : 1024;
    double* more = realloc(d->at, room * sizeof *more);
    if (!more) return 0;
    d->at = more;
    d->room = room;
  }
  d->at[d->size++] = value;
  return 1;
}

/* A growing byte array: the fields that are not in the block. */
typedef struct {
  char* at;
  size_t size, room;
} Bytes;

static int append(Bytes* b, const char* data, size_t len) {
  if (b->room - b->size < len) {
    size_t room = b->room ? b->room : 1024;
    char* more;
    while (room - b->size < len) room *= 2;
    if (!(more = realloc(b->at, room))) return 0;
    b->at = more;
    b->room = room;
  }
  if (len) memcpy(b->at + b->size, data, len);
  b->size += len;
  return 1;
}

/* One record into the description: field count, line, offset, then
 * (where, length) for each field, where >= 0 an offset into the block and
 * -1 - where one into the copies. */
static int describe(const vok_csv_record* r, const char* block,
                    size_t block_len, Doubles* d, Bytes* copies) {
  size_t i;
  if (!put(d, (double)r->field_count) || !put(d, (double)r->line) ||
      !put(d, (double)r->offset))
    return 0;
  for (i = 0; i < r->field_count; ++i) {
    const vok_csv_field* f = &r->fields[i];
    uintptr_t at = (uintptr_t)f->data, base = (uintptr_t)block;
    if (block && f->data && at >= base && at - base <= block_len &&
        f->len <= block_len - (at - base)) {
      if (!put(d, (double)(at - base))) return 0;
    } else if (!put(d, -1.0 - (double)copies->size) ||
               !append(copies, f->data, f->len)) {
      return 0;
    }
    if (!put(d, (double)f->len)) return 0;
  }
  return 1;
}

/* reader, block (or undefined), last: feeds the block, finishes when last,
 * and reads every complete record. Gives [meta, copies, line, offset]:
 * meta a Float64Array of the records' descriptions, copies a Buffer; line
 * and offset those of a record over the limit that stopped the reading
 * (the next call, without a block, goes on after it), or -1 both. */
static napi_value CsvRead(napi_env env, napi_callback_info info) {
  size_t argc = 3, block_len = 0;
  napi_value args[3], meta, copied, buffer, result;
  napi_valuetype type;
  CsvBox* box;
  vok_csv* reader;
  const void* block = NULL;
  bool last = false;
  Doubles d = {NULL, 0, 0};
  Bytes copies = {NULL, 0, 0};
  double* meta_at = NULL;
  uint64_t line = 0, offset = 0;
  int status = VOK_OK, got = 1, ok;
  vok_csv_record r;
  if (napi_get_cb_info(env, info, &argc, args, NULL, NULL) != napi_ok ||
      argc < 3 || !(box = box_of(env, args[0])) ||
      napi_typeof(env, args[1], &type) != napi_ok ||
      (type != napi_undefined && !bytes(env, args[1], &block, &block_len)) ||
      napi_get_value_bool(env, args[2], &last) != napi_ok)
    return NULL;
  /* The JavaScript side never reads from a released reader. */
  if (!(reader = box->reader)) return fail(env, VOK_ERR_ARGUMENT);
  if (type != napi_undefined) status = vok_csv_feed(reader, block, block_len);
  if (status == VOK_OK && last) status = vok_csv_finish(reader);
  while (status == VOK_OK) {
    status = vok_csv_next(reader, &r, &got);
    if (status != VOK_OK || !got) break;
    if (!describe(&r, block, block_len, &d, &copies))
      status = VOK_ERR_NO_MEMORY;
  }
  if (status == VOK_ERR_RECORD_TOO_LONG) {
    vok_csv_where(reader, &line, &offset);
  } else if (status != VOK_OK) {
    free(d.at);
    free(copies.at);
    return fail(env, status);
  }
  ok = napi_create_arraybuffer(env, d.size * sizeof(double), (void**)&meta_at,
                               &buffer) == napi_ok &&
       napi_create_typedarray(env, napi_float64_array, d.size, buffer, 0,
                              &meta) == napi_ok &&
       napi_create_buffer_copy(env, copies.size, copies.at ? copies.at : "",
                               NULL, &copied) == napi_ok &&
       napi_create_array_with_length(env, 4, &result) == napi_ok;
  if (ok && d.size) memcpy(meta_at, d.at, d.size * sizeof(double));
  free(d.at);
  free(copies.at);
  if (!ok) return fail(env, VOK_ERR_NO_MEMORY);
  napi_set_element(env, result, 0, meta);
  napi_set_element(env, result, 1, copied);
  napi_set_element(env, result, 2, number(env, status ? (double)line : -1.0));
  napi_set_element(env, result, 3, number(env, status ? (double)offset : -1.0));
  return result;
}

static napi_value text(napi_env env, const char* value) {
  napi_value result;
  napi_create_string_latin1(env, value, NAPI_AUTO_LENGTH, &result);
  return result;
}

static napi_value Version(napi_env env, napi_callback_info info) {
  (void)info;
  return text(env, vok_version());
}

static napi_value Kernel(napi_env env, napi_callback_info info) {
  (void)info;
  return text(env, vok_kernel());
}

static napi_value Init(napi_env env, napi_value exports) {
  static const struct {
    const char* name;
    napi_callback call;
  } functions[] = {
      {"count", Count},     {"find", Find},         {"findAll", FindAll},
      {"replace", Replace}, {"validate", Validate}, {"convert", Convert},
      {"inspect", Inspect}, {"version", Version},   {"kernel", Kernel},
      {"csvNew", CsvNew},   {"csvRead", CsvRead},   {"csvFree", CsvFree},
      {"csvLive", CsvLive}};
  size_t i;
  for (i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
    napi_value fn;
    if (napi_create_function(env, functions[i].name, NAPI_AUTO_LENGTH,
                             functions[i].call, NULL, &fn) != napi_ok ||
        napi_set_named_property(env, exports, functions[i].name, fn) != napi_ok)
      return NULL;
  }
  return exports;
}

NAPI_MODULE(NODE_GYP_MODULE_NAME, Init)
