// The page's half of the engine's browser host (platform/app/BrowserHost.h, platform/net/
// HttpBrowser.cpp, platform/net/Url.cpp), linked into twistrel.js with --js-library. What the
// page itself does (storage, lifecycle, the soft keyboard, the result) is in page.js; these
// functions reach it through Module.twistrelPage.

mergeInto(LibraryManager.library, {
  // ---- HTTP: fetch() with an AbortController per request --------------------------------------
  // (A library's objects are written out as source: no Map survives that, a plain object does.)
  $TwistrelHttp: {
    next: 0,
    live: {},  // request number -> its controller, while the game waits for it
  },

  twistrel_http_start__deps: ['$TwistrelHttp', 'malloc'],
  twistrel_http_start: function (url, method, contentType, body, bodySize, timeoutMs, maxBytes, follow) {
    const id = ++TwistrelHttp.next;
    const address = UTF8ToString(url);
    const controller = new AbortController();
    const state = { controller: controller, timedOut: false, tooLarge: false };
    TwistrelHttp.live[id] = state;
    const init = {
      method: UTF8ToString(method),
      signal: controller.signal,
      redirect: follow ? 'follow' : 'error',
      credentials: 'omit',
      cache: 'no-store',
    };
    if (contentType) init.headers = { 'Content-Type': UTF8ToString(contentType) };
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    const timer = setTimeout(() => {
      state.timedOut = true;
      controller.abort();
    }, timeoutMs);
    const text = (s) => {
      if (!s) return 0;
      const size = lengthBytesUTF8(s) + 1;
      const p = _malloc(size);
      stringToUTF8(s, p, size);
      return p;
    };
    (async () => {
      let outcome = 1, status = 0, type = '', error = '';
      const chunks = [];
      let total = 0;
      try {
        const response = await fetch(address, init);
        status = response.status;
        type = response.headers.get('content-type') || '';
        if (!/^https?:/i.test(response.url || address)) throw new Error('redirected to a scheme other than http or https');
        const declared = Number(response.headers.get('content-length'));
        if (declared > maxBytes) {
          state.tooLarge = true;
          controller.abort();
          throw new Error('too large');
        }
        if (response.body) {
          const reader = response.body.getReader();
          for (;;) {
            const part = await reader.read();
            if (part.done) break;
            total += part.value.length;
            if (total > maxBytes) {
              state.tooLarge = true;
              controller.abort();
              throw new Error('too large');
            }
            chunks.push(part.value);
          }
        }
      } catch (e) {
        outcome = state.tooLarge ? 3 : state.timedOut ? 4 : 2;
        error = String((e && e.message) || e);
        chunks.length = 0;
        total = 0;
      }
      clearTimeout(timer);
      if (!TwistrelHttp.live[id]) return;  // cancelled: nobody waits for it
      delete TwistrelHttp.live[id];
      let bodyPtr = 0;
      if (total > 0) {
        bodyPtr = _malloc(total);
        let at = bodyPtr;
        for (const c of chunks) {
          HEAPU8.set(c, at);
          at += c.length;
        }
      }
      Module['_twistrel_http_arrived'](id, outcome, status, bodyPtr, total, text(type), text(error));
    })();
    return id;
  },

  twistrel_http_cancel__deps: ['$TwistrelHttp'],
  twistrel_http_cancel: function (id) {
    const state = TwistrelHttp.live[id];
    if (!state) return;
    delete TwistrelHttp.live[id];
    state.controller.abort();
  },

  // ---- addresses: the page's URL parser -------------------------------------------------------
  twistrel_url_resolve__deps: ['malloc'],
  twistrel_url_resolve: function (base, ref) {
    let resolved;
    try {
      resolved = new URL(UTF8ToString(ref), UTF8ToString(base)).href;
    } catch (e) {
      return 0;
    }
    const size = lengthBytesUTF8(resolved) + 1;
    const p = _malloc(size);
    stringToUTF8(resolved, p, size);
    return p;
  },

  // ---- the page -------------------------------------------------------------------------------
  // SDL's browser audio (its own JavaScript, not a library of emscripten's) calls these two:
  // its callback through dynCall, and the resume of its audio context on the first touch.
  twistrel_storage_sync__deps: ['$autoResumeAudioContext', '$dynCall'],
  twistrel_storage_sync: function () {
    if (Module.twistrelPage) Module.twistrelPage.syncStorage();
  },

  twistrel_run_ended: function (code) {
    if (Module.twistrelPage) Module.twistrelPage.runEnded(code);
  },

  twistrel_first_frame: function () {
    if (Module.twistrelPage) Module.twistrelPage.firstFrame();
  },

  twistrel_keyboard: function (active, x, y, w, h) {
    if (Module.twistrelPage) Module.twistrelPage.keyboard(!!active, x, y, w, h);
  },
});
