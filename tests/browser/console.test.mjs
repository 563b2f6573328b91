// The web console in headless Chromium against a fresh `arclass-server --demo` on loopback:
// sign in, publish a new module version from an uploaded bundle and see the catalogue offer it,
// read a report with its SVG charts, and have a form without its CSRF token refused.
// Usage: node console.test.mjs BIN_DIR SOURCE_DIR
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [binDir, sourceDir] = process.argv.slice(2);
const kEmail = 'office@school.test';
const kPassword = 'Console2026';
// A hung browser or server fails the test well under a minute instead of stalling CI.
const kStepMs = 15000;
const kWholeMs = 55000;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'arclass-browser-'));
let server;
let browser;
let passed = false;

function log(text) {
  process.stdout.write(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${text}\n`);
}
const started = Date.now();

async function freeLoopbackPort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    if (server.exitCode !== null) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`arclass-server did not listen on ${port}:\n${readOr(path.join(work, 'server.err'))}`);
}

function readOr(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch { return ''; }
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
    }
  }
  throw new Error(`none of ${names.join(', ')} is on PATH (scripts/setup.sh installs chromium)`);
}

// The catalogue exactly as the app asks for it: every module, for one platform.
async function catalogueEntry(base, name) {
  const answer = await fetch(`${base}api/contents/`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ content_category: '1', 'X-PLATFORM-KEY': 'AndroidVuforia' }),
    signal: AbortSignal.timeout(kStepMs),
  }).then((r) => r.json());
  assert.equal(answer.status, true, JSON.stringify(answer));
  for (const category of answer.data)
    for (const row of Object.values(category.content))
      for (const entry of row)
        if (entry.content_name === name) return entry;
  throw new Error(`${name} is not in the catalogue`);
}

// With ARCLASS_SCREENSHOTS=DIR, each page at phone and desktop width, for checking by eye.
async function shoot(page, name) {
  const dir = process.env.ARCLASS_SCREENSHOTS;
  if (!dir) return;
  fs.mkdirSync(dir, { recursive: true });
  for (const [width, height, kind] of [[390, 844, 'phone'], [1280, 800, 'desktop']]) {
    await page.setViewport({ width, height });
    await page.screenshot({ path: path.join(dir, `${name}-${kind}.png`), fullPage: true });
  }
}

// Submits the form holding `selector` and waits for the page it leads to; that page's response.
async function submit(page, selector) {
  const [response] = await Promise.all([page.waitForNavigation(), page.click(selector)]);
  return response;
}

async function main() {
  const content = path.join(work, 'content');
  fs.cpSync(path.join(sourceDir, 'server/demo/content'), content, { recursive: true });
  const db = path.join(work, 'demo.db');
  const port = await freeLoopbackPort();
  const base = `http://127.0.0.1:${port}/`;
  server = spawn(path.join(binDir, 'arclass-server'),
                 ['--demo', '--port', String(port), '--db', db, '--content', content, '--outbox', path.join(work, 'outbox')],
                 { cwd: work, stdio: ['ignore', fs.openSync(path.join(work, 'server.out'), 'w'),
                                     fs.openSync(path.join(work, 'server.err'), 'w')] });
  await waitForPort(port, 20000);
  const admin = spawnSync(path.join(binDir, 'arclass-server'), ['--db', db, 'add-admin', '--email', kEmail],
                          { input: `${kPassword}\n`, encoding: 'utf8', timeout: kStepMs });
  assert.equal(admin.status, 0, `add-admin failed: ${admin.stderr}`);
  log('server up, admin added');

  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${fs.mkdtempSync(path.join(work, 'profile-'))}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    ignoreDefaultArgs: true, args, pipe: true, timeout: kStepMs, protocolTimeout: kStepMs,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(kStepMs);
  log(`browser ${await browser.version()}`);

  // Sign in: the console's address leads to the sign-in form, then to the modules.
  await page.goto(`${base}admin/`);
  assert.match(new URL(page.url()).pathname, /^\/admin\/sign-in$/);
  await shoot(page, 'sign-in');
  await page.type('#email', kEmail);
  await page.type('#password', kPassword);
  const signedIn = await submit(page, 'form[action="/admin/sign-in"] button[type="submit"]');
  assert.equal(signedIn.status(), 200);
  assert.equal(new URL(page.url()).pathname, '/admin/modules');
  assert.equal(await page.$eval('h1', (h) => h.textContent), 'Modules');
  const session = (await page.cookies()).find((c) => c.name === 'arclass_admin');
  assert.ok(session, 'no session cookie');
  assert.equal(session.httpOnly, true);
  assert.equal(session.sameSite, 'Strict');
  assert.equal(await page.evaluate(() => document.cookie.includes('arclass_admin')), false);
  await shoot(page, 'modules');
  log('signed in');

  // A new version of a published module, uploaded through the form's file fields.
  const before = await catalogueEntry(base, 'Solar System');
  const bundle = path.join(work, 'solar_system_v3.zip');
  fs.copyFileSync(path.join(sourceDir, 'server/demo/content/bundles/solar_system.zip'), bundle);
  const meta = path.join(work, 'solar_system.json');
  fs.writeFileSync(meta, JSON.stringify({
    name: 'Solar System', category: 'Space', kind: '3d', classes: [6, 7, 8, 9, 10],
    description: 'Fly past the eight planets, now with their moons.',
    thumbnail: 'thumbnails/solar_system.png', bundle: { name: 'SolarSystem', version: 1 },
  }));
  await (await page.$('#bundle')).uploadFile(bundle);
  await (await page.$('#meta')).uploadFile(meta);
  const published = await submit(page, 'form[action="/admin/upload"] button[type="submit"]');
  const notice = await page.$eval('main', (m) => m.innerText);
  assert.equal(published.status(), 200, notice);
  const version = before.content_bundle_version + 1;
  await shoot(page, 'published');
  assert.match(notice, new RegExp(`Published version ${version} of module ${before.id}\\.`));
  log(`published version ${version}`);

  // The app's catalogue now names the new bundle file and version, and the file is served as uploaded.
  const after = await catalogueEntry(base, 'Solar System');
  assert.equal(after.content_bundle_version, version);
  assert.equal(after.content_bundle_url, `${base}content/bundles/solar_system_v3.zip`);
  const served = Buffer.from(await (await fetch(after.content_bundle_url, { signal: AbortSignal.timeout(kStepMs) })).arrayBuffer());
  assert.ok(served.equals(fs.readFileSync(bundle)), 'the served bundle differs from the upload');
  await page.goto(`${base}admin/modules`);
  const listed = await page.$$eval('table tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.innerText)));
  const row = listed.find((cells) => cells[0] === before.id);
  assert.ok(row?.[1].startsWith('Solar System'), JSON.stringify(listed));
  assert.equal(row[2], String(version), 'the modules page shows the new bundle version');

  // A report after a signed-out pupil opened the new version once: two charts the browser lays out as
  // SVG, one labelled bar per module, and only that module's views bar drawn with a length.
  const view = await fetch(`${base}api/content-view/`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ content_id: before.id, device_id: 'browser-test' }),
    signal: AbortSignal.timeout(kStepMs),
  }).then((r) => r.json());
  assert.equal(view.status, true, JSON.stringify(view));
  await page.goto(`${base}admin/reports`);
  assert.equal(await page.$eval('h1', (h) => h.textContent), 'Reports');
  const charts = await page.$$eval('svg', (svgs) => svgs.map((svg) => ({
    label: svg.getAttribute('aria-label'),
    svg: svg.namespaceURI === 'http://www.w3.org/2000/svg',
    width: svg.getBoundingClientRect().width,
    bars: [...svg.querySelectorAll('rect')].map((rect) => ({
      label: rect.previousElementSibling?.textContent,
      width: rect.getBBox().width,
    })),
  })));
  const modules = await page.$$eval('table tr', (rows) => rows.length - 1);
  assert.deepEqual(charts.map((c) => c.label), ['Views per module', 'Viewing minutes per module']);
  for (const chart of charts) {
    assert.ok(chart.svg && chart.width > 0, JSON.stringify(chart));
    assert.equal(chart.bars.length, modules, JSON.stringify(chart.bars));
  }
  const drawn = charts[0].bars.filter((bar) => bar.width > 0).map((bar) => bar.label);
  assert.deepEqual(drawn, ['Solar System']);
  await shoot(page, 'reports');
  log('report read');

  // A form stripped of its CSRF field is refused and changes nothing.
  await page.goto(`${base}admin/settings`);
  await shoot(page, 'settings');
  await page.type('#board', 'Tampered Board');
  const removed = await page.$eval('#board', (input) => {
    const field = input.form.querySelector('input[name="csrf"]');
    field?.remove();
    return Boolean(field);
  });
  assert.ok(removed, 'the add-board form has no csrf field');
  const refused = await submit(page, '#board ~ button[type="submit"]');
  assert.equal(refused.status(), 403);
  assert.match(await page.$eval('main', (m) => m.innerText), /This form could not be checked/);
  await page.goto(`${base}admin/settings`);
  assert.equal((await page.content()).includes('Tampered Board'), false);
  log('form without its token refused');
  await page.goto(`${base}admin/users`);
  await shoot(page, 'users');
  passed = true;
}

async function cleanUp() {
  await browser?.close().catch(() => browser?.process()?.kill('SIGKILL'));
  server?.kill('SIGTERM');
  if (passed) fs.rmSync(work, { recursive: true, force: true });
  else process.stdout.write(`kept ${work}\n--- server.err ---\n${readOr(path.join(work, 'server.err')).slice(-4000)}\n`);
}

const watchdog = setTimeout(async () => {
  process.stdout.write(`FAILED: the test ran past ${kWholeMs / 1000} s\n`);
  browser?.process()?.kill('SIGKILL');
  await cleanUp();
  process.exit(1);
}, kWholeMs);

main().catch((error) => {
  process.stdout.write(`FAILED: ${error.stack || error}\n`);
}).finally(async () => {
  clearTimeout(watchdog);
  await cleanUp();
  log(passed ? 'passed' : 'failed');
  process.exit(passed ? 0 : 1);
});
