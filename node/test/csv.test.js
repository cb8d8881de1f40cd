'use strict';
// The CSV reader against Python's csv module: the C library's cases file
// (tests/capi/csv_cases.inc, written by make_csv_cases.py from csv.reader
// over cp932 text), read whole, in blocks of 1, 2, 3 and 4096 bytes, and
// from a stream.
const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { Readable } = require('node:stream');
const { execFileSync } = require('node:child_process');
const vokstr = require(process.env.VOKSTR || '..');

// The C strings of the cases file: printable ASCII and octal escapes.
function bytesOfLiteral(body, length) {
  const out = [];
  for (let i = 0; i < body.length;) {
    if (body[i] === '\\') {
      out.push(parseInt(body.slice(i + 1, i + 4), 8));
      i += 4;
    } else out.push(body.charCodeAt(i++));
  }
  assert.strictEqual(out.length, length);
  return Buffer.from(out);
}

function literals(line) {
  return [...line.matchAll(/std::string\("((?:[^"\\]|\\[0-7]{3})*)", (\d+)\)/g)]
    .map(([, body, n]) => bytesOfLiteral(body, Number(n)));
}

function casesOf(file) {
  const cases = [];
  let c;
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    let m;
    if ((m = /^\{"(.*)",$/.exec(line))) {
      c = { what: m[1], records: [] };
      cases.push(c);
    } else if (!c || line === '' || line === ' {' || line === ' }},') {
      continue;
    } else if (c.sep === undefined) {
      [c.sep] = literals(line);
      c.fold = / true,$/.test(line);
    } else if (c.text === undefined) {
      [c.text] = literals(line);
    } else {
      const [, line_, offset] = /\}, (\d+), (\d+)\},$/.exec(line);
      c.records.push({ fields: literals(line.slice(0, line.lastIndexOf('}, '))), line: +line_, offset: +offset });
    }
  }
  return cases;
}

const cases = casesOf(path.join(__dirname, '..', '..', 'tests', 'capi', 'csv_cases.inc'));

// Records as the cases hold them.
const plain = (records) => records.map((r) => ({ fields: r.map((f) => Buffer.from(f)), line: r.line, offset: r.offset }));

// Every record of the text fed in blocks of `size`.
function inBlocks(text, size, options) {
  const reader = new vokstr.CsvReader(options);
  const out = [];
  for (let at = 0; at < text.length; at += size) out.push(...reader.feed(text.subarray(at, at + size)));
  out.push(...reader.finish());
  return out;
}

test('the cases file is read', () => {
  assert.ok(cases.length >= 30, `${cases.length} cases`);
  assert.ok(cases.every((c) => c.text !== undefined));
});

test('csvRows reads as Python\'s csv module', () => {
  for (const c of cases)
    assert.deepStrictEqual(plain(vokstr.csvRows(c.text, { sep: c.sep, fold: c.fold })), c.records, c.what);
});

test('CsvReader reads the same in blocks of 1, 2, 3 and 4096 bytes', () => {
  for (const c of cases)
    for (const size of [1, 2, 3, 4096])
      assert.deepStrictEqual(plain(inBlocks(c.text, size, { sep: c.sep, fold: c.fold })), c.records,
        `${c.what}, blocks of ${size}`);
});

test('csvRecords reads a stream', async () => {
  for (const c of cases.filter((k) => k.text.length > 0)) {
    const chunks = [];
    for (let at = 0; at < c.text.length; at += 3) chunks.push(c.text.subarray(at, at + 3));
    const out = [];
    for await (const r of vokstr.csvRecords(Readable.from(chunks), { sep: c.sep, fold: c.fold })) out.push(r);
    assert.deepStrictEqual(plain(out), c.records, c.what);
  }
});

test('fields as they stand: quotes kept, the rest as unquoted', () => {
  for (const c of cases)
    for (const size of [1, 4096]) {
      const raw = plain(inBlocks(c.text, size, { sep: c.sep, fold: c.fold, unquote: false }));
      assert.strictEqual(raw.length, c.records.length, c.what);
      raw.forEach((r, i) => {
        const content = c.records[i];
        assert.strictEqual(r.fields.length, content.fields.length, c.what);
        assert.deepStrictEqual([r.line, r.offset], [content.line, content.offset], c.what);
        r.fields.forEach((f, k) => {
          if (!f.includes(0x22)) assert.deepStrictEqual(f, content.fields[k], c.what);
          else assert.strictEqual(f[0] === 0x22, content.fields[k].length < f.length || f.length === 1, c.what);
        });
      });
    }
});

test('fields are views of the text unless unquoting changed their bytes', () => {
  const text = Buffer.from('a,"b""c","d表"\n');
  const [[a, bc, d]] = vokstr.csvRows(text);
  assert.strictEqual(a.buffer, text.buffer);
  assert.strictEqual(d.buffer, text.buffer);
  assert.strictEqual(d.byteOffset - text.byteOffset, 10);
  assert.notStrictEqual(bc.buffer, text.buffer);
  assert.ok(Buffer.isBuffer(a) && Buffer.isBuffer(bc));
  // A Uint8Array gives Uint8Array views.
  const [[u]] = vokstr.csvRows(new Uint8Array(text));
  assert.ok(u instanceof Uint8Array && !Buffer.isBuffer(u));
});

// A record over the limit, as the C library's own test has it: "!line:offset"
// where the reader refuses one, and reading goes on at the next line.
const limitCases = [
  ['abc\nabcdefgh\nxy\n', 5, '[abc] !2:4 [xy]'],
  ['12345\n123456\n1234\n', 5, '[12345] !2:6 [1234]'],
  ['12345\r\n', 5, '[12345]'],
  ['12345\rx\n', 5, '[12345] [x]'],
  ['abcdefgh\r\nx', 5, '!1:0 [x]'],
  ['abcdefgh', 5, '!1:0'],
  ['"abc\nde\nfg', 5, '!1:0 [de] [fg]'],
  ['ok\n"ab\r\ncdefgh"\r\nz\n', 5, '[ok] !2:3 !3:8 [z]'],
  ['"a,b",c\n', 7, '[a,b|c]'],
];

// What a user's loop sees: a call that throws gives the records before the
// long one on the error; the next call (finish() again, at the end) gives
// those after it.
function shown(text, size, recordLimit) {
  const reader = new vokstr.CsvReader({ recordLimit });
  const out = [];
  const show = (records) => records.forEach((r) => out.push(`[${r.map(String).join('|')}]`));
  const call = (f) => {
    try {
      show(f());
      return true;
    } catch (error) {
      if (error.code !== 'ERR_VOKSTR_RECORD_TOO_LONG') throw error;
      show(error.records);
      out.push(`!${error.line}:${error.offset}`);
      return false;
    }
  };
  for (let at = 0; at < text.length; at += size) call(() => reader.feed(Buffer.from(text.slice(at, at + size))));
  while (!call(() => reader.finish()));
  return out.join(' ');
}

test('a record over the limit is refused with its line and offset, and reading goes on', () => {
  for (const [text, limit, expected] of limitCases) {
    for (const size of [1, 2, 3, 4096]) assert.strictEqual(shown(text, size, limit), expected, `${text}, ${size}`);
    const first = expected.split(' ').find((w) => w[0] === '!');
    if (!first) continue;
    assert.throws(() => vokstr.csvRows(Buffer.from(text), { recordLimit: limit }), (error) => {
      assert.strictEqual(error.code, 'ERR_VOKSTR_RECORD_TOO_LONG');
      assert.strictEqual(`!${error.line}:${error.offset}`, first);
      assert.match(error.message, new RegExp(`line ${error.line}, byte offset ${error.offset}`));
      return true;
    });
  }
});

test('bad arguments give the package\'s errors', () => {
  const codes = [
    [() => vokstr.csvRows(Buffer.from('a'), { sep: Buffer.alloc(0) }), 'ERR_VOKSTR_EMPTY_PATTERN'],
    [() => vokstr.csvRows(Buffer.from('a'), { sep: Buffer.from('"') }), 'ERR_VOKSTR_ARGUMENT'],
    [() => vokstr.csvRows(Buffer.from('a'), { sep: Buffer.from('\n') }), 'ERR_VOKSTR_ARGUMENT'],
    [() => vokstr.csvRows(Buffer.from('a'), { sep: ',' }), 'ERR_INVALID_ARG_TYPE'],
    [() => vokstr.csvRows('a,b'), 'ERR_INVALID_ARG_TYPE'],
    [() => vokstr.csvRows(Buffer.from('a'), { unquote: 1 }), 'ERR_INVALID_ARG_TYPE'],
    [() => vokstr.csvRows(Buffer.from('a'), { recordLimit: 0 }), 'ERR_OUT_OF_RANGE'],
    [() => new vokstr.CsvReader().feed('a'), 'ERR_INVALID_ARG_TYPE'],
    [() => {
      const r = new vokstr.CsvReader();
      r.finish();
      r.feed(Buffer.from('a'));
    }, 'ERR_VOKSTR_FINISHED'],
    [() => {
      const r = new vokstr.CsvReader();
      r.close();
      r.finish();
    }, 'ERR_VOKSTR_FINISHED'],
  ];
  for (const [call, code] of codes) assert.throws(call, (error) => error.code === code, code);
});

test('a reader\'s memory stays bounded over a long stream', () => {
  // 256 MiB of records whose fields need copies, fed in 64 KiB chunks: the
  // resident size grows by about 15 MiB of the heaps' own slack here, and
  // by about 150 MiB when the copies leak.
  const script = `
    const v = require(${JSON.stringify(process.env.VOKSTR || path.join(__dirname, '..'))});
    const row = Buffer.from('"a""b","表""ソ",c\\r\\n');
    const chunk = Buffer.concat(Array(Math.floor(65536 / row.length)).fill(row));
    const reader = new v.CsvReader();
    const run = (n) => { for (let i = 0; i < n; ++i) reader.feed(chunk); gc(); };
    run(256);
    const before = process.memoryUsage().rss;
    run(4096);
    console.log((process.memoryUsage().rss - before) / 1048576);`;
  const grown = Number(execFileSync(process.execPath, ['--expose-gc', '-e', script], { encoding: 'utf8' }));
  assert.ok(grown < 48, `grew by ${grown} MiB`);
});

// The addon the package loaded (one copy per process): its count of C
// readers not yet released.
function liveReaders() {
  const dir = process.env.VOKSTR || path.join(__dirname, '..');
  for (const where of [path.join(dir, 'prebuilds', `${process.platform}-${process.arch}`, 'vokstr.node'),
    path.join(dir, 'build', 'Release', 'vokstr.node')]) {
    if (fs.existsSync(where)) return require(where).csvLive();
  }
  throw new Error(`no addon under ${dir}`);
}

test('every way of reading releases its C reader, not the collector', async () => {
  const base = liveReaders();
  const text = Buffer.from('a,"b""c"\r\n1,2\r\n');
  const ways = [
    ['csvRows', () => vokstr.csvRows(text)],
    ['csvRows over the limit', () => assert.throws(() => vokstr.csvRows(text, { recordLimit: 2 }))],
    ['CsvReader to finish()', () => {
      const r = new vokstr.CsvReader();
      r.feed(text.subarray(0, 5));
      assert.strictEqual(liveReaders(), base + 1);
      r.finish();
    }],
    ['CsvReader closed early', () => new vokstr.CsvReader().close()],
    ['csvRecords to the end', async () => {
      for await (const record of vokstr.csvRecords([text, text])) assert.ok(record);
    }],
    ['csvRecords left early', async () => {
      for await (const record of vokstr.csvRecords([text, text])) if (record) break;
    }],
    ['csvRecords of a failing stream', async () => {
      async function* failing() {
        yield text;
        throw new Error('stream broke');
      }
      await assert.rejects(async () => {
        for await (const record of vokstr.csvRecords(failing())) assert.ok(record);
      }, /stream broke/);
    }],
  ];
  for (const [what, read] of ways) {
    await read();
    assert.strictEqual(liveReaders(), base, what);
  }
});
