// Plays one level of the browser build as a phone's browser shows it: Chromium emulating a phone
// held landscape (touch, device pixels), from the main menu to the finish, by touch only.
//   node tools/playthrough/phone.mjs BUILD_DIR OUT_DIR [LEVEL] [--size WxH] [--scale N]
// (after `npm install --prefix web/test`; default Desert1, 780 x 360 CSS pixels at 3 device pixels
// each). The build is served on 127.0.0.1 only. The replay's steps are played at their times from
// the moment the level's first button shows; the steering holds the on-screen button with a finger.
// Screenshots: LEVEL-phone-menu.png, -hint.png, -build.png, -run.png, -complete.png. Prints the
// store's record for the level and exits 0 when it is 3.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Fingers, locate, puppeteer, savedPrefs, serveBuild, sleep, waitFor, waitForFirstFrame } from '../../web/test/page.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : fallback;
};
const [width, height] = option('--size', '780x360').split('x').map(Number);
const scale = Number(option('--scale', '3'));
const [buildDir, outDir, level = 'Desert1'] = args;
if (!buildDir || !outDir) {
  console.error('usage: phone.mjs BUILD_DIR OUT_DIR [LEVEL] [--size WxH] [--scale N]');
  process.exit(2);
}
const solution = JSON.parse(readFileSync(new URL(`../../data/solutions/${level}.json`, import.meta.url)));
const out = resolve(outDir);
mkdirSync(out, { recursive: true });
const shot = (page, what) => page.screenshot({ path: join(out, `${level}-phone-${what}.png`) });

async function play(page, fingers) {
  const first = solution.steps.find((s) => s.call);
  await waitFor(page, 'call:' + first.call, 15000);
  const start = Date.now() - first.at * 1000;
  let steering = null;
  let shotBuild = false;
  for (const step of solution.steps) {
    if (step.expect) continue;
    if (step.call === 'LevelManagment.NextLevel') break;
    if (step.call === 'BuildStageScript.StartLevelButton' && !shotBuild) {
      await shot(page, 'build');
      shotBuild = true;
    }
    const wait = start + step.at * 1000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (step.call) {
      if (step.call.startsWith('Tutorial.') && step === first) await shot(page, 'hint');
      const at = await waitFor(page, 'call:' + step.call, 3000);
      if (!at) throw new Error(`no button for ${step.call} on screen`);
      await fingers.tap(1, at);
    } else if (step.press) {
      await fingers.tap(1, await locate(page, `world:${step.press[0]},${step.press[1]}`));
    } else if (step.axis !== undefined) {
      if (steering) await fingers.lift(2);
      steering = null;
      if (step.axis !== 0) {
        steering = await locate(page, step.axis > 0 ? 'object:RightButton' : 'object:LeftButton');
        await fingers.press(2, steering);
      }
    }
  }
  return steering;
}

async function main() {
  const server = await serveBuild(resolve(buildDir));
  const profile = mkdtempSync(join(tmpdir(), 'gridrun-phone-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--no-first-run', '--mute-audio', `--window-size=${width},${height}`],
  });
  let record = null;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true, isLandscape: true });
    page.on('pageerror', (e) => console.log(`page error: ${e}`));
    const fingers = new Fingers(await page.createCDPSession(), page);
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    if (level.startsWith('City')) throw new Error('only desert levels: the city must be bought first');
    const toLevels = await waitFor(page, 'call:MainMenuManagment.ToLevels');
    await sleep(800);
    await shot(page, 'menu');
    await fingers.tap(1, toLevels);
    const n = level.replace(/^\D+/, '');
    const tile = await waitFor(page, `object:Level${n}`);
    await sleep(800);
    await fingers.tap(1, tile);
    const steering = await play(page, fingers);
    await sleep(1500);
    await shot(page, 'run');
    for (const until = Date.now() + 15000; Date.now() < until;) {
      const prefs = await savedPrefs(page);
      record = prefs && prefs.ints ? prefs.ints[level] : null;
      if (record === 3) break;
      await sleep(200);
    }
    if (steering) await fingers.lift(2);
    await sleep(2500);
    await shot(page, 'complete');
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    server.close();
  }
  console.log(JSON.stringify({ level, viewport: [width, height], deviceScale: scale, record }));
  process.exit(record === 3 ? 0 : 1);
}

main().catch((e) => {
  console.error(String(e && e.stack || e));
  process.exit(1);
});
