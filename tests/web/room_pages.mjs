// What the page tests do with a room's pages in headless Chromium: open a seat's page, read
// its board and the lines beside it, click or tap board pixels, and play a person's part.
export const boardWidth = 640;
export const boardHeight = 432;

export async function openPage(browser, url, viewport = {width: 1400, height: 900}) {
  // Each page in a context of its own, as two players' browsers would be; each may use the
  // clipboard, as a player who allowed it.
  const context = await browser.createBrowserContext();
  const clipboard = ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write'];
  await context.overridePermissions(new URL(url).origin, clipboard);
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  return {page, errors};
}

export const boardText = (page) => page.evaluate(() => window.zarubatosuText ? window.zarubatosuText() : '');
export const logLines = (page) => page.$eval('#log', (log) => Array.from(log.children, (l) => l.textContent));

// Waits until the page's board holds `text` (or `predicate` holds of the board's text).
export async function untilBoard(page, test, what) {
  const check = typeof test === 'string' ? (text) => text.includes(test) : test;
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    if (check(await boardText(page))) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the page never showed ${what}:\n${await boardText(page)}\n--- beside it\n` +
                  (await logLines(page)).join('\n'));
}

// Whether the board changes from `text` within a few seconds.
export async function changes(page, text) {
  const until = Date.now() + 5000;
  while (Date.now() < until) {
    if ((await boardText(page)) !== text) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return false;
}

// The page's point in the middle of board pixel (x, y), wherever the page put the scaled
// canvas.
export async function pagePoint(page, x, y) {
  const rect = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return [rect.left + (x + 0.5) * rect.width / boardWidth,
          rect.top + (y + 0.5) * rect.height / boardHeight];
}

export async function click(page, x, y) {
  await page.mouse.click(...await pagePoint(page, x, y));
}

// A tap on a phone-sized page is a click on the board: the touch goes through the page's
// scaling too.
export async function tap(page, x, y) {
  await page.touchscreen.tap(...await pagePoint(page, x, y));
}

// The first ship frame offered on the board (an outline in graphics colour 14, light grey),
// as a point inside it; nothing when none is.
export async function offeredFrame(page) {
  return page.$eval('#canvas', (c) => {
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const grey = (x, y) => {
      const i = (y * c.width + x) * 4;
      return data[i] === 0xC0 && data[i + 1] === 0xC0 && data[i + 2] === 0xC0;
    };
    for (let y = 0; y + 36 < c.height; ++y) {
      for (let k = 1; k <= 7; ++k) {
        const x = 72 * k - 72;
        if (grey(x + 1, y) && grey(x + 30, y) && grey(x + 60, y) && grey(x + 30, y + 36)) {
          return [x + 32, y + 18];
        }
      }
    }
    return null;
  });
}

// The first player button offered (Part of every "who" question: white outlines in a column
// of four from (530, 260)), as a point inside it; nothing when none is.
export async function offeredPlayer(page) {
  return page.$eval('#canvas', (c) => {
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = (x, y) => Array.from(data.subarray((y * c.width + x) * 4, (y * c.width + x) * 4 + 3));
    for (let q = 1; q <= 8; ++q) {
      const [x, y] = [530 + 50 * Math.floor((q - 1) / 4), 260 + 42 * ((q - 1) % 4)];
      if (rgb(x, y).every((v) => v === 255) && rgb(x + 40, y + 40).every((v) => v === 255) &&
          rgb(x + 5, y + 5).every((v) => v === 0x80)) {
        return [x + 20, y + 20];
      }
    }
    return null;
  });
}

// One step of a person's part: throws a card away at the card choice, picks the first card
// of the throw-away list, the first ship or player offered; what it did, or null.
export async function playStep(page, text) {
  if (text.includes('どの札を使う ?')) {
    await click(page, 578, 415);
    return 'choice';
  }
  if (text.includes('航空攻撃 ?')) {
    await click(page, 585, 357);  // NO: no air attack
    return 'no air attack';
  }
  if (text.includes('どの札捨てる ?')) {
    await click(page, 578, 254);
    return 'discard';
  }
  const frame = await offeredFrame(page);
  if (frame) {
    await click(page, ...frame);
    return 'frame';
  }
  if (text.includes('誰を攻撃')) {
    const player = await offeredPlayer(page);
    if (player) {
      await click(page, ...player);
      return 'player';
    }
  }
  return null;
}
