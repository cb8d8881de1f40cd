'use strict';
// split of a CP932 Buffer at '\' (100 MB by default), in one run: the
// package, the routes Node users take (iconv-lite and encoding-japanese:
// decode, String.split, encode each field; a latin1 string's split; a
// buf.indexOf loop), the best blind loop in JavaScript doing the same work
// (a walk of the characters that cuts with subarray) and a copy of the same
// bytes, interleaved round by round. Every route's fields are checked
// against the package's first: a route that gives other fields reports
// how many, never a speed. Only the ratios within the run count.
// Two texts: paths (a '\' about every 20 bytes) and records (about every
// 200 bytes): the package's split makes one Buffer view per field, which
// costs V8 about 200 ns whatever the route, so the denser the fields the
// nearer the routes come.
// Usage: node --expose-gc bench/split.js [MEGABYTES] [ROUNDS] [paths|records]...
const iconv = require('iconv-lite');
const Encoding = require('encoding-japanese');
const vokstr = require('..');

const megabytes = Number(process.argv[2] || 100);
const rounds = Number(process.argv[3] || 3);
const kinds = process.argv.length > 4 ? process.argv.slice(4) : ['paths', 'records'];
// One '\' in so many pieces (of about 4 bytes).
const spacing = { paths: 5, records: 50 };

// A text of characters that cp932 decodes and encodes back to themselves,
// crowded with 表 ソ 能 (second byte 5C), with a '\' once in `every`
// pieces: a block of about 1 MB, repeated.
function makeText(size, every) {
  const pieces = ['C:', '表示', 'ソフト', '能力', 'data', '予定表', 'ｱｲｳ', 'a.txt', '売上', ' ', '\r\n'];
  let state = 7;
  let block = '';
  while (block.length < 400000) {
    state = (state * 1103515245 + 12345) % 2147483648;
    block += pieces[state % pieces.length];
    if ((state >> 8) % every === 0) block += '\\';
  }
  const bytes = iconv.encode(block, 'cp932');
  const text = Buffer.alloc(size);
  for (let at = 0; at < size; at += bytes.length) bytes.copy(text, at, 0, Math.min(bytes.length, size - at));
  // End on a whole character: the last block may stop inside one.
  let end = 0;
  while (end < size) {
    const b = text[end];
    const lead = (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
    if (lead && end + 1 === size) break;
    end += lead ? 2 : 1;
  }
  return text.subarray(0, end);
}

const backslash = Buffer.from('\\');
// The copy's destination, made once: a copy into warm memory.
let copy = Buffer.alloc(0);
const routes = {
  'copy of the bytes': (text) => {
    if (copy.length !== text.length) copy = Buffer.alloc(text.length);
    text.copy(copy);
    return null;
  },
  'vokstr.split': (text) => vokstr.split(text, backslash),
  'blind loop (JavaScript)': (text) => {
    const fields = [];
    let start = 0;
    for (let i = 0; i < text.length;) {
      const b = text[i];
      if (b === 0x5c) {
        fields.push(text.subarray(start, i));
        start = ++i;
      } else if ((b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc)) {
        const t = text[i + 1];
        i += i + 1 < text.length && t >= 0x40 && t <= 0xfc && t !== 0x7f ? 2 : 1;
      } else {
        ++i;
      }
    }
    fields.push(text.subarray(start));
    return fields;
  },
  'iconv-lite: decode, split, encode': (text) =>
    iconv.decode(text, 'cp932').split('\\').map((f) => iconv.encode(f, 'cp932')),
  'encoding-japanese: convert, split, convert': (text) =>
    Encoding.convert(text, { to: 'UNICODE', from: 'SJIS', type: 'string' }).split('\\')
      .map((f) => Buffer.from(Encoding.convert(Encoding.stringToCode(f), { to: 'SJIS', from: 'UNICODE' }))),
  'latin1 string: split, Buffer.from': (text) =>
    text.toString('latin1').split('\\').map((f) => Buffer.from(f, 'latin1')),
  'buf.indexOf loop': (text) => {
    const fields = [];
    let start = 0;
    for (let i = text.indexOf(0x5c); i >= 0; i = text.indexOf(0x5c, start)) {
      fields.push(text.subarray(start, i));
      start = i + 1;
    }
    fields.push(text.subarray(start));
    return fields;
  },
};

// How many fields differ from the package's (or the count, if it differs).
function wrong(fields, expected) {
  if (fields.length !== expected.length) return `${fields.length} fields where there are ${expected.length}`;
  let bad = 0;
  for (let i = 0; i < fields.length; ++i) if (!fields[i].equals(expected[i])) ++bad;
  return bad ? `${bad} fields differ` : '';
}

const gc = global.gc || (() => {});
for (const kind of kinds) {
  const text = makeText(megabytes * 1000000, spacing[kind]);
  const expected = vokstr.split(text, backslash);
  console.log(`${kind}: ${text.length} bytes, ${expected.length} fields; node ${process.version}, vokstr ${vokstr.version} (${vokstr.kernel})`);
  const failed = {};
  for (const [name, route] of Object.entries(routes)) {
    try {
      const fields = route(text);
      if (fields) failed[name] = wrong(fields, expected);
    } catch (error) {
      failed[name] = `failed: ${error.message}`;
    }
    gc();
  }
  const times = Object.fromEntries(Object.keys(routes).map((name) => [name, []]));
  for (let round = 0; round < rounds; ++round) {
    for (const [name, route] of Object.entries(routes)) {
      if (failed[name]) continue;
      gc();
      const start = process.hrtime.bigint();
      route(text);
      times[name].push(Number(process.hrtime.bigint() - start) / 1e9);
    }
  }
  const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const iconvTime = failed['iconv-lite: decode, split, encode'] ? NaN : median(times['iconv-lite: decode, split, encode']);
  const copyTime = median(times['copy of the bytes']);
  console.log(`median of ${rounds} interleaved rounds:`);
  for (const name of Object.keys(routes)) {
    if (failed[name]) {
      console.log(`  ${name.padEnd(44)} wrong answer: ${failed[name]}`);
      continue;
    }
    const t = median(times[name]);
    console.log(`  ${name.padEnd(44)} ${t.toFixed(3).padStart(8)} s ${(text.length / t / 1e6).toFixed(0).padStart(6)} MB/s` +
      `  ${(iconvTime / t).toFixed(1).padStart(6)}x iconv-lite  ${(t / copyTime).toFixed(1).padStart(6)}x the copy's time`);
  }
}
