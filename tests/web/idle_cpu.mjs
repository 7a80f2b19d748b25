// Measures what the page costs while the game waits at the title: the renderer's main-thread
// task time (DevTools Performance metrics) and the processor time of every Chromium process,
// over SECONDS seconds.
//
//   node idle_cpu.mjs WEB_BUILD_DIR [SECONDS]
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

const [webDir, secondsArgument] = process.argv.slice(2);
const seconds = Number(secondsArgument ?? 10);
const server = await serve(webDir);

// User and system clock ticks of a process and all its descendants.
function treeTicks(pid) {
  let ticks = 0;
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  ticks += Number(fields[11]) + Number(fields[12]);
  const children = execFileSync('ps', ['-o', 'pid=', '--ppid', `${pid}`], {encoding: 'utf8'})
                       .split('\n').map((s) => s.trim()).filter((s) => s !== '');
  for (const child of children) {
    try {
      ticks += treeTicks(Number(child));
    } catch {
      // the process has ended meanwhile
    }
  }
  return ticks;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage'],
});
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/zarubatosu.html`);
  await page.waitForFunction(() => window.zarubatosuWaiting && window.zarubatosuWaiting() !== '');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) => (await session.send('Performance.getMetrics'))
                                     .metrics.find((m) => m.name === name).value;
  const task0 = await metric('TaskDuration');
  const ticks0 = treeTicks(browser.process().pid);
  const waits0 = await page.evaluate(() => window.zarubatosuWaits());
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const task1 = await metric('TaskDuration');
  const ticks1 = treeTicks(browser.process().pid);
  const waits1 = await page.evaluate(() => window.zarubatosuWaits());
  const hz = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
  console.log(`over ${seconds} s at the title: renderer main thread busy ` +
              `${(100 * (task1 - task0) / seconds).toFixed(2)} %, all Chromium processes ` +
              `${(100 * (ticks1 - ticks0) / hz / seconds).toFixed(2)} % of one core, ` +
              `${waits1 - waits0} sleeps`);
} finally {
  await browser.close();
  server.close();
}
