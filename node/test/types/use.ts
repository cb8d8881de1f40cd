// A TypeScript user of the package: compiles against index.d.ts with
// --strict, and the lines marked @ts-expect-error must not.
import * as vokstr from '../..';

const text: Buffer = Buffer.from('a\\b');
const sep = Buffer.from('\\');
const n: number = vokstr.count(text, sep, { fold: true });
const at: number = vokstr.find(text, sep, { from: 1, fold: false });
const all: number[] = vokstr.findAll(new Uint8Array(text), sep);
const fields: Buffer[] = vokstr.split(text, sep);
const views: Uint8Array[] = vokstr.split(new Uint8Array(3), sep);
const replaced: Buffer = vokstr.replace(text, sep, Buffer.from('/'), { most: 1 });
const invalid: number = vokstr.validate(text);
const about: string = `${vokstr.version} ${vokstr.kernel}`;
const utf8: Buffer = vokstr.toUtf8(text, { replace: true });
const decoded: string = vokstr.decode(text);
const cp932: Buffer = vokstr.encode(decoded, { replace: false });
const back: Buffer = vokstr.fromUtf8(utf8);
const kana: number = vokstr.inspect(text).kana;
console.log(n, at, all, fields, views, replaced, invalid, about, cp932, back, kana);

// @ts-expect-error encode takes a string
vokstr.encode(text);

// @ts-expect-error a string is no pattern
vokstr.count(text, '\\');
// @ts-expect-error fold is a boolean
vokstr.count(text, sep, { fold: 1 });
// @ts-expect-error replace needs its new value
vokstr.replace(text, sep);

const rows: vokstr.CsvRecord[] = vokstr.csvRows(text, { sep: Buffer.from('\t'), unquote: false, recordLimit: 1 << 20 });
const line: number = rows[0].line + rows[0].offset;
const field: Buffer = rows[0][0];
const reader = new vokstr.CsvReader({ fold: true });
const fed: Uint8Array[][] = reader.feed(text).concat(reader.finish());
async function stream(chunks: AsyncIterable<Buffer>): Promise<number> {
  let n = 0;
  for await (const record of vokstr.csvRecords(chunks)) n += record.length;
  return n;
}
console.log(line, field, fed, stream);
// @ts-expect-error a string is no separator
vokstr.csvRows(text, { sep: ',' });
