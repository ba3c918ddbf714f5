#pragma once
// In a browser the store's folder is in memory, mirrored into the site's IndexedDB (emscripten's
// IDBFS, mounted and read back by the page before the game starts: web/page.js).

namespace gr::prefs_io {

/// Starts copying the folder's changes into IndexedDB; the copy finishes on its own a moment later
/// in one IndexedDB transaction, so a reload in the middle leaves the old or the new files, never
/// a mix. A failure (private mode, a full disk) is reported in the browser's console by the page;
/// the game keeps its progress in memory and the next save tries again. Does nothing outside a
/// browser, where the folder's own fsync made the change durable.
void persistBrowserStorage();

}  // namespace gr::prefs_io
