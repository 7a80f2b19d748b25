// Plays the browser build in headless Chromium: the setup with the board's clicks and typed
// keys, the first board of a battle and a function key, in Japanese and, in a tab of its own,
// in English (?lang=en); then, in another tab, a whole game of computers up to "REPLAY ?",
// resumed in a further tab from the save it left in the page's storage; and NO, which ends the
// program and removes the save. After each step the page's text rows (its debug hook) and
// canvas pixels must be what the headless program shows after the same events with the same
// seed. The computers' game is played on a wide page, where the battle log stands beside the
// board: its lines must be the headless program's --log. Besides: no focus ring around the
// board, addresses and saves the page refuses with one line on the page, and ?resume without
// a save, which says so on the page until the first click.
//
//   node page_test.mjs WEB_BUILD_DIR NATIVE_BINARY SCREENSHOT.png
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {inflateSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

const [webDir, nativeBinary, screenshotPath] = process.argv.slice(2);
const seed = 7;
const boardWidth = 640;
const boardHeight = 432;
const inputKinds = ['click', 'click-or-key', 'key', 'input'];

// Each step: the script lines of its events, and the same events given to the page.
const click = (x, y) => ({script: [`click ${x} ${y}`], page: [{click: [x, y]}]});
const steps = [
  {name: 'the title', script: [], page: []},
  {name: 'four players', ...click(208, 250)},
  {name: 'seats chosen', ...click(540, 90)},
  {name: 'temperament 5', ...click(328, 135)},
  {name: 'starting points asked', ...click(300, 350)},
  {
    name: 'starting points typed',
    script: ['key 9', 'key backspace', 'key 3', 'key 0', 'key enter'],
    page: [{type: '9'}, {press: 'Backspace'}, {type: '30'}, {press: 'Enter'}],
  },
  {name: 'open mode NO', ...click(400, 240)},
  {name: 'notice time 0: the first board', ...click(58, 378)},
  {name: 'F2 on the board', script: ['f2'], page: [{press: 'F2'}]},
  {name: 'F2 answered', script: ['key 1'], page: [{type: '1'}]},
];
// Computers only: a whole game, with its notices and pauses, up to "REPLAY ?".
const computerSteps = [
  {name: 'four players', ...click(208, 250)},
  {name: 'seat 4 a computer', ...click(500, 261)},
  {name: 'seats chosen', ...click(540, 90)},
  {name: 'temperament 5', ...click(328, 135)},
  {name: 'notice time 0: the whole game', ...click(58, 378)},
];

// Addresses the page refuses, each with the one line it shows instead of a game; `stored` is
// put in the page's storage first.
const refusals = [
  {name: 'bogus', query: 'bogus=1', line: "zarubatosu: unknown option '--bogus'"},
  {name: 'seed-abc', query: 'seed=abc', line: "zarubatosu: --seed needs a whole number from -999999999999999999 to 999999999999999999, not 'abc'"},
  {name: 'trace', query: 'trace=x', line: 'zarubatosu: --trace is not available in the browser build'},
  {
    name: 'corrupt-save',
    query: 'resume',
    stored: '{"version":1',
    line:
      "zarubatosu: the saved game: not JSON at byte 12: syntax error while parsing object - " +
      "unexpected end of input; expected '}'",
  },
];
const noSaveLine = 'zarubatosu: there is no saved game in this page\'s storage: a new game starts';

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
}

// The headless program's text dump and screenshot after the events of the script.
// `start` are the options that start the game: the seed, or a saved game to load.
function headlessBoard(work, scriptLines, start = ['--seed', `${seed}`]) {
  const script = path.join(work, 'script.txt');
  writeFileSync(script, scriptLines.join('\n') + '\n');
  const text = path.join(work, 'text.txt');
  const png = path.join(work, 'board.png');
  try {
    execFileSync(nativeBinary, ['--headless', '--script', script, ...start,
                                '--text-dump', text, '--screenshot', png]);
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: the script ran out at a wait, as intended
  }
  return {text: readFileSync(text, 'utf8'), rgb: decodeRgbPng(readFileSync(png))};
}

// The headless program's battle log after the events of the script.
function headlessLog(work, scriptLines) {
  const script = path.join(work, 'script.txt');
  writeFileSync(script, scriptLines.join('\n') + '\n');
  const log = path.join(work, 'log.txt');
  try {
    execFileSync(nativeBinary, ['--headless', '--script', script, '--seed', `${seed}`, '--log', log]);
  } catch (error) {
    if (error.status !== 3) throw error;
  }
  return readFileSync(log, 'utf8');
}

// The pixels of an 8-bit RGB or RGBA PNG without interlacing (as the program and Chromium write
// them), as RGB.
function decodeRgbPng(file) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const data = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || ![2, 6].includes(body[9]) || body[12] !== 0) {
        throw new Error('not 8-bit RGB or RGBA');
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      if (filter === 2) predicted = b;
      if (filter === 3) predicted = (a + b) >> 1;
      if (filter === 4) {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = (x + predicted) & 0xff;
    }
  }
  if (channels === 3) return {width, height, pixels: out};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < out.length; i += 4) {
    rgb[j++] = out[i];
    rgb[j++] = out[i + 1];
    rgb[j++] = out[i + 2];
  }
  return {width, height, pixels: rgb};
}

// The page's own line below the board, and whether it takes room on the page.
async function pageLine(page) {
  return page.$eval('#status', (p) => ({text: p.textContent, shown: p.offsetHeight > 0}));
}

// A screenshot of the page beside the board's, for a person to look at.
function shotPath(name) {
  return path.join(path.dirname(screenshotPath), `page-${name}.png`);
}

// The focused board has no ring: a screenshot of the page shows nothing but black in the
// margin of a few pixels around the canvas.
async function checkNoFocusRing(page) {
  if (!(await page.evaluate(() => document.activeElement === document.getElementById('canvas')))) {
    fail('the canvas does not have the keyboard focus');
  }
  const rect = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
  });
  const margin = 4;
  const shot = decodeRgbPng(Buffer.from(await page.screenshot({path: shotPath('focused-board')})));
  for (let y = Math.floor(rect.top) - margin; y < Math.ceil(rect.bottom) + margin; ++y) {
    for (let x = Math.floor(rect.left) - margin; x < Math.ceil(rect.right) + margin; ++x) {
      const inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      const at = (y * shot.width + x) * 3;
      if (inside || shot.pixels.subarray(at, at + 3).every((v) => v === 0)) continue;
      fail(`the page is not black at (${x}, ${y}) beside the focused canvas: a focus ring`);
      return;
    }
  }
}


// Waits until the game has taken what was sent and waits for input again.
async function untilWaiting(page, waitsBefore) {
  await page.waitForFunction(
      (before, kinds) => window.zarubatosuWaits !== undefined &&
          window.zarubatosuWaits() > before && kinds.includes(window.zarubatosuWaiting()),
      {timeout: 60000, polling: 20}, waitsBefore, inputKinds);
}

async function give(page, event) {
  if (event.click) {
    // The middle of the board pixel, wherever the page put the scaled canvas.
    const rect = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    const [x, y] = event.click;
    await page.mouse.click(rect.left + (x + 0.5) * rect.width / boardWidth,
                           rect.top + (y + 0.5) * rect.height / boardHeight);
  } else if (event.type) {
    await page.keyboard.type(event.type);
  } else {
    await page.keyboard.press(event.press);
  }
}

// The canvas's pixels as RGB, to compare with the headless screenshot.
async function canvasRgb(page) {
  const rgba = await page.$eval('#canvas', (c) => Array.from(
      c.getContext('2d').getImageData(0, 0, c.width, c.height).data));
  const rgb = Buffer.alloc(boardWidth * boardHeight * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) {
    rgb[j++] = rgba[i];
    rgb[j++] = rgba[i + 1];
    rgb[j++] = rgba[i + 2];
  }
  return rgb;
}

// The keyboard's focus is painted over the canvas in this colour, which the board never shows.
const focusOrange = [0xFF, 0x8C, 0x00];

// With `focused` set, the canvas may differ from the headless board where the focus's orange
// is painted over it; without, nowhere.
function compareBoards(name, pageText, pageRgb, expected, focused = false) {
  if (pageText !== expected.text) {
    fail(`${name}: the page shows\n${pageText}\nthe headless program\n${expected.text}`);
  }
  const {width, height, pixels} = expected.rgb;
  if (width !== boardWidth || height !== boardHeight) fail(`${name}: screenshot ${width}x${height}`);
  const isFocus = (i) => focused && [0, 1, 2].every((c) => pageRgb[i - (i % 3) + c] === focusOrange[c]);
  const differing = pageRgb.findIndex((value, i) => value !== pixels[i] && !isFocus(i));
  if (differing >= 0) {
    const pixel = Math.floor(differing / 3);
    fail(`${name}: canvas pixel (${pixel % boardWidth}, ${Math.floor(pixel / boardWidth)}) ` +
         'differs from the headless screenshot');
  }
}

// Opens the page in a fresh tab of `browser` (or of a context of its own) and plays the steps,
// checking the board after each against the headless program started with `start`. By
// default the page has room for the board twice over, off centre: clicks go through the
// page's scaling.
// The keys that answer the question on the board when seat 4, the one person, plays by
// keyboard alone, as script lines and the page's presses; null when no question of the turn
// is on the board. `state` remembers what was answered, and `state.turn` tells whether the
// question is one a turn opens with.
function keysFor(text, state) {
  const rows = text.split('\n');
  const at = (row, col, length) => [...(rows[row] ?? '')].reduce(
      (acc, ch) => {
        const cells = ch.codePointAt(0) > 0xFF ? 2 : 1;
        if (acc.cells >= col && acc.cells < col + length) acc.out += ch;
        acc.cells += cells;
        return acc;
      }, {out: '', cells: 0}).out;
  const key = (name) => ({
    script: `key ${name}`,
    page: {tab: 'Tab', 'shift+tab': 'Shift+Tab', enter: 'Enter', escape: 'Escape', down: 'ArrowDown'}[name],
  });
  state.turn = at(12, 66, 14).startsWith('どの札を使う') || at(14, 68, 12).startsWith('航空攻撃');
  if (at(12, 66, 14).startsWith('どの札を使う')) return [key('tab'), key('enter')];
  if (at(14, 68, 12).startsWith('航空攻撃')) return [key('down'), key('enter')];
  if (at(12, 66, 14).startsWith('どの札捨てる')) return [key('escape')];
  if (at(14, 66, 14).startsWith('どの艦を攻撃') && !state.escaped) {
    state.escaped = true;
    return [key('escape')];
  }
  if (at(14, 66, 14).startsWith('どの艦を攻撃')) return [key('shift+tab'), key('enter')];
  if (at(14, 65, 14).startsWith('どの艦を修理')) return [key('tab'), key('enter')];
  if (at(13, 65, 15).includes('誰を') || at(14, 66, 14).startsWith('どの艦沈める')) {
    return [key('enter')];
  }
  return null;
}

async function pressKey(page, name) {
  if (name === 'Shift+Tab') {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
  } else {
    await page.keyboard.press(name);
  }
}

// The setup by keys, then seat 4's questions answered by keys until the deck has changed at
// a question of its next turn; every board compared with the headless program's after the
// same keys, the focus's orange aside.
async function playByKeys(context, serverPort, work) {
  const page = await context.newPage();
  await page.setViewport({width: 1400, height: 900});
  await page.goto(`http://127.0.0.1:${serverPort}/zarubatosu.html?seed=${seed}`);
  await untilWaiting(page, 0);
  const script = [];
  const give = async (name, lines, pages) => {
    const waits = await page.evaluate(() => window.zarubatosuWaits());
    for (const key of pages) await pressKey(page, key);
    await untilWaiting(page, waits);
    script.push(...lines);
    const text = await page.evaluate(() => window.zarubatosuText());
    compareBoards(`by keys: ${name}`, text, await canvasRgb(page),
                  headlessBoard(work, script, ['--seed', `${seed}`]), true);
    return text;
  };
  if (await page.evaluate(() => window.zarubatosuFocus && window.zarubatosuFocus() !== '')) {
    fail('by keys: the focus is shown before any key was used');
  }
  compareBoards('by keys: the title', await page.evaluate(() => window.zarubatosuText()),
                await canvasRgb(page), headlessBoard(work, [], ['--seed', `${seed}`]));
  await give('the focus shown', ['key tab'], ['Tab']);
  const focus = await page.evaluate(() => window.zarubatosuFocus ? window.zarubatosuFocus() : '');
  const [x1, y1, x2, y2] = focus.split(' ').map(Number);
  if (!(x1 < 208 && 208 < x2 && y1 < 250 && 250 < y2)) {
    fail(`by keys: Tab focused '${focus}', not the button "4"`);
  }
  await page.screenshot({path: shotPath('keys-focus')});
  await give('four players', ['key enter'], ['Enter']);
  await give('seats chosen', ['key  '], [' ']);
  await give('temperament 5', ['key right', 'key right', 'key right', 'key right', 'key enter'],
             ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Enter']);
  await give('open mode NO', ['key enter'], ['Enter']);
  let text = await give('notice time 0', ['key enter'], ['Enter']);
  const deckOf = (board) => [...(board.split('\n')[9] ?? '')].slice(-12).join('').trim();
  const state = {escaped: false};
  let deck = null;
  for (let step = 0; step < 60; ++step) {
    const keys = keysFor(text, state);
    if (keys === null) fail(`by keys: no question of the turn on the board:\n${text}`);
    if (state.turn && deck !== null && deckOf(text) !== deck) {
      if (!state.escaped) fail('by keys: Escape was never tried at a target choice');
      return;
    }
    if (state.turn) deck = deckOf(text);
    text = await give(`step ${step}`, keys.map((k) => k.script), keys.map((k) => k.page));
  }
  fail('by keys: seat 4\'s turn did not end');
}

async function play(browser, serverPort, work, stepList, onStep, query = `seed=${seed}`,
                    start = ['--seed', `${seed}`], viewport = {width: 1400, height: 900}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`http://127.0.0.1:${serverPort}/zarubatosu.html?${query}`);
  await untilWaiting(page, 0);
  const scriptSoFar = [];
  for (const step of stepList) {
    for (const [i, event] of step.page.entries()) {
      const waits = await page.evaluate(() => window.zarubatosuWaits());
      await give(page, event);
      if (i === step.page.length - 1) await untilWaiting(page, waits);
    }
    scriptSoFar.push(...step.script);
    const text = await page.evaluate(() => window.zarubatosuText());
    compareBoards(step.name, text, await canvasRgb(page), headlessBoard(work, scriptSoFar, start));
    await onStep(page, step, text);
  }
  return {page, errors};
}

const work = mkdtempSync(path.join(tmpdir(), 'zarubatosu-web-'));
const server = await serve(webDir);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage'],
});
try {
  const port = server.address().port;
  const person = await play(browser, port, work, steps, async (page, step, text) => {
    if (step.name === 'the title') {
      // 1400 x 900 leaves the board less than twice its size beside or above the log's room:
      // it is drawn at what fits, not at 1x inside black.
      const size = await page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
      if (Math.abs(size[0] / size[1] - boardWidth / boardHeight) > 0.01 || size[0] < 1.7 * boardWidth) {
        fail(`the canvas is ${size[0]} x ${size[1]} CSS pixels, not the board at what fits`);
      }
      if ((await page.evaluate(() => document.documentElement.lang)) !== 'ja') {
        fail('the Japanese page does not say it speaks Japanese');
      }
      if (!text.includes('プレイヤーは何人ですか ?')) fail(`the title is missing:\n${text}`);
    }
    if (step.name.endsWith('the first board')) {
      // Each seat's row of ships, labelled with its number, and its points (30, as typed).
      for (let p = 1; p <= 4; ++p) {
        if (!new RegExp(`^${p} .* 30$`, 'm').test(text)) {
          fail(`no row of seat ${p} with its 30 points on the first board:\n${text}`);
        }
      }
      await page.screenshot({path: screenshotPath});
      // After clicks and typed keys, when the browser would ring the focused element.
      await checkNoFocusRing(page);
    }
  });
  if (person.errors.length > 0) fail(`the page reported errors:\n${person.errors.join('\n')}`);

  // ?lang=en: the same steps on the English board, as the headless program draws it.
  const english = await play(browser, port, work, steps, async (page, step, text) => {
    if (step.name === 'the title' && !text.includes('How many players ?')) {
      fail(`the English title is missing:\n${text}`);
    }
    if (step.name === 'the title' &&
        (await page.evaluate(() => document.documentElement.lang)) !== 'en') {
      fail('the English page does not say it speaks English');
    }
  }, `seed=${seed}&lang=en`, ['--seed', `${seed}`, '--lang', 'en']);
  if (english.errors.length > 0) fail(`the page reported errors:\n${english.errors.join('\n')}`);

  // A plain start offers the strong computer beside the board, keeping the page's language; a
  // start that asked for something (the seeded games above) offers nothing.
  if (await english.page.$('#start-choice')) fail('a seeded start offers the strong computer');
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${port}/zarubatosu.html?lang=en`);
    const offer = await page.$eval('#start-choice a', (a) => [a.getAttribute('href'), a.textContent])
        .catch(() => null);
    const want = ['?lang=en&search-seats=2,3,4,5,6,7,8', 'Play against the strong computer'];
    if (JSON.stringify(offer) !== JSON.stringify(want)) fail(`the plain start offers ${offer}`);
    await Promise.all([page.waitForNavigation(), page.click('#start-choice a')]);
    if (await page.$('#start-choice')) fail('the strong computer\'s game offers it again');
    await context.close();
  }

  // Each refusal, in a context of its own with its own storage: the line on the page, no game.
  for (const refusal of refusals) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 1400, height: 900});
    if (refusal.stored !== undefined) {
      await page.evaluateOnNewDocument((text) => {
        window.localStorage.setItem('zarubatosu.game', text);
      }, refusal.stored);
    }
    await page.goto(`http://127.0.0.1:${port}/zarubatosu.html?${refusal.query}`);
    // The line comes as soon as the program has read its arguments; a page that stays silent
    // is told below.
    await page.waitForFunction(() => !['', 'Loading…'].includes(
                                   document.getElementById('status').textContent),
                               {timeout: 20000, polling: 20}).catch(() => {});
    const line = await pageLine(page);
    if (line.text !== refusal.line || !line.shown) {
      fail(`?${refusal.query}: the page shows '${line.text}' (shown: ${line.shown}), not ` +
           `'${refusal.line}'`);
    }
    if (await page.evaluate(() => window.zarubatosuWaits !== undefined)) {
      fail(`?${refusal.query}: a game started after all`);
    }
    await page.screenshot({path: shotPath(`refused-${refusal.name}`)});
    await context.close();
  }

  // A whole turn by keyboard alone, in a context of its own, whose storage keeps its save.
  const keyboard = await browser.createBrowserContext();
  await playByKeys(keyboard, port, work);
  await keyboard.close();

  // ?resume with nothing saved: a new game at the title, and the page says so until the click
  // that answers the title's question.
  const fresh = await browser.createBrowserContext();
  const newGame = await play(fresh, port, work, steps.slice(0, 2), async (page, step) => {
    const line = await pageLine(page);
    const want = step.name === 'the title' ? noSaveLine : '';
    if (line.text !== want || line.shown !== (want !== '')) {
      fail(`?resume without a save, at ${step.name}: the page shows '${line.text}' ` +
           `(shown: ${line.shown}), not '${want}'`);
    }
    if (step.name === 'the title') await page.screenshot({path: shotPath('resume-without-save')});
  }, 'resume');
  if (newGame.errors.some((error) => error !== noSaveLine)) {
    fail(`the page without a save reported errors:\n${newGame.errors.join('\n')}`);
  }
  await fresh.close();

  // A wide page: the board at twice its size and the log in the room beside it.
  const computers = await play(browser, port, work, computerSteps, async () => {},
                               `seed=${seed}`, ['--seed', `${seed}`], {width: 1920, height: 1080});
  const {page} = computers;
  if (!(await page.evaluate(() => window.zarubatosuText())).includes('REPLAY ?')) {
    fail('the computers\' game did not reach REPLAY ?');
  }
  const pageLog = await page.$eval('#log', (log) => Array.from(log.children, (line) =>
      line.textContent).join('\n') + '\n');
  const expectedLog = headlessLog(work, computerSteps.flatMap((step) => step.script));
  if (pageLog !== expectedLog) {
    fail(`the page's log is not the headless program's:\n${pageLog}\n--- headless\n${expectedLog}`);
  }
  const placed = await page.evaluate(() => {
    const log = document.getElementById('log').getBoundingClientRect();
    const board = document.getElementById('canvas').getBoundingClientRect();
    return log.width > 0 && log.left >= board.right && log.top === board.top;
  });
  if (!placed) fail('the log does not stand beside the board');
  await page.screenshot({path: shotPath('log')});
  // The page saved the game at its last turn start: ?resume in a new tab plays that turn again
  // to the board the headless program shows when it loads that save, "REPLAY ?".
  const saved = await page.evaluate(() => window.localStorage.getItem('zarubatosu.game'));
  if (saved === null) {
    fail('the page saved nothing in its storage');
  } else {
    const file = path.join(work, 'page-save.json');
    writeFileSync(file, saved);
    const expected = headlessBoard(work, [], ['--load-state', file]);
    const resumed = await play(browser, port, work, [], async () => {}, 'resume');
    compareBoards('resumed', await resumed.page.evaluate(() => window.zarubatosuText()),
                  await canvasRgb(resumed.page), expected);
    if (resumed.errors.length > 0) {
      fail(`the resumed page reported errors:\n${resumed.errors.join('\n')}`);
    }
  }
  // Opened again without ?resume, the page asks whether to go on with the unfinished game, as
  // the program asks of its save, and YES goes on with it.
  if (saved !== null) {
    const file = path.join(work, 'page-save-asked.json');
    writeFileSync(file, saved);
    const continued = await play(browser, port, work, [
      {name: 'asked to go on', script: [], page: []},
      {name: 'going on', ...click(254, 240)},
    ], async (page, step, text) => {
      if (step.name === 'asked to go on' && !text.includes('前回のゲームを続けますか ?')) {
        fail(`the page does not ask to go on with its save:\n${text}`);
      }
      if (step.name === 'asked to go on') await page.screenshot({path: shotPath('go-on')});
    }, '', ['--save', file]);
    if (continued.errors.length > 0) {
      fail(`the continued page reported errors:\n${continued.errors.join('\n')}`);
    }
  }
  // NO ends the program; the page says so and waits no more.
  await give(page, {click: [585, 357]});
  await page.waitForFunction(() => window.zarubatosuWaiting() === '' &&
                                       document.getElementById('status').textContent !== '',
                             {timeout: 10000, polling: 20});
  const status = await page.$eval('#status', (p) => p.textContent);
  if (status !== 'The game has ended. Reload the page to play again.') {
    fail(`the page's line after the end: ${status}`);
  }
  if (computers.errors.length > 0) fail(`the page reported errors:\n${computers.errors.join('\n')}`);
  if (await page.evaluate(() => window.localStorage.getItem('zarubatosu.game')) !== null) {
    fail('the save is still in the page\'s storage after the game\'s end');
  }
} finally {
  await browser.close();
  server.close();
  rmSync(work, {recursive: true, force: true});
}
if (!process.exitCode) console.log(`web page test passed; screenshot ${screenshotPath}`);
