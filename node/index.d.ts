// Shift_JIS (CP932) Buffers counted, searched, split and replaced as bytes.

/** What every search takes. */
export interface SearchOptions {
  /** ASCII letters in either case; double-byte characters always exactly. */
  fold?: boolean;
}

export interface FindOptions extends SearchOptions {
  /** Where the answer may start (the occurrences are the whole text's). */
  from?: number;
}

export interface ReplaceOptions extends SearchOptions {
  /** How many occurrences from the start to replace; all by default. */
  most?: number;
}

/** The number of occurrences of the pattern (a text has count + 1 fields). */
export function count(text: Uint8Array, pattern: Uint8Array, options?: SearchOptions): number;

/** The offset of the first occurrence at or after options.from, or -1. */
export function find(text: Uint8Array, pattern: Uint8Array, options?: FindOptions): number;

/** The offsets of every occurrence at or after options.from, in order. */
export function findAll(text: Uint8Array, pattern: Uint8Array, options?: FindOptions): number[];

/** The fields cut at every occurrence: views of the text's own memory
 * (Buffers for a Buffer, as buf.subarray makes them). */
export function split<T extends Uint8Array>(text: T, separator: Uint8Array, options?: SearchOptions): T[];

/** A new Buffer: the text with the occurrences of oldValue replaced. */
export function replace(text: Uint8Array, oldValue: Uint8Array, newValue: Uint8Array,
                        options?: ReplaceOptions): Buffer;

/** The offset of the first byte that starts no Shift_JIS character, or -1. */
export function validate(text: Uint8Array): number;

export interface ConvertOptions {
  /** Write U+FFFD (decoding) or '?' (encoding) for what does not convert,
   * in place of a TypeError of code ERR_VOKSTR_INVALID. */
  replace?: boolean;
}

/** A strict conversion's stop: the error's code is ERR_VOKSTR_INVALID. */
export interface InvalidInputError extends TypeError {
  code: 'ERR_VOKSTR_INVALID';
  /** The first byte that does not convert. */
  offset: number;
  /** How many bytes it spans. */
  length: number;
  kind: 'byte' | 'unassigned' | 'truncated' | 'utf8' | 'unmapped';
}

/** CP932 bytes as UTF-8 bytes, in a new Buffer. */
export function toUtf8(text: Uint8Array, options?: ConvertOptions): Buffer;

/** CP932 bytes as a string. */
export function decode(text: Uint8Array, options?: ConvertOptions): string;

/** UTF-8 bytes as CP932 bytes, in a new Buffer. */
export function fromUtf8(text: Uint8Array, options?: ConvertOptions): Buffer;

/** A string as CP932 bytes (a lone surrogate is U+FFFD, which CP932 lacks). */
export function encode(text: string, options?: ConvertOptions): Buffer;

/** What a CP932 text holds. */
export interface Inspection {
  firstInvalid: number;
  firstUndecodable: number;
  ascii: number;
  kana: number;
  jisX0208: number;
  necRow13: number;
  necIbm: number;
  ibm: number;
  userDefined: number;
  singleExtra: number;
  unassigned: number;
  invalid: number;
  roundTripChanges: number;
  firstRoundTripChange: number;
  strictSjisReject: number;
}

export function inspect(text: Uint8Array): Inspection;

/** The C library's version, "MAJOR.MINOR.PATCH". */
export const version: string;

/** The search kernel in use: scalar, sse2, avx2, avx512 or neon. */
export const kernel: string;

/** How CSV records are read. */
export interface CsvOptions extends SearchOptions {
  /** The field separator: any bytes without a quote, CR or LF; ',' by default. */
  sep?: Uint8Array;
  /** Fields as their content (quotes removed, "" as "), as by default; false
   * gives them as they stand in the input, quotes and all. */
  unquote?: boolean;
  /** The longest record in bytes; 16 MiB by default. */
  recordLimit?: number;
}

/** One record: its fields, with its physical line (from 1) and the byte
 * offset of its first byte in the whole input. */
export interface CsvRecord<T extends Uint8Array = Buffer> extends Array<T> {
  line: number;
  offset: number;
}

/** A record longer than options.recordLimit: the error's code is
 * ERR_VOKSTR_RECORD_TOO_LONG. */
export interface RecordTooLongError extends RangeError {
  code: 'ERR_VOKSTR_RECORD_TOO_LONG';
  /** Where the record began. */
  line: number;
  offset: number;
  /** CsvReader only: the records the call read before it (the next call
   * gives those after it). */
  records?: CsvRecord[];
}

/** Every record of the text, read as Python's csv.reader reads it; fields
 * are views of the text where they are its own bytes, copies where
 * unquoting changed them. */
export function csvRows<T extends Uint8Array>(text: T, options?: CsvOptions): CsvRecord<T>[];

/** A reader over a text given in chunks, holding at most one record. */
export class CsvReader {
  constructor(options?: CsvOptions);
  /** The records the chunk completes (views of it: keep it unchanged while
   * they are in use). */
  feed(chunk: Uint8Array): CsvRecord<Buffer | Uint8Array>[];
  /** The input has ended: the records left; the reader is then released. */
  finish(): CsvRecord<Buffer | Uint8Array>[];
  /** Releases a reader given up before finish(); feed() and finish() then
   * throw ERR_VOKSTR_FINISHED. */
  close(): void;
}

/** The records of a stream of chunks (a Readable, or any iterable or async
 * iterable of Buffers), one at a time. */
export function csvRecords(chunks: AsyncIterable<Uint8Array> | Iterable<Uint8Array>,
                           options?: CsvOptions): AsyncGenerator<CsvRecord<Buffer | Uint8Array>, void, undefined>;
