// Two pages in headless Chromium as two seats of one room of `zarubatosu --serve` on
// 127.0.0.1: the host's page opens the server's root, which makes a room, answers the setup
// (four seats, seats 1 and 4 persons, a closed game, notices without a pause) and shows the
// invitation link of seat 4 beside the board; the second page opens that link. Both then play
// their turns (each throws a card away; a ship asked for is the first one offered) until each
// has played a few; each page shows its own hand face up and the other's face down, and the
// same board besides. The host's page keeps its seat across a reload. The host's waiting room
// at 1366×768, 1920×1080 and on a phone shows seat 4's link whole, its QR code reads back as the
// link (zbarimg), and its Copy button puts the link on the clipboard, from which the second page
// is opened. On a phone, a refused link's line stands below the log, never over it.
// Screenshots of the pages are written to SHOT_DIR.
//
//   node remote_test.mjs NATIVE_BINARY WEB_BUILD_DIR SHOT_DIR
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {boardHeight, boardText, boardWidth, changes, click, logLines, openPage, playStep, tap,
        untilBoard} from './room_pages.mjs';
import {freePort, startProgramServer} from './serve.mjs';

const [nativeBinary, webDir, shotDir] = process.argv.slice(2);
const turnsEach = 3;
const deadlineMs = Date.now() + 240000;
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// The waiting room's first invitation: its Copy button, the rows of its link (from column 2,
// 54 columns a row) and the QR code's square, on the board.
const copyButton = [96, 99];
const linkRows = {first: 6, column: 2, columns: 54};
const qrSquare = {x: 448, y: 86, side: 188};

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
}

// The canvas's box on the page, in CSS pixels.
const canvasBox = (page) => page.$eval('#canvas', (c) => {
  const r = c.getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height};
});

// The host's waiting room at `viewport`: the board whole on the page, seat 4's link whole in its
// rows, and the QR code read off a screenshot of its square as that link. The page's
// screenshot goes to SHOT_DIR as `name`.
async function checkWaitingRoom(page, invitation, viewport, name) {
  await page.setViewport(viewport);
  await untilBoard(page, 'Send each seat its link', `the waiting room at ${name}`);
  // The page lays the board out again at the resize that follows the new size.
  const fits = (box) => box.left >= 0 && box.top >= 0 &&
                        box.left + box.width <= viewport.width + 0.5 &&
                        box.top + box.height <= viewport.height + 0.5;
  let box = await canvasBox(page);
  for (const until = Date.now() + 5000; !fits(box) && Date.now() < until;) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    box = await canvasBox(page);
  }
  if (!fits(box)) fail(`the board at ${name} is cut: ${JSON.stringify(box)}`);
  const rows = (await boardText(page)).split('\n');
  let shown = '';
  for (let row = linkRows.first; shown.length < invitation.length && row < rows.length; ++row) {
    const cells = [...rows[row]].slice(linkRows.column, linkRows.column + linkRows.columns);
    shown += cells.join('').trimEnd();
  }
  if (shown !== invitation) {
    fail(`the waiting room at ${name} shows the link as ${shown}, not ${invitation}`);
  }
  await page.screenshot({path: path.join(shotDir, name)});
  const qrShot = path.join(shotDir, `qr-${name}`);
  const [sx, sy] = [box.width / boardWidth, box.height / boardHeight];
  const clip = {x: box.left + qrSquare.x * sx, y: box.top + qrSquare.y * sy,
                width: qrSquare.side * sx, height: qrSquare.side * sy};
  await page.screenshot({path: qrShot, clip});
  let decoded = '';
  try {
    decoded = execFileSync('zbarimg', ['--raw', '-q', qrShot], {encoding: 'utf8'}).trim();
  } catch (error) {
    decoded = `nothing (zbarimg: ${error.status})`;
  }
  if (decoded !== invitation) fail(`the QR code at ${name} reads ${decoded}, not ${invitation}`);
}

// The link the waiting room's Copy button puts on the clipboard.
async function copiedLink(page) {
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await click(page, ...copyButton);
  await untilBoard(page, 'copied', 'the copied note');
  return page.evaluate(() => navigator.clipboard.readText());
}

// Whether the page's line and the log's box overlap, or either leaves the page.
async function statusOverLog(page) {
  return page.evaluate(() => {
    const status = document.getElementById('status').getBoundingClientRect();
    const log = document.getElementById('log').style;
    const logBottom = parseFloat(log.top) + parseFloat(log.height);
    return status.height === 0 || status.bottom > window.innerHeight + 0.5 ||
           logBottom > status.top + 0.5;
  });
}

// Four seats; seat 1 a person besides seat 4; seats chosen; temperament 5; a closed game;
// notices without a pause.
async function answerSetup(page) {
  const setup = [[208, 250, 'プレイヤー  4'], [500, 150, 'プレイヤー  1       人間'],
                 [540, 90, '消極的'], [328, 135, 'ＯＰＥＮ'], [400, 240, null], [58, 378, null]];
  for (const [x, y, next] of setup) {
    await click(page, x, y);
    if (next) await untilBoard(page, next, next);
    else await new Promise((resolve) => setTimeout(resolve, 300));
  }
}

// Waits until `test` holds of the page's lines beside the board; false after ten seconds.
async function untilLines(page, test) {
  for (const until = Date.now() + 10000; Date.now() < until;) {
    if (test(await logLines(page))) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

const work = {server: null, browser: null};
try {
  const port = await freePort();
  const started = await startProgramServer(nativeBinary, webDir, port);
  work.server = started.server;
  if (started.address !== `http://127.0.0.1:${port}/`) fail(`the server serves at ${started.address}`);
  work.browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage'],
  });
  const host = await openPage(work.browser, started.address);
  await untilBoard(host.page, 'プレイヤーは何人ですか ?', 'the title');
  // The address became the host's own link.
  const hostHash = await host.page.evaluate(() => window.location.hash);
  if (!/^#room=[0-9a-f]{16}&seat=1&token=[0-9a-f]{32}$/.test(hostHash)) {
    fail(`the host's address is not its own link: ${hostHash}`);
  }
  // The server's own page offers a room whose computer seats search, beside the board, until
  // the first click.
  const offer = await host.page.$eval('#start-choice a', (a) => a.getAttribute('href'))
      .catch(() => null);
  if (offer !== '?computers=searching') fail(`the server's page offers ${offer}`);
  await answerSetup(host.page);
  if (await host.page.$('#start-choice')) fail('the offer stays after the setup was answered');
  // The invitation of seat 4, beside the host's board.
  let invitation = null;
  while (!invitation && Date.now() < deadlineMs) {
    const line = (await logLines(host.page)).find((l) => l.startsWith('Seat 4: '));
    if (line) invitation = line.slice('Seat 4: '.length);
    else await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!invitation) throw new Error(`no invitation beside the host's board:\n${(await logLines(host.page)).join('\n')}`);
  if (!invitation.startsWith(started.address + '#room=')) fail(`the invitation is ${invitation}`);
  const hostLines = await logLines(host.page);
  if (!hostLines.some((l) => /Seats:.* 4 awaited/.test(l))) {
    fail(`the host's page does not show seat 4 awaited:\n${hostLines.join('\n')}`);
  }
  await host.page.screenshot({path: path.join(shotDir, 'remote-host-awaiting.png')});
  const sizes = [[{width: 1366, height: 768}, 'waiting-room-1366.png'],
                 [{width: 1920, height: 1080}, 'waiting-room-1920.png'],
                 [phone, 'waiting-room-phone.png']];
  for (const [viewport, name] of sizes) {
    await checkWaitingRoom(host.page, invitation, viewport, name);
  }
  await host.page.setViewport({width: 1400, height: 900});
  await untilBoard(host.page, 'Send each seat its link', 'the waiting room back at 1400×900');
  const pasted = await copiedLink(host.page);
  if (pasted !== invitation) {
    fail(`the Copy button put ${pasted} on the clipboard, not ${invitation}`);
  }

  // The second seat on a phone-sized page, opened at the pasted link, with taps.
  const guest = await openPage(work.browser, pasted, phone);
  await untilBoard(guest.page, (text) => text.trim() !== '', 'a board');
  const guestWidth = await guest.page.$eval('#canvas', (c) => c.getBoundingClientRect().width);
  if (Math.abs(guestWidth - 390) > 1) fail(`the phone's board is ${guestWidth} CSS pixels wide, not the screen's 390`);

  // Both play until each has thrown away a few cards; the guest taps. Each page answers when
  // the board's PLAYER box names its seat; a click the server does not take (another seat's
  // decision) changes nothing, and the page goes on.
  const played = {host: 0, guest: 0};
  const seats = {host: {...host, seat: 1}, guest: {...guest, seat: 4}};
  let tapped = false;
  while ((played.host < turnsEach || played.guest < turnsEach) && Date.now() < deadlineMs) {
    let acted = false;
    for (const name of ['host', 'guest']) {
      const {page, seat} = seats[name];
      const text = await boardText(page);
      const current = Number((text.split('\n')[4] ?? '').slice(66).trim());
      if (current && current !== seat) continue;
      if (name === 'guest' && !tapped && text.includes('どの札を使う ?')) {
        await tap(page, 578, 415);
        tapped = (await changes(page, text)) && (await boardText(page)).includes('どの札捨てる ?');
        acted = true;
        continue;
      }
      const step = await playStep(page, text);
      if (!step) continue;
      acted = true;
      if (await changes(page, text) && step === 'discard') ++played[name];
    }
    if (!acted) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!tapped) fail('no tap on the phone-sized page was taken as a click');
  if (played.host < turnsEach || played.guest < turnsEach) {
    fail(`the seats played ${played.host} and ${played.guest} turns:\n${await boardText(host.page)}`);
  }
  // Each page shows its own seat's hand face up and the other person's face down (the cards'
  // numbers in their places), and but for the hands the boards are the same: the fleets,
  // their points, the status column.
  const handRow = (text, seat) => text.split('\n').find((l) => l.startsWith(`${seat} `)) ?? '';
  const faceDown = (row) => /^\d  1 +2 +3/.test(row);
  const withoutHands = (text) => {
    const rows = text.split('\n');
    return rows.filter((row, i) => !/^\d /.test(row) && !/^\d /.test(rows[i - 1] ?? ''))
        .join('\n');
  };
  // Both pages caught up with the server: the same board but for the hands.
  let [hostText, guestText] = ['', '-'];
  for (const until = Date.now() + 10000; Date.now() < until;) {
    [hostText, guestText] = [await boardText(host.page), await boardText(guest.page)];
    if (withoutHands(hostText) === withoutHands(guestText)) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (withoutHands(hostText) !== withoutHands(guestText)) {
    fail(`the two boards differ beyond the hands:\n${hostText}\n---\n${guestText}`);
  }
  const hands = [[hostText, 1, false], [hostText, 4, true], [guestText, 4, false],
                 [guestText, 1, true]];
  for (const [text, seat, down] of hands) {
    if (faceDown(handRow(text, seat)) !== down) {
      fail(`seat ${seat}'s hand is not face ${down ? 'down' : 'up'} on the page of seat ` +
           `${text === hostText ? 1 : 4}:\n${text}`);
    }
  }
  if (work.server.exitCode !== null || work.server.signalCode !== null) {
    fail(`the server ended during the game (${work.server.exitCode ?? work.server.signalCode})`);
  }
  await host.page.screenshot({path: path.join(shotDir, 'remote-host.png')});
  await guest.page.screenshot({path: path.join(shotDir, 'remote-guest.png')});

  // A reload keeps the host's seat: the same board comes back.
  await host.page.reload();
  await untilBoard(host.page, (text) => text.includes('1 ') && text.trim() !== '', 'the board after a reload');
  if ((await host.page.evaluate(() => window.location.hash)) !== hostHash) {
    fail('the host\'s address changed across a reload');
  }
  // A room made from ?computers=searching has its computer seats searching: the log names them.
  const strong = await openPage(work.browser, started.address + '?computers=searching');
  await untilBoard(strong.page, 'プレイヤーは何人ですか ?', 'the title of a searching room');
  await answerSetup(strong.page);
  if (!(await untilLines(strong.page, (lines) => lines.includes('強いコンピューター 2 3')))) {
    fail(`the searching room names no searching seats:\n${(await logLines(strong.page)).join('\n')}`);
  }
  // A name for the computers that the page does not know makes no room, and says why.
  const unknown = await openPage(work.browser, started.address + '?computers=strong');
  const refusal = "zarubatosu: ?computers= needs rules (the rules' computer) or searching";
  let said = '';
  for (const until = Date.now() + 10000; Date.now() < until && !said.startsWith(refusal);) {
    said = await unknown.page.$eval('#status', (p) => p.textContent);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!said.startsWith(refusal)) fail(`the page at ?computers=strong says: ${said}`);
  // A seat's link with a wrong token, on a phone: the server's refusal stands below the log.
  const wrong = invitation.replace(/token=[0-9a-f]+/, `token=${'0'.repeat(32)}`);
  const refused = await openPage(work.browser, wrong, phone);
  for (const until = Date.now() + 10000; Date.now() < until;) {
    if (await refused.page.$eval('#status', (p) => p.textContent !== '')) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await refused.page.screenshot({path: path.join(shotDir, 'refused-phone.png')});
  if (await statusOverLog(refused.page)) {
    const line = await refused.page.$eval('#status', (p) => p.textContent);
    fail(`on a phone the refusal and the log overlap: ${line}`);
  }
  for (const [name, {errors}] of Object.entries({host, guest, strong})) {
    if (errors.length > 0) fail(`the ${name}'s page reported errors:\n${errors.join('\n')}`);
  }
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  if (work.browser) await work.browser.close();
  if (work.server) work.server.kill('SIGTERM');
}
if (!process.exitCode) console.log(`remote page test passed; screenshots in ${shotDir}`);
