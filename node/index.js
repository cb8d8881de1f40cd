'use strict';
// Shift_JIS (CP932) Buffers counted, searched, split and replaced as
// bytes, never decoded: an occurrence counts only where a character
// starts, so '\' never matches the second byte of 表 (95 5C) or ソ (83 5C).
const path = require('node:path');

const where = path.join(__dirname, 'prebuilds', `${process.platform}-${process.arch}`, 'vokstr.node');
let native;
try {
  native = require(where);
} catch (error) {
  // A build from the clone (node-gyp) for this machine, if there is one.
  try {
    native = require('./build/Release/vokstr.node');
  } catch {
    throw new Error(`vokstr: no addon for ${process.platform}-${process.arch} (${where}): ${error.message}`);
  }
}

const FOLD_ASCII = 1;

function bytesOf(value, name) {
  if (value instanceof Uint8Array) return value;
  const type = value === null ? 'null' : typeof value;
  const error = new TypeError(
    `The "${name}" argument must be a Buffer or Uint8Array; received ${type}` +
      (type === 'string' ? ' (encode it first, e.g. Buffer.from(\'\\\\\'))' : ''));
  error.code = 'ERR_INVALID_ARG_TYPE';
  throw error;
}

// { fold, from, most }: fold a boolean, from and most whole numbers.
function flagsOf(options) {
  const fold = options.fold ?? false;
  if (typeof fold !== 'boolean') {
    const error = new TypeError(`The "options.fold" property must be a boolean; received ${typeof fold}`);
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  return fold ? FOLD_ASCII : 0;
}

function wholeOf(value, name, fallback, least) {
  if (value === undefined) return fallback;
  if (!Number.isSafeInteger(value) || value < least) {
    const error = new RangeError(`The "${name}" option must be a whole number >= ${least}; received ${value}`);
    error.code = 'ERR_OUT_OF_RANGE';
    throw error;
  }
  return value;
}

function optionsOf(options) {
  if (options === undefined) return {};
  if (options === null || typeof options !== 'object') {
    const error = new TypeError('The "options" argument must be an object');
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  return options;
}

/** The number of occurrences (a text has count + 1 fields). */
function count(text, pattern, options) {
  const o = optionsOf(options);
  return native.count(bytesOf(text, 'text'), bytesOf(pattern, 'pattern'), flagsOf(o));
}

/** The first occurrence at or after options.from, or -1. */
function find(text, pattern, options) {
  const o = optionsOf(options);
  const t = bytesOf(text, 'text');
  const at = native.find(t, bytesOf(pattern, 'pattern'), flagsOf(o), wholeOf(o.from, 'from', 0, 0));
  return at === t.length ? -1 : at;
}

/** Every occurrence at or after options.from, in order, in one scan. */
function findAll(text, pattern, options) {
  const o = optionsOf(options);
  return Array.from(native.findAll(bytesOf(text, 'text'), bytesOf(pattern, 'pattern'), flagsOf(o),
    wholeOf(o.from, 'from', 0, 0)));
}

/** The fields cut at every occurrence of the separator: count + 1 views of
 * the text's own memory (as buf.subarray makes them). */
function split(text, separator, options) {
  const o = optionsOf(options);
  const t = bytesOf(text, 'text');
  const s = bytesOf(separator, 'separator');
  const at = native.findAll(t, s, flagsOf(o), 0);
  const fields = new Array(at.length + 1);
  let start = 0;
  for (let i = 0; i < at.length; ++i) {
    fields[i] = t.subarray(start, at[i]);
    start = at[i] + s.length;
  }
  fields[at.length] = t.subarray(start);
  return fields;
}

/** A new Buffer: the text with its first options.most occurrences of
 * oldValue (all of them by default) replaced by newValue. */
function replace(text, oldValue, newValue, options) {
  const o = optionsOf(options);
  const t = bytesOf(text, 'text');
  const result = native.replace(t, bytesOf(oldValue, 'oldValue'), flagsOf(o),
    wholeOf(o.most, 'most', -1, 0), bytesOf(newValue, 'newValue'));
  // Nothing replaced: a copy of the text, never the text itself.
  return result === undefined ? Buffer.from(t) : result;
}

/** The offset of the first byte that starts no Shift_JIS character, or
 * -1 when every byte belongs to one. */
function validate(text) {
  const t = bytesOf(text, 'text');
  const at = native.validate(t);
  return at === t.length ? -1 : at;
}

const DECODE = 0, ENCODE = 1;

// { replace }: write U+FFFD (decoding) or '?' (encoding) for what does not
// convert, in place of a TypeError of code ERR_VOKSTR_INVALID.
function policyOf(options) {
  const replace = optionsOf(options).replace ?? false;
  if (typeof replace !== 'boolean') {
    const error = new TypeError(`The "options.replace" property must be a boolean; received ${typeof replace}`);
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  return replace ? 1 : 0;
}

/** CP932 bytes as UTF-8 bytes, in a new Buffer. */
function toUtf8(text, options) {
  return native.convert(bytesOf(text, 'text'), DECODE, policyOf(options));
}

/** CP932 bytes as a string. */
function decode(text, options) {
  return toUtf8(text, options).toString('utf8');
}

/** UTF-8 bytes as CP932 bytes, in a new Buffer. */
function fromUtf8(text, options) {
  return native.convert(bytesOf(text, 'text'), ENCODE, policyOf(options));
}

/** A string as CP932 bytes. */
function encode(text, options) {
  if (typeof text !== 'string') {
    const error = new TypeError(`The "text" argument must be a string; received ${text === null ? 'null' : typeof text}`);
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  // A lone surrogate becomes U+FFFD, which CP932 does not hold.
  return native.convert(Buffer.from(text, 'utf8'), ENCODE, policyOf(options));
}

/** What a CP932 text holds: counts of each kind of character, and where
 * it first stops being valid, decodable or the same after a round trip. */
function inspect(text) {
  return native.inspect(bytesOf(text, 'text'));
}

const CSV_UNQUOTE = 2;

// { sep, unquote, fold, recordLimit }: the reader's separator, flags and
// limit (0: the C library's default of 16 MiB).
function csvReaderOf(options) {
  const o = optionsOf(options);
  const unquote = o.unquote ?? true;
  if (typeof unquote !== 'boolean') {
    const error = new TypeError(`The "options.unquote" property must be a boolean; received ${typeof unquote}`);
    error.code = 'ERR_INVALID_ARG_TYPE';
    throw error;
  }
  return native.csvNew(o.sep === undefined ? Buffer.from(',') : bytesOf(o.sep, 'options.sep'),
    flagsOf(o) | (unquote ? CSV_UNQUOTE : 0), wholeOf(o.recordLimit, 'recordLimit', 0, 1));
}

function tooLong(line, offset) {
  const error = new RangeError(
    `A CSV record is longer than the reader's limit (line ${line}, byte offset ${offset})`);
  error.code = 'ERR_VOKSTR_RECORD_TOO_LONG';
  error.line = line;
  error.offset = offset;
  return error;
}

// The records of one native read: each an array of views of the block, or
// of the one Buffer the fields the reader had to copy are in.
function recordsOf(block, [meta, copies], into) {
  for (let i = 0; i < meta.length;) {
    const n = meta[i];
    const record = new Array(n);
    record.line = meta[i + 1];
    record.offset = meta[i + 2];
    i += 3;
    for (let f = 0; f < n; ++f, i += 2) {
      const at = meta[i], length = meta[i + 1];
      record[f] = at >= 0 ? block.subarray(at, at + length) : copies.subarray(-1 - at, -1 - at + length);
    }
    into.push(record);
  }
  return into;
}

/** Every CSV record of the text, read as Python's csv.reader reads it: an
 * array of records, each an array of fields (views of the text where the
 * field is its own bytes, copies where unquoting changed them), with the
 * record's line (from 1) and byte offset as its line and offset. */
function csvRows(text, options) {
  const t = bytesOf(text, 'text');
  const reader = csvReaderOf(options);
  try {
    const read = native.csvRead(reader, t, true);
    if (read[2] >= 0) throw tooLong(read[2], read[3]);
    return recordsOf(t, read, []);
  } finally {
    native.csvFree(reader);
  }
}

/** A CSV reader over a text given in chunks, holding at most one record:
 * feed(chunk) gives the records the chunk completes, finish() the last.
 * The reader's memory is released when finish() has given the last
 * records, or by close() (for a reader given up early). */
class CsvReader {
  #reader;
  #pending = false; // a record over the limit stopped the last read
  #ended = false; // the C reader was told the input ended
  #finished = false;
  constructor(options) {
    this.#reader = csvReaderOf(options);
  }

  #read(block, last) {
    if (this.#finished) {
      const error = new Error('The CSV reader has finished or was closed');
      error.code = 'ERR_VOKSTR_FINISHED';
      throw error;
    }
    const records = [];
    // What followed a record over the limit comes first.
    while (this.#pending) this.#step(undefined, false, records);
    if (block !== undefined || (last && !this.#ended)) {
      const end = last && !this.#ended;
      // Finished in the C library even when a record then stops the read.
      this.#ended ||= end;
      this.#step(block, end, records);
    }
    if (last) this.close();
    return records;
  }

  #step(block, last, records) {
    const read = native.csvRead(this.#reader, block, last);
    recordsOf(block, read, records);
    this.#pending = read[2] >= 0;
    if (this.#pending) {
      const error = tooLong(read[2], read[3]);
      // The records before it; the next call goes on after it.
      error.records = records;
      throw error;
    }
  }

  /** The records the chunk completes (views of the chunk: keep it
   * unchanged while they are in use). */
  feed(chunk) {
    return this.#read(bytesOf(chunk, 'chunk'), false);
  }

  /** The input has ended: the records left. */
  finish() {
    return this.#read(undefined, true);
  }

  /** Releases the reader now; feed() and finish() then throw. */
  close() {
    this.#finished = true;
    native.csvFree(this.#reader);
  }
}

/** The CSV records of a stream of Buffers (a Readable, or any iterable
 * or async iterable of chunks), one at a time. */
async function* csvRecords(chunks, options) {
  const reader = new CsvReader(options);
  try {
    for await (const chunk of chunks) yield* reader.feed(chunk);
    yield* reader.finish();
  } finally {
    // Also when the loop over the records stops early or throws.
    reader.close();
  }
}

module.exports = {
  csvRows,
  CsvReader,
  csvRecords,
  toUtf8,
  decode,
  fromUtf8,
  encode,
  inspect,
  count,
  find,
  findAll,
  split,
  replace,
  validate,
  version: native.version(),
  kernel: native.kernel(),
};
