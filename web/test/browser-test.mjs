// Plays the browser build in Chromium by touch, against a server of its own on 127.0.0.1:
//   node browser-test.mjs BUILD_DIR [--figures FILE]
// The page must load without a console error; taps go through the menus into Desert1; the level's
// solution is played with touch (taps for the build, one finger steering while another taps) to
// the finish with three coins; a reload still has the coins and the record; with the server
// stopped the page still loads, from the service worker. Then the faults a player's browser can
// have, each in a profile of its own: no IndexedDB (private mode), a full one, a data file missing
// from the preload, a reload in the middle of a save, and two tabs of the site at once; each time
// the game must start, say in the console what it could not do, and keep what it had.
// Ends with "N passed, N failed".
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Fingers, locate, puppeteer, savedPrefs, serveBuild, sleep, waitFor, waitForFirstFrame } from './page.mjs';

const root = resolve(process.argv[2] || 'build/web');
const figuresArg = process.argv.indexOf('--figures');
const figuresFile = figuresArg > 0 ? process.argv[figuresArg + 1] : null;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const solution = JSON.parse(readFileSync(new URL('../../data/solutions/Desert1.json', import.meta.url)));
const figures = {};

// ---- checks ----
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// Taps "call" steps' buttons and "press" steps' level points when their time comes; "axis" holds
// the right steering button with a finger of its own, and a second finger taps the screen while it
// steers. Returns when the last step's time has passed.
async function playSolution(page, fingers) {
  const start = Date.now();
  let tapsWhileSteering = 0;
  for (const step of solution.steps) {
    if (step.expect) continue;
    if (step.call === 'LevelManagment.NextLevel') break;  // the rest of the replay is for the next level
    const wait = start + step.at * 1000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (step.call) {
      const at = await waitFor(page, 'call:' + step.call, 3000);
      if (!at) return check(`the button for ${step.call} is on screen`, false);
      await fingers.tap(1, at);
    } else if (step.press) {
      const at = await locate(page, `world:${step.press[0]},${step.press[1]}`);
      await fingers.tap(1, at);
    } else if (step.axis !== undefined) {
      const button = await locate(page, step.axis > 0 ? 'object:RightButton' : 'object:LeftButton');
      if (!button) return check('the steering button is on screen', false);
      await fingers.press(2, button);
      // A second finger taps the sky while the first one steers: the steering must hold.
      await sleep(700);
      await fingers.tap(3, { x: button.x - 300, y: 40 });
      tapsWhileSteering++;
    }
  }
  return tapsWhileSteering > 0;
}

// ---- faults: each case opens pages in a fresh profile, with the fault put in before any script ----
// What the page said in the console, and whether an uncaught error came out of it.
async function openPage(context, url, { init, arg, hash = '' } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 576, hasTouch: true, isMobile: true, isLandscape: true });
  const log = { lines: [], uncaught: [] };
  page.on('console', (m) => log.lines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.uncaught.push(String(e)));
  if (init) await page.evaluateOnNewDocument(init, arg);
  await page.goto(url + hash, { waitUntil: 'load' });
  await waitForFirstFrame(page);
  const client = await page.createCDPSession();
  return { page, log, fingers: new Fingers(client, page), said: (re) => log.lines.some((l) => re.test(l)) };
}
// A file of the store as IndexedDB holds it (its text, or null when there is none), read past the game.
async function storedFile(page, path) {
  return page.evaluate((path) => new Promise((ok) => {
    const open = indexedDB.open('/save');
    open.onerror = () => ok(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return ok(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
      get.onsuccess = () => {
        ok(get.result ? new TextDecoder().decode(get.result.contents) : null);
        db.close();
      };
      get.onerror = () => ok(null);
    };
  }), path);
}
async function storedPrefs(page) {
  const text = await storedFile(page, '/save/prefs.json');
  try { return text && JSON.parse(text); } catch (e) { return 'unreadable: ' + e; }
}
async function until(what, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await what();
    if (v || Date.now() > end) return v;
    await sleep(100);
  }
}
// The main menu's first visit marks the store; going on to the level list saves it.
async function toLevels(open) {
  const levels = await waitFor(open.page, 'call:MainMenuManagment.ToLevels');
  if (!levels) return false;
  await open.fingers.tap(1, levels);
  return !!(await waitFor(open.page, 'object:Level1'));
}
const firstEnter = (prefs) => prefs && prefs.ints && prefs.ints.FirstEnter === 1;

async function faults(browser, url) {
  const inProfile = async (name, body) => {
    const context = await browser.createBrowserContext();
    try {
      await body(context);
    } catch (e) {
      check(`${name}: the case ran through`, false, String(e && e.stack || e));
    } finally {
      await context.close();
    }
  };

  // No IndexedDB, as in a private window: opening it throws at once, or fails a moment later (here
  // because the site's database is of a later version than the game knows).
  await inProfile('no IndexedDB', async (context) => {
    for (const how of ['throw', 'fail']) {
      if (how === 'fail') {
        const blank = await context.newPage();
        await blank.goto(url + 'manifest.webmanifest');
        await blank.evaluate(() => new Promise((ok) => {
          const r = indexedDB.open('/save', 1000);
          r.onsuccess = () => { r.result.close(); ok(); };
          r.onerror = ok;
        }));
        await blank.close();
      }
      const open = await openPage(context, url, {
        hash: '#' + how,
        init: () => {
          const real = IDBFactory.prototype.open;
          IDBFactory.prototype.open = function (...args) {
            if (location.hash === '#throw') throw new DOMException('private mode', 'InvalidStateError');
            return real.apply(this, args);
          };
        },
      });
      const played = await toLevels(open);
      const inMemory = firstEnter(await savedPrefs(open.page));
      check(`no IndexedDB (${how}): the game starts and plays, saying it cannot save`,
        played && inMemory && open.said(/^error: gridrun: .*IndexedDB/) && open.log.uncaught.length === 0,
        open.log.lines.filter((l) => /gridrun/.test(l)).concat(open.log.uncaught).join(' | '));
      await open.page.close();
    }
  });

  // A full IndexedDB: a write refused with a quota error, then a transaction that aborts at commit
  // (as a full quota makes it once the requests went through). The progress stays in the game and
  // reaches IndexedDB with the next save that fits.
  await inProfile('full IndexedDB', async (context) => {
    const open = await openPage(context, url, {
      init: () => {
        const real = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.gridrunTestFull === 'refuse') throw new DOMException('the quota is used up', 'QuotaExceededError');
          const req = real.apply(this, args);
          if (window.gridrunTestFull === 'abort') {
            const tx = this.transaction;
            req.addEventListener('success', () => tx.abort());
          }
          return req;
        };
      },
    });
    await open.page.evaluate(() => { window.gridrunTestFull = 'refuse'; });
    const played = await toLevels(open);
    const refused = await until(async () => open.said(/^error: gridrun: cannot save the progress.*QuotaExceededError/));
    await open.page.evaluate(() => {
      window.gridrunTestFull = 'abort';
      Module.FS.writeFile('/save/more.txt', 'more');
      Module.gridrunPersist();
    });
    const aborted = await until(async () => open.said(/^error: gridrun: cannot save the progress.*aborted/));
    const lost = await storedPrefs(open.page);
    await open.page.evaluate(() => { window.gridrunTestFull = null; Module.gridrunPersist(); });
    const later = await until(async () => firstEnter(await storedPrefs(open.page)) && (await storedFile(open.page, '/save/more.txt')) === 'more');
    check('full IndexedDB: the game plays on, says it could not save, and saves it all with the next save',
      played && refused && aborted && !firstEnter(lost) && later && open.log.uncaught.length === 0,
      open.log.lines.filter((l) => /gridrun/.test(l)).concat(open.log.uncaught).join(' | '));
  });

  // A data file missing from the preload: the level it belongs to cannot open, and the game stays
  // where it was, naming the file.
  await inProfile('missing data file', async (context) => {
    const open = await openPage(context, url, {
      init: () => {
        window.Module = { onRuntimeInitialized: () => Module.FS.unlink('/data/scenes/Desert1.json') };
      },
    });
    const played = await toLevels(open);
    await sleep(300);
    await open.fingers.tap(1, await waitFor(open.page, 'object:Level1'));
    const said = await until(async () => open.said(/Desert1\.json: cannot be read/), 4000);
    await sleep(500);
    const stayed = !!(await locate(open.page, 'object:Level1'));
    check('a data file missing from the preload: the game starts, names the file and stays in the level list',
      played && said && stayed && open.log.uncaught.length === 0,
      open.log.lines.filter((l) => /gridrun|Desert1/.test(l)).concat(open.log.uncaught).join(' | '));
  });

  // A reload while a save's IndexedDB transaction is open: after it the store holds the old
  // progress or the new, whole, and the game reads it.
  await inProfile('reload mid-save', async (context) => {
    const init = () => {
      const real = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const req = real.apply(this, args);
        if (sessionStorage.getItem('reloadOnPut')) {
          sessionStorage.removeItem('reloadOnPut');
          location.reload();
        }
        return req;
      };
    };
    let open = await openPage(context, url, { init });
    await toLevels(open);
    const before = await until(async () => { const p = await storedPrefs(open.page); return firstEnter(p) && p; });
    await open.page.evaluate((prefs) => {
      sessionStorage.setItem('reloadOnPut', '1');
      prefs.ints.Coins = 7;
      Module.FS.writeFile('/save/prefs.json', JSON.stringify(prefs));
      Module.gridrunPersist();
    }, before);
    await open.page.waitForNavigation({ waitUntil: 'load' }).catch(() => {});
    await waitForFirstFrame(open.page);
    const after = (await savedPrefs(open.page)) || {};
    const ints = after.ints || {};
    check('a reload in the middle of a save: the game starts with the old progress or the new, whole',
      ints.FirstEnter === 1 && (ints.Coins === undefined || ints.Coins === 7) && !open.said(/^error:/),
      JSON.stringify(ints) + ' ' + open.log.lines.filter((l) => /gridrun/.test(l)).join(' | '));
  });

  // Two tabs of the site: the second reads the progress the first saved; only one of them saves,
  // so neither writes over what the other saved.
  await inProfile('two tabs', async (context) => {
    const first = await openPage(context, url);
    await toLevels(first);
    await until(async () => firstEnter(await storedPrefs(first.page)));
    const second = await openPage(context, url);
    const read = firstEnter(await savedPrefs(second.page));
    await first.page.bringToFront();
    await first.page.evaluate(() => { Module.FS.writeFile('/save/first-tab.txt', 'kept'); Module.gridrunPersist(); });
    const firstSaved = await until(() => storedFile(first.page, '/save/first-tab.txt'));
    await second.page.bringToFront();
    await second.page.evaluate(() => { Module.FS.writeFile('/save/second-tab.txt', 'new'); Module.gridrunPersist(); });
    const said = await until(async () => second.said(/another tab/), 5000);
    await sleep(300);
    const kept = await storedFile(first.page, '/save/first-tab.txt');
    check("two tabs: the second reads the same progress and writes nothing over the first one's saves, saying so",
      read && firstSaved && kept && said && !first.said(/^error:/),
      `read ${read}, first saved ${firstSaved}, kept ${kept}; ` + second.log.lines.filter((l) => /gridrun/.test(l)).join(' | '));
  });
}

// A phone's screen has two or three device pixels to a CSS pixel: the frame must fill the canvas,
// its far corner drawn as well as its near one (it once filled only the top-left third).
async function phoneScreen(browser, url) {
  const context = await browser.createBrowserContext();
  const phone = await context.newPage();
  try {
    await phone.setViewport({ width: 780, height: 360, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true });
    await phone.goto(url, { waitUntil: 'load' });
    await waitForFirstFrame(phone);
    await waitFor(phone, 'call:MainMenuManagment.ToLevels');
    await sleep(300);
    const corners = await phone.evaluate(() => {
      const c = Module.canvas, g = c.getContext('2d');
      if (!g) return null;
      const at = (fx, fy) => Array.from(g.getImageData(Math.floor(c.width * fx), Math.floor(c.height * fy), 1, 1).data);
      return { near: at(0.02, 0.02), far: at(0.98, 0.98), size: [c.width, c.height] };
    });
    const drawn = (px) => px && px[3] > 0 && px[0] + px[1] + px[2] > 30;
    check('at three device pixels to one the frame fills the whole canvas', corners && drawn(corners.near) && drawn(corners.far),
      JSON.stringify(corners));
  } finally {
    await context.close();
  }
}

async function main() {
  if (!existsSync(join(root, 'index.html'))) {
    console.error(`browser-test: ${root} holds no build (run scripts/build-web.sh)`);
    process.exit(2);
  }
  const server = await serveBuild(root);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'gridrun-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--no-first-run', '--mute-audio', '--window-size=1280,576'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 576, hasTouch: true, isMobile: true, isLandscape: true });
    const errors = [];
    // The page's own lines are shown as they come, so a failure can be read from the test's log.
    page.on('console', (m) => {
      console.log(`  page ${m.type()}: ${m.text()}`);
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => {
      console.log(`  page error: ${e}`);
      errors.push(String(e));
    });
    const client = await page.createCDPSession();
    const fingers = new Fingers(client, page);

    // 1. The page loads and shows the main menu.
    await page.goto(url, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    figures.firstFrameMs = await page.evaluate(() => window.gridrunFirstFrameMs);
    const levels = await waitFor(page, 'call:MainMenuManagment.ToLevels');
    check('the main menu is on screen', levels, `first frame after ${figures.firstFrameMs.toFixed(0)} ms`);
    const fills = await page.evaluate(() => {
      const c = Module.canvas.getBoundingClientRect();
      return c.width === innerWidth && c.height === innerHeight &&
        document.documentElement.scrollWidth <= innerWidth && document.documentElement.scrollHeight <= innerHeight;
    });
    check('the game fills the page without scrolling', fills);
    check('no quit button in the browser', !(await locate(page, 'call:MainMenuManagment.Quit')));

    // 2. Taps through the menus into Desert1.
    await fingers.tap(1, levels);
    const level1 = await waitFor(page, 'object:Level1');
    if (!check('the desert levels are on screen', level1)) throw new Error('stuck in the menus');
    await sleep(300);
    await fingers.tap(1, level1);
    const tutorial = await waitFor(page, 'call:Tutorial.Next1');
    if (!check('Desert1 opens with its tutorial', tutorial)) throw new Error('Desert1 did not open');
    const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check('sound runs after the first tap', sound === 'running', `audio context ${sound}`);

    // 3. The solution, by touch.
    // Figures, not checks (times depend on the machine): every frame from the first menu frame to
    // the level's build stage, then the play's frames.
    figures.menuFrames = JSON.parse(await page.evaluate(() => Module.ccall('gridrun_frame_stats', 'string', ['number'], [1])));
    console.log(`     figures: frames from the first menu into the level: longest ${figures.menuFrames.longestMs} ms`);
    const played = await playSolution(page, fingers);
    check('the level is played by touch, steering with one finger while another taps', played);
    let prefs = null;
    const until = Date.now() + 12000;
    while (Date.now() < until) {
      prefs = await savedPrefs(page);
      if (prefs && prefs.ints && prefs.ints.Desert1Check === 1) break;
      await sleep(200);
    }
    figures.playFrames = JSON.parse(await page.evaluate(() => Module.ccall('gridrun_frame_stats', 'string', ['number'], [0])));
    const ints = (prefs && prefs.ints) || {};
    check('Desert1 is finished with three coins', ints.Desert1Check === 1 && ints.Desert1 === 3 && ints.Coins === 3,
      JSON.stringify(ints));
    await fingers.lift(2);
    check('no console error while playing', errors.length === 0, errors.join(' | '));

    // 4. A reload reads the progress back from IndexedDB.
    await sleep(500);  // the save's IndexedDB transaction
    const started = Date.now();
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    figures.reloadFirstFrameMs = Date.now() - started;
    const after = ((await savedPrefs(page)) || {}).ints || {};
    check('after a reload the coins and the record are still there', after.Desert1 === 3 && after.Coins === 3,
      JSON.stringify(after));

    // 5. Offline: the server stops, the page still loads from the service worker.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((ok) => server.close(ok));
    server.closeAllConnections && server.closeAllConnections();
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page).catch(() => {});
    const offline = await page.evaluate(() => window.gridrunFirstFrameMs !== undefined);
    check('with the server stopped the page loads from the service worker', offline);
    check('no console error at all', errors.length === 0, errors.join(' | '));
    await page.close();

    // 6. Faults, each in a fresh profile, against a server of their own (the first one is stopped).
    const faultServer = await serveBuild(root);
    try {
      await faults(browser, `http://127.0.0.1:${faultServer.address().port}/`);
      await phoneScreen(browser, `http://127.0.0.1:${faultServer.address().port}/`);
    } finally {
      faultServer.close();
    }
  } catch (e) {
    check('the run went through', false, String(e && e.stack || e));
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    server.close();
  }
  if (figuresFile) writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
