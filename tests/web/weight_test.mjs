// The page as the program's server hands it out over HTTPS (a browser asks for brotli only
// there; the certificate is the test's own), on a link throttled in Chromium to 4 Mbit/s with
// 100 ms of latency: every file comes compressed, and the bytes over the wire and the
// time to the first board (the title) are measured and printed, not judged, since the machine's
// load makes the time vary. A reload must then download nothing but the page's validation: the
// page answered 304, its script and code taken from the cache.
//
//   node weight_test.mjs NATIVE_BINARY WEB_BUILD_DIR
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {freePort, startProgramServer} from './serve.mjs';

const [nativeBinary, webDir] = process.argv.slice(2);
const link = {offline: false, latency: 100, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8};

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
}

// What the page fetched from the network while `load` ran: each response's address, status and
// coding as they came over the wire (a validated response is the cached one to the page, but
// 304 on the wire), and the bytes of all of them.
async function fetched(cdp, load) {
  const urls = new Map();
  const wire = new Map();
  let bytes = 0;
  const onRequest = (event) => urls.set(event.requestId, event.request.url);
  const onWire = (event) => {
    const header = Object.entries(event.headers).find(([name]) =>
        name.toLowerCase() === 'content-encoding');
    wire.set(event.requestId, {status: event.statusCode, coding: header ? header[1] : ''});
  };
  const onFinished = (event) => {
    if (wire.has(event.requestId)) bytes += event.encodedDataLength;
  };
  cdp.on('Network.requestWillBeSent', onRequest);
  cdp.on('Network.responseReceivedExtraInfo', onWire);
  cdp.on('Network.loadingFinished', onFinished);
  const milliseconds = await load();
  // The last events of a load may follow its first board by a moment.
  await new Promise((resolve) => setTimeout(resolve, 500));
  cdp.off('Network.requestWillBeSent', onRequest);
  cdp.off('Network.responseReceivedExtraInfo', onWire);
  cdp.off('Network.loadingFinished', onFinished);
  const responses = [...wire].map(([id, response]) => ({url: urls.get(id) ?? '?', ...response}));
  return {responses, bytes, milliseconds};
}

// Loads the page (or reloads it) and waits for its first board; the time from the navigation's
// start.
async function toFirstBoard(page, go) {
  await go();
  await page.waitForFunction(() => window.zarubatosuWaits !== undefined &&
                                       window.zarubatosuWaits() > 0,
                             {timeout: 60000, polling: 10});
  return page.evaluate(() => performance.now());
}

const work = mkdtempSync(path.join(tmpdir(), 'zarubatosu-weight-'));
const [cert, key] = [path.join(work, 'cert.pem'), path.join(work, 'key.pem')];
execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj',
                         '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout',
                         key, '-out', cert], {stdio: 'ignore'});
const port = await freePort();
const {server, address} = await startProgramServer(nativeBinary, webDir, port,
                                                   ['--tls-cert', cert, '--tls-key', key]);
// The certificate is taken as a trusted one, so that the browser keeps what it fetched.
const spki = execFileSync('sh', ['-c', `openssl x509 -in '${cert}' -pubkey -noout | ` +
                                 'openssl pkey -pubin -outform der | ' +
                                 'openssl dgst -sha256 -binary | base64']).toString().trim();
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage', `--ignore-certificate-errors-spki-list=${spki}`],
});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1366, height: 768});
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', link);
  const url = `${address}zarubatosu.html?seed=7`;
  const first = await fetched(cdp, () => toFirstBoard(page, () => page.goto(url)));
  for (const name of ['zarubatosu.html', 'zarubatosu.js', 'zarubatosu.wasm']) {
    const response = first.responses.find((r) => new URL(r.url).pathname === `/${name}`);
    if (!response) {
      fail(`the page did not fetch ${name}`);
    } else if (response.status !== 200 || response.coding !== 'br') {
      fail(`${name} came with status ${response.status} and coding '${response.coding}', ` +
           'not brotli');
    }
  }
  console.log(`first load: ${first.bytes} bytes over the wire to the first board, ` +
              `${(first.milliseconds / 1000).toFixed(2)} s at 4 Mbit/s with 100 ms latency`);

  const again = await fetched(cdp, () => toFirstBoard(page, () => page.reload()));
  const downloaded = again.responses.filter((r) => r.status !== 304);
  if (downloaded.length > 0) {
    fail(`the reload downloaded ${downloaded.map((r) => `${r.url} (${r.status})`).join(', ')}`);
  }
  if (!again.responses.some((r) => new URL(r.url).pathname === '/zarubatosu.html')) {
    fail('the reload did not validate the page');
  }
  console.log(`reload: ${again.responses.length} request(s) over the network, ` +
              `${again.bytes} bytes over the wire, ` +
              `${(again.milliseconds / 1000).toFixed(2)} s to the first board`);
} finally {
  await browser.close();
  server.kill('SIGTERM');
  rmSync(work, {recursive: true, force: true});
}
if (!process.exitCode) console.log('web weight test passed');
