// What a test or a tool that plays the browser build by touch shares: a static server for the
// build on the loopback address, fingers through the DevTools protocol, and where the game shows a
// thing. puppeteer-core is re-exported so that a script outside this folder finds it here.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

export { default as puppeteer } from 'puppeteer-core';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- a static server for the build, on the loopback address only ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
export function serveBuild(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---- touch, through the DevTools protocol: every call lists the fingers down afterwards ----
export class Fingers {
  constructor(client, page) { this.client = client; this.page = page; this.down = new Map(); }
  points() { return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id })); }
  async press(id, p) {
    this.down.set(id, p);
    await this.client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async lift(id) {
    this.down.delete(id);
    if (this.down.size) await this.client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
    else await this.client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async tap(id, p) {
    await this.press(id, p);
    await sleep(60);
    await this.lift(id);
  }
}

// Where the game shows a thing, in the page's CSS pixels (see gridrun_locate), or null.
export async function locate(page, what) {
  return page.evaluate((w) => {
    const answer = Module.ccall('gridrun_locate', 'string', ['string'], [w]);
    if (!answer) return null;
    const [x, y] = JSON.parse(answer);
    const c = Module.canvas, box = c.getBoundingClientRect();
    return { x: box.left + x * box.width / c.width, y: box.top + y * box.height / c.height };
  }, what);
}
export async function waitFor(page, what, ms = 8000) {
  const until = Date.now() + ms;
  for (;;) {
    const p = await locate(page, what);
    if (p || Date.now() > until) return p;
    await sleep(50);
  }
}
export async function savedPrefs(page) {
  return page.evaluate(() => {
    try { return JSON.parse(Module.FS.readFile('/save/prefs.json', { encoding: 'utf8' })); } catch (e) { return null; }
  });
}
export async function waitForFirstFrame(page, ms = 30000) {
  await page.waitForFunction(() => window.gridrunFirstFrameMs !== undefined, { timeout: ms });
}

