'use strict';
// The package against a cp932 reference (iconv-lite's decoder): split and
// count as the decoded text's own split and count, and every double-byte
// code kept whole through split and join; and the errors a caller meets.
const { test } = require('node:test');
const assert = require('node:assert');
const iconv = require('iconv-lite');
const vokstr = require(process.env.VOKSTR || '..');

// The 9,604 double-byte codes that cp932 decodes (lead 81-9F, E0-FC;
// trail 40-7E, 80-FC), user-defined F040-F9FC among them.
function doubleByteCodes() {
  const codes = [];
  for (let lead = 0x81; lead <= 0xfc; ++lead) {
    if (lead > 0x9f && lead < 0xe0) continue;
    for (let trail = 0x40; trail <= 0xfc; ++trail) {
      if (trail === 0x7f) continue;
      const code = Buffer.from([lead, trail]);
      const text = iconv.decode(code, 'cp932');
      if (text.length === 1 && text !== '\ufffd') codes.push(code);
    }
  }
  return codes;
}

test('split and join keep all 9,604 double-byte codes whole', () => {
  const codes = doubleByteCodes();
  assert.strictEqual(codes.length, 9604);
  const backslash = Buffer.from('\\');
  const text = Buffer.concat(codes.flatMap((code) => [code, backslash]));
  const fields = vokstr.split(text, backslash);
  assert.strictEqual(fields.length, codes.length + 1);
  const lost = codes.filter((code, i) => !fields[i].equals(code)).length;
  assert.strictEqual(lost, 0, `${lost} codes cut or changed`);
  assert.ok(Buffer.concat(fields.flatMap((f, i) => (i ? [backslash, f] : [f]))).equals(text));
  assert.strictEqual(vokstr.validate(text), -1);
});

// A seeded text of cp932 characters that come back as themselves, crowded
// with those whose second byte is \ or | (ソ 表 能 ポ) and with letters.
function seededText(seed, length) {
  const pieces = ['\\', '|', 'a', 'A', 'x', 'ソ', '表', '能', 'ポ', 'ｱ', '予定', ' ', '\r\n'];
  let state = seed;
  let text = '';
  while (text.length < length) {
    state = (state * 1103515245 + 12345) % 2147483648;
    text += pieces[state % pieces.length];
  }
  return text;
}

test('split and count as the decoded text splits and counts', () => {
  const table = [
    { pattern: '\\' }, { pattern: '|' }, { pattern: 'a\\' }, { pattern: '表' },
    { pattern: 'a', fold: true }, { pattern: 'xa', fold: true }, { pattern: 'A' },
  ];
  for (let seed = 1; seed <= 20; ++seed) {
    const text = seededText(seed, 400);
    const bytes = iconv.encode(text, 'cp932');
    for (const { pattern, fold = false } of table) {
      const lower = (s) => (fold ? s.replace(/[A-Z]/g, (c) => c.toLowerCase()) : s);
      // Folding changes only ASCII letters, which keep their offsets.
      const at = [];
      for (let i = lower(text).indexOf(lower(pattern)); i >= 0;
        i = lower(text).indexOf(lower(pattern), i + pattern.length)) at.push(i);
      const fields = [];
      let start = 0;
      for (const i of at) { fields.push(text.slice(start, i)); start = i + pattern.length; }
      fields.push(text.slice(start));
      const p = iconv.encode(pattern, 'cp932');
      const got = vokstr.split(bytes, p, { fold });
      const where = `seed ${seed}, pattern ${pattern}, fold ${fold}`;
      assert.deepStrictEqual(got.map((f) => iconv.decode(f, 'cp932')),
        fields, where);
      assert.strictEqual(vokstr.count(bytes, p, { fold }), at.length, where);
    }
  }
});

test('the fields are views of the text, and a replacement is a new Buffer', () => {
  const text = Buffer.from('a\\b');
  const [a] = vokstr.split(text, Buffer.from('\\'));
  assert.ok(Buffer.isBuffer(a));
  text[0] = 0x7a;
  assert.strictEqual(a.toString(), 'z');
  const same = vokstr.replace(text, Buffer.from('q'), Buffer.from('r'));
  assert.notStrictEqual(same, text);
  assert.ok(same.equals(text));
  const fields = vokstr.split(new Uint8Array([0x61, 0x5c, 0x62]), Buffer.from('\\'));
  assert.deepStrictEqual(fields.map((f) => Array.from(f)), [[0x61], [0x62]]);
  assert.ok(vokstr.replace(Buffer.alloc(0), Buffer.from('x'), Buffer.from('y')).equals(Buffer.alloc(0)));
  assert.ok(vokstr.replace(Buffer.from('x'), Buffer.from('x'), Buffer.alloc(0)).equals(Buffer.alloc(0)));
});

test('each bad argument is refused with its code and name', () => {
  const text = Buffer.from('a\\b');
  const cases = [
    [() => vokstr.count(text, '\\'), TypeError, 'ERR_INVALID_ARG_TYPE', /"pattern".*string.*Buffer\.from/],
    [() => vokstr.count('a', text), TypeError, 'ERR_INVALID_ARG_TYPE', /"text"/],
    [() => vokstr.split(text, null), TypeError, 'ERR_INVALID_ARG_TYPE', /"separator".*null/],
    [() => vokstr.replace(text, text, 1), TypeError, 'ERR_INVALID_ARG_TYPE', /"newValue"/],
    [() => vokstr.count(text, text, { fold: 1 }), TypeError, 'ERR_INVALID_ARG_TYPE', /options\.fold/],
    [() => vokstr.count(text, text, 'fold'), TypeError, 'ERR_INVALID_ARG_TYPE', /"options"/],
    [() => vokstr.find(text, text, { from: -1 }), RangeError, 'ERR_OUT_OF_RANGE', /"from"/],
    [() => vokstr.find(text, text, { from: 1.5 }), RangeError, 'ERR_OUT_OF_RANGE', /"from"/],
    [() => vokstr.replace(text, text, text, { most: -1 }), RangeError, 'ERR_OUT_OF_RANGE', /"most"/],
    [() => vokstr.count(text, Buffer.alloc(0)), RangeError, 'ERR_VOKSTR_EMPTY_PATTERN', /empty/],
    [() => vokstr.replace(text, new Uint8Array(0), text), RangeError, 'ERR_VOKSTR_EMPTY_PATTERN', /empty/],
  ];
  for (const [call, type, code, message] of cases) {
    assert.throws(call, (error) => error instanceof type && error.code === code && message.test(error.message));
  }
  assert.strictEqual(vokstr.find(text, Buffer.from('b'), { from: 99 }), -1);
  assert.match(vokstr.version, /^\d+\.\d+\.\d+$/);
  assert.match(vokstr.kernel, /^(scalar|sse2|avx2|avx512|neon)$/);
});

test('decode and encode as iconv-lite does, where both sides agree', () => {
  const codes = doubleByteCodes();
  const text = Buffer.concat(codes);
  // iconv-lite's cp932 decodes as code page 932 does.
  assert.strictEqual(vokstr.decode(text), iconv.decode(text, 'cp932'));
  // Back, each code either comes back as itself or as the one other code
  // of its character that Windows writes (NEC's or IBM's copy).
  const back = vokstr.encode(vokstr.decode(text));
  assert.strictEqual(back.length, text.length);
  let changed = 0;
  for (let i = 0; i < text.length; i += 2) {
    if (back[i] === text[i] && back[i + 1] === text[i + 1]) continue;
    ++changed;
    assert.strictEqual(vokstr.decode(back.subarray(i, i + 2)), vokstr.decode(text.subarray(i, i + 2)));
  }
  assert.strictEqual(changed, 398);
  assert.strictEqual(vokstr.inspect(text).roundTripChanges, 398);
  assert.strictEqual(vokstr.encode('C:\\表示\\ソフト').toString('hex'), '433a5c955c8ea65c835c83748367');
  assert.throws(() => vokstr.encode('\ud800'), (e) => e.code === 'ERR_VOKSTR_INVALID' && e.kind === 'unmapped');
  assert.strictEqual(vokstr.encode('a\ud800b', { replace: true }).toString(), 'a?b');
  assert.throws(() => vokstr.encode(Buffer.from('a')), (e) => e.code === 'ERR_INVALID_ARG_TYPE');
  assert.throws(() => vokstr.decode(text, { replace: 1 }), (e) => e.code === 'ERR_INVALID_ARG_TYPE');
});
