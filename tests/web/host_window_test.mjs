// `zarubatosu --host` in a window of the X server this runs on (xvfb-run), with a page of
// headless Chromium as its guest: the host answers the setup in the window with xdotool (four
// seats, seats 1 and 4 persons, a closed game, notices without a
// pause); the page opens seat 4's link that standard output tells, and a watcher's page the
// watch link. The host's seat answers in the window what the watcher's board asks (the same
// board but for the hands); the page plays its own seat. The room plays to its end: the page
// says the game has ended and `--host` ends with status 0.
//
//   node host_window_test.mjs NATIVE_BINARY WEB_BUILD_DIR
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {boardText, changes, openPage, playStep} from './room_pages.mjs';
import {freePort} from './serve.mjs';

const [nativeBinary, webDir] = process.argv.slice(2);
const deadlineMs = Date.now() + 600000;
const ended = 'The game has ended. Reload the page to play again.';

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where the window shows the board: at the largest whole factor that fits, centred together
// with the lines beside it (40 columns of 8 pixels when they fit, else what is left from 24).
function boardPlace(width, height) {
  const scale = Math.max(1, Math.min(Math.floor(width / 640), Math.floor(height / 432)));
  const [boardWidth, boardHeight] = [640 * scale, 432 * scale];
  const free = width - boardWidth;
  let side = Math.min(scale, Math.floor(free / 320)) * 320;
  if (side < 8) side = free < 192 ? 0 : Math.floor(free / 8) * 8;
  return {left: Math.floor((free - side) / 2), top: Math.floor((height - boardHeight) / 2),
          width: boardWidth};
}

// The host's window: clicks at board pixels and typed text, through xdotool.
class HostWindow {
  constructor(pid) {
    const found = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--pid', String(pid)],
                               {encoding: 'utf8', timeout: 15000});
    this.id = found.split('\n')[0];
    const shell = execFileSync('xdotool', ['getwindowgeometry', '--shell', this.id], {encoding: 'utf8'});
    const values = Object.fromEntries(shell.trim().split('\n').map((line) => line.split('=')));
    this.place = boardPlace(Number(values.WIDTH), Number(values.HEIGHT));
    [this.x, this.y] = [Number(values.X), Number(values.Y)];
  }

  click(x, y) {
    const factor = this.place.width / 640;
    execFileSync('xdotool', ['mousemove', String(Math.floor(this.x + this.place.left + (x + 0.5) * factor)),
                             String(Math.floor(this.y + this.place.top + (y + 0.5) * factor)), 'click', '1']);
  }

  type(text) {
    execFileSync('xdotool', ['type', '--delay', '50', text]);
    execFileSync('xdotool', ['key', 'Return']);
  }
}

// The text of board cells from (col, row), full-width characters counting as two.
function cells(text, col, row, length) {
  let [out, at] = ['', 0];
  for (const ch of text.split('\n')[row] ?? '') {
    if (at >= col + length) break;
    if (at >= col) out += ch;
    at += ch.codePointAt(0) > 0xFF ? 2 : 1;
  }
  return out;
}

const pick = (values) => values[Math.floor(Math.random() * values.length)];

// Where the host clicks for the question on the board, as the person's part of a game that
// throws cards away, sinks a ship or attacks a player when asked, and declines a replay.
function hostAnswer(text) {
  if (cells(text, 69, 12, 8) === 'REPLAY ?') return [585, 357];
  if (cells(text, 68, 14, 12).startsWith('航空攻撃')) return [585, 357];
  if (cells(text, 66, 12, 14).startsWith('どの札を使う')) return [578, 415];
  if (cells(text, 66, 12, 14).startsWith('どの札捨てる')) return [578, 254];
  if (cells(text, 66, 14, 14).startsWith('どの艦沈める')) return [72 * pick([1, 2, 3, 4, 5, 6, 7]) - 40, 200];
  if (cells(text, 68, 23, 3).startsWith('左')) return [300, 200];
  if (text.includes('誰を攻撃')) return [550, 280 + 42 * pick([1, 2, 3])];
  // A ship of another fleet, when the frames offered are only on the host's own board.
  if (text.includes('どの艦を攻撃')) return [72 * pick([1, 2, 3, 4, 5]) - 40, 108 * pick([2, 3, 4]) - 54];
  return null;
}

// The line of standard output that holds `text`, within 30 seconds.
function lineWith(said, text) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`standard output never said ${text}`)), 30000);
    const look = () => {
      const line = said.lines.find((l) => l.includes(text));
      if (!line) return;
      clearTimeout(timer);
      said.listeners.delete(look);
      resolve(line);
    };
    said.listeners.add(look);
    look();
  });
}

const work = {host: null, browser: null, state: mkdtempSync(path.join(tmpdir(), 'host-window-'))};
try {
  const port = await freePort();
  work.host = spawn(nativeBinary, ['--host', '--listen', `127.0.0.1:${port}`, '--web-root', webDir,
                                   '--scale', '1'],
                    {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, XDG_STATE_HOME: work.state}});
  const said = {lines: [], listeners: new Set(), rest: ''};
  work.host.stdout.on('data', (chunk) => {
    const parts = (said.rest + chunk).split('\n');
    said.rest = parts.pop();
    said.lines.push(...parts);
    for (const listener of [...said.listeners]) listener();
  });
  const exited = new Promise((resolve) => work.host.on('exit', (code, signal) => resolve(code ?? signal)));
  await lineWith(said, 'your own link');
  const window = new HostWindow(work.host.pid);
  for (const [x, y] of [[208, 250], [500, 150], [540, 90], [328, 135], [400, 240], [58, 378]]) {
    window.click(x, y);
    await pause(300);
  }
  const link = (await lineWith(said, "seat 4's link: ")).split("seat 4's link: ")[1];
  const watchLink = (await lineWith(said, 'the watch link: ')).split('the watch link: ')[1];

  work.browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage'],
  });
  const guest = await openPage(work.browser, link);
  const watcher = await openPage(work.browser, watchLink);
  const status = (page) => page.$eval('#status', (p) => p.textContent);
  const started = Date.now();
  let [hostAnswers, guestAnswers] = [0, 0];
  while (Date.now() < deadlineMs && (await status(guest.page)) !== ended) {
    const seen = await boardText(watcher.page);
    const current = Number(cells(seen, 72, 5, 2).trim());  // the PLAYER box
    const answer = current === 1 || cells(seen, 69, 12, 8) === 'REPLAY ?' ? hostAnswer(seen) : null;
    if (answer) {
      window.click(...answer);
      if (await changes(watcher.page, seen)) ++hostAnswers;
      continue;
    }
    const text = await boardText(guest.page);
    if (current === 4 && (await playStep(guest.page, text))) {
      if (await changes(guest.page, text)) ++guestAnswers;
      continue;
    }
    await pause(100);
  }
  const seconds = Math.round((Date.now() - started) / 1000);
  if ((await status(guest.page)) !== ended) {
    fail(`the room did not end within the time; the watcher's board:\n${await boardText(watcher.page)}`);
  }
  const code = await Promise.race([exited, pause(20000).then(() => 'still running')]);
  if (code !== 0) fail(`--host ended with ${code}`);
  for (const [name, {errors}] of Object.entries({guest, watcher})) {
    if (errors.length > 0) fail(`the ${name}'s page reported errors:\n${errors.join('\n')}`);
  }
  console.log(`the room played to its end in ${seconds} s (${hostAnswers} answers in the window, ` +
              `${guestAnswers} on the page)`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  if (work.browser) await work.browser.close();
  if (work.host && work.host.exitCode === null) work.host.kill('SIGTERM');
  rmSync(work.state, {recursive: true, force: true});
}
if (!process.exitCode) console.log('host window test passed');
