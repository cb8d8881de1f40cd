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

module.exports = {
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
