'use strict';
// index.d.ts as a TypeScript user meets it: test/types/use.ts compiles
// with --strict, its @ts-expect-error lines included.
const { test } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

test('the declarations type a strict TypeScript program', () => {
  const tsc = path.join(__dirname, '..', 'node_modules', 'typescript', 'bin', 'tsc');
  const run = spawnSync(process.execPath, [tsc, '--noEmit', '--strict', '--types', 'node',
    '--module', 'commonjs', '--target', 'es2020', path.join(__dirname, 'types', 'use.ts')],
  { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, run.stdout + run.stderr);
});
