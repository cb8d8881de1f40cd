'use strict';
// The package's answers to the bindings' table of cases
// (tests/bindings/cases.txt), in the form of tests/bindings/answers.c,
// held against the C library's: VOKSTR_ANSWERS names the C program, and
// VOKSTR (the package to test, this folder by default) what is required.
const { test } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const vokstr = require(process.env.VOKSTR || '..');

const cases = path.join(__dirname, '..', '..', 'tests', 'bindings', 'cases.txt');

const unhex = (word) => Buffer.from(word === '-' ? '' : word, 'hex');
const hex = (bytes) => (bytes.length ? Buffer.from(bytes).toString('hex').toUpperCase() : '-');
const list = (offsets) => (offsets.length ? offsets.join(',') : '-');

// The C library's status for each exception.
function answer(call) {
  try {
    return call();
  } catch (error) {
    const status = {
      ERR_VOKSTR_EMPTY_PATTERN: -1, ERR_VOKSTR_NO_MEMORY: -2, ERR_VOKSTR_TOO_LONG: -3,
      ERR_VOKSTR_ARGUMENT: -4,
    }[error.code];
    if (status === undefined) throw error;
    return `error ${status}`;
  }
}

// CSV records as answers.c prints them: LINE:OFFSET=HEX,... each, or
// !LINE:OFFSET for one over the limit (read on, as a CsvReader's user does).
function csvAnswer(text, options) {
  const shown = [];
  const show = (records) => records.forEach((r) => shown.push(`${r.line}:${r.offset}=${r.map(hex).join(',')}`));
  if (options.recordLimit === undefined) {
    show(vokstr.csvRows(text, options));
  } else {
    // After a call that throws, the next one (finish) gives the rest.
    const reader = new vokstr.CsvReader(options);
    const calls = [() => reader.feed(text), () => reader.finish()];
    for (let i = 0; i < calls.length;) {
      try {
        show(calls[i]());
        ++i;
      } catch (error) {
        if (error.code !== 'ERR_VOKSTR_RECORD_TOO_LONG') throw error;
        show(error.records);
        shown.push(`!${error.line}:${error.offset}`);
        i = 1;
      }
    }
  }
  return shown.length ? shown.join(';') : '-';
}

function answers(table) {
  const out = [];
  table.split('\n').forEach((line, index) => {
    const n = index + 1;
    if (line === '' || line[0] === '#' || /^\s/.test(line)) return;
    const [t, p, r, f] = line.split(/ +/);
    const text = unhex(t), pattern = unhex(p), replacement = unhex(r);
    const fold = f === 'fold';
    out.push(`${n} count ${answer(() => vokstr.count(text, pattern, { fold }))}`);
    for (const from of [0, 1]) {
      out.push(`${n} find ${from} ${answer(() => {
        const at = vokstr.find(text, pattern, { from, fold });
        return at < 0 ? text.length : at;
      })}`);
    }
    out.push(`${n} all ${answer(() => list(vokstr.findAll(text, pattern, { fold })))}`);
    out.push(`${n} split ${answer(() => vokstr.split(text, pattern, { fold }).map(hex).join(','))}`);
    out.push(`${n} search ${answer(() => list(vokstr.findAll(text, pattern, { from: 1, fold })))}`);
    for (const most of [undefined, 1]) {
      out.push(`${n} replace${most ? '1' : ''} ${answer(() => {
        const result = vokstr.replace(text, pattern, replacement, { fold, most });
        const all = vokstr.count(text, pattern, { fold });
        return `${hex(result)} ${most === undefined ? all : Math.min(all, most)}`;
      })}`);
    }
    const invalid = vokstr.validate(text);
    out.push(`${n} validate ${invalid < 0 ? text.length : invalid}`);
    const kinds = { byte: 1, unassigned: 2, truncated: 3, utf8: 4, unmapped: 5 };
    const converted = (call) => {
      try {
        return hex(call());
      } catch (error) {
        if (error.code !== 'ERR_VOKSTR_INVALID') throw error;
        return `invalid ${error.offset} ${error.length} ${kinds[error.kind]}`;
      }
    };
    out.push(`${n} decode ${converted(() => vokstr.toUtf8(text))}`);
    out.push(`${n} decode_replace ${converted(() => vokstr.toUtf8(text, { replace: true }))}`);
    out.push(`${n} encode ${converted(() => vokstr.fromUtf8(text))}`);
    out.push(`${n} encode_replace ${converted(() => vokstr.fromUtf8(text, { replace: true }))}`);
    const report = vokstr.inspect(text);
    out.push(`${n} inspect ${[report.firstInvalid, report.firstUndecodable, report.ascii, report.kana,
      report.jisX0208, report.necRow13,
      report.necIbm, report.ibm, report.userDefined, report.singleExtra, report.unassigned, report.invalid,
      report.roundTripChanges].join(' ')}`);
    out.push(`${n} csv ${answer(() => csvAnswer(text, { sep: pattern, fold }))}`);
    out.push(`${n} csv_raw ${answer(() => csvAnswer(text, { sep: pattern, fold, unquote: false }))}`);
    out.push(`${n} csv_limit ${answer(() => csvAnswer(text, { sep: pattern, fold, recordLimit: 4 }))}`);
  });
  // More offsets than one batch of findAll holds.
  const many = Buffer.from('a\\'.repeat(10000));
  const all = vokstr.findAll(many, Buffer.from('\\'));
  out.push(`many ${all.length} ${all[all.length - 1]} ${vokstr.split(many, Buffer.from('\\')).length}`);
  return out.join('\n') + '\n';
}

test('every answer to the table of cases is the C library\'s', (t) => {
  if (!process.env.VOKSTR_ANSWERS) return t.skip('VOKSTR_ANSWERS names no C program');
  const expected = execFileSync(process.env.VOKSTR_ANSWERS, { input: fs.readFileSync(cases) }).toString();
  assert.strictEqual(answers(fs.readFileSync(cases, 'latin1')), expected);
});
