// Browser services the C++ side calls: requests through fetch, and the data folder's
// flush to IndexedDB after every save.
mergeInto(LibraryManager.library, {
  $slateFetches: {},

  // kinds: 0 answered, 1 invalid request, 2 network, 3 timeout, 4 other, 5 redirect refused,
  // 6 unusable answer (as in http_client_fetch.cpp). redirects: 1 none, 0 within the origin only.
  // A browser follows redirects itself (up to its own limit of 20, not our 5) and shows a refused
  // one without its address; one that left the origin is refused once it has been followed.
  slate_fetch_start__deps: ['$slateFetches', 'malloc', 'free'],
  slate_fetch_start: function(id, methodPtr, urlPtr, headersPtr, bodyPtr, bodyLength, timeoutMs, maxBytes, redirects) {
    var method = UTF8ToString(methodPtr), url = UTF8ToString(urlPtr);
    var headers = JSON.parse(UTF8ToString(headersPtr));
    var body = method === 'POST' ? HEAPU8.slice(bodyPtr, bodyPtr + bodyLength) : undefined;
    var started = Date.now();
    var controller = new AbortController();
    var state = {controller: controller, timedOut: false, aborted: false};
    slateFetches[id] = state;
    var finish = function(status, kind, bytes, error) {
      if (state.aborted) return;
      delete slateFetches[id];
      clearTimeout(state.timer);
      var n = bytes ? bytes.length : 0;
      var p = n ? _malloc(n) : 0;
      if (n) HEAPU8.set(bytes, p);
      var e = allocateUTF8(error || '');
      try {
        _slate_fetch_done(id, status, kind, p, n, e);
      } finally {
        if (p) _free(p);
        _free(e);
      }
      if (Module.slateWake) Module.slateWake();
    };
    var parsed;
    try {
      parsed = new URL(url);
    } catch (e) {
      return setTimeout(function() { finish(0, 1, null, 'Invalid address'); }, 0);
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:')
      return setTimeout(function() { finish(0, 1, null, 'Invalid address'); }, 0);
    var init = {method: method, headers: new Headers(), body: body, signal: controller.signal,
                redirect: redirects === 1 ? 'manual' : 'follow', credentials: 'omit', cache: 'no-store'};
    try {
      headers.forEach(function(h) { init.headers.append(h[0], h[1]); });
    } catch (e) {
      return setTimeout(function() { finish(0, 1, null, 'Invalid request header'); }, 0);
    }
    state.timer = setTimeout(function() { state.timedOut = true; controller.abort(); }, timeoutMs);
    var answered = false;
    var failed = function(err) {
      var elapsed = (Date.now() - started) + ' ms';
      if (state.timedOut)
        finish(0, 3, null, (answered ? 'Request timed out after ' : 'Connection timed out after ') + elapsed);
      else if (answered) finish(0, 2, null, 'Connection lost before the answer arrived');
      // A browser does not say whether the name was unknown, the port closed or the server
      // refused the page's origin; only whether it believes it is offline.
      else if (typeof navigator !== 'undefined' && navigator.onLine === false)
        finish(0, 2, null, 'Server not found (is the device online?)');
      else finish(0, 2, null, 'Cannot connect to the server');
    };
    fetch(url, init).then(function(response) {
      answered = true;
      if (response.type === 'opaqueredirect')
        return finish(0, 5, null, 'The server redirected the request; not followed');
      if (response.redirected && new URL(response.url).origin !== parsed.origin) {
        controller.abort();
        return finish(0, 5, null, 'The server redirected the request to another address (' +
                      new URL(response.url).hostname + '); not followed');
      }
      var declared = Number(response.headers.get('Content-Length'));
      if (declared > maxBytes) { controller.abort(); return finish(response.status, 6, null, 'The answer is too large'); }
      if (!response.body) return response.arrayBuffer().then(function(b) { finish(response.status, 0, new Uint8Array(b)); });
      var reader = response.body.getReader(), parts = [], total = 0;
      var pump = function() {
        return reader.read().then(function(chunk) {
          if (chunk.done) {
            var all = new Uint8Array(total), at = 0;
            parts.forEach(function(p) { all.set(p, at); at += p.length; });
            return finish(response.status, 0, all);
          }
          total += chunk.value.length;
          if (total > maxBytes) { controller.abort(); return finish(response.status, 6, null, 'The answer is too large'); }
          parts.push(chunk.value);
          return pump();
        });
      };
      return pump();
    }).catch(failed);
  },

  slate_fetch_abort__deps: ['$slateFetches'],
  slate_fetch_abort: function(id) {
    var state = slateFetches[id];
    if (!state) return;
    state.aborted = true;
    clearTimeout(state.timer);
    delete slateFetches[id];
    state.controller.abort();
  },

  slate_url_host: function(urlPtr, out, size) {
    try {
      var host = new URL(UTF8ToString(urlPtr)).hostname;
      if (!host) return 0;
      stringToUTF8(host, out, size);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // A phone shows its keyboard only for a focused text box, never for a canvas: while the app
  // wants text, the page's hidden box has the focus and what is typed there goes to the app.
  // (A desktop keyboard's keys still reach SDL as key events, which keep the box empty.)
  slate_text_entry__deps: ['malloc', 'free'],
  slate_text_entry: function(on) {
    var box = document.getElementById('text-entry');
    if (!box) return;
    if (!box.slateWired) {
      box.slateWired = true;
      // Phone keyboards compose a word in the box and rewrite it as it grows or is corrected,
      // so the field gets the difference from what it already has: characters taken back,
      // then the new end. Between words the box is emptied again.
      var composing = false, mirror = '';
      var send = function(text, backspaces) {
        var p = text ? allocateUTF8(text) : 0;
        try { Module['_slate_text_typed'](p, backspaces); } finally { if (p) _free(p); }
      };
      var follow = function() {
        var now = box.value, same = 0;
        while (same < mirror.length && same < now.length && mirror[same] === now[same]) same++;
        // Whole characters: never half of a surrogate pair.
        if (same > 0 && same < mirror.length && /[\uD800-\uDBFF]/.test(mirror[same - 1])) same--;
        var back = Array.from(mirror.substring(same)).length, added = now.substring(same);
        if (back || added) send(added, back);
        mirror = now;
        if (!composing) { box.value = ''; mirror = ''; }
      };
      box.addEventListener('compositionstart', function() { composing = true; });
      box.addEventListener('compositionend', function() { composing = false; follow(); });
      // Editing keys join the box's text in their order (the program would otherwise see a key
      // before text typed just ahead of it). A backspace inside a word being composed is the
      // keyboard's to handle: the word's new form follows.
      var keys = {Backspace: 0, ArrowLeft: 1, ArrowRight: 2, Home: 3, End: 4, Delete: 5, Enter: 6};
      var keyUsed = function(e) {
        if (!(e.key in keys)) return false;
        e.stopPropagation();
        if (composing || (e.key === 'Backspace' && box.value)) return false;
        e.preventDefault();
        return true;
      };
      box.addEventListener('keydown', function(e) { if (keyUsed(e)) Module['_slate_text_key'](keys[e.key]); });
      box.addEventListener('keyup', keyUsed);
      box.addEventListener('beforeinput', function(e) {
        // An empty box has nothing to take back: the field's own text is what goes.
        if (e.inputType === 'deleteContentBackward' && !box.value && !composing) { send('', 1); e.preventDefault(); }
      });
      box.addEventListener('input', function(e) {
        if (e.isComposing) composing = true;
        follow();
      });
      box.slateReset = function() { composing = false; mirror = ''; box.value = ''; };
    }
    if (on) { box.slateReset(); box.focus({preventScroll: true}); }
    else { box.blur(); Module.canvas.focus({preventScroll: true}); }
  },

  slate_open_url: function(urlPtr) {
    var url = UTF8ToString(urlPtr);
    if (!/^https?:/i.test(url)) { console.log('Not opening an address that is not http(s): ' + url); return; }
    window.open(url, '_blank', 'noopener');
  },

  // Anything a person does may change the screen: it wakes a loop that stopped asking for frames.
  // (SDL's sound calls autoResumeAudioContext, which starts the sound on the first touch, and
  // dynCall; nothing else asks for them, so they come in with this.)
  slate_listen_for_wake__deps: ['$autoResumeAudioContext', '$dynCall'],
  slate_listen_for_wake: function() {
    Module.slateWake = function() { Module['_slate_wake'](); };
    var opts = {passive: true, capture: true};
    ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'mousedown', 'mousemove',
     'mouseup', 'wheel'].forEach(function(type) { Module.canvas.addEventListener(type, Module.slateWake, opts); });
    ['keydown', 'keyup', 'resize', 'focus', 'orientationchange'].forEach(function(type) {
      window.addEventListener(type, Module.slateWake, opts);
    });
    document.addEventListener('visibilitychange', Module.slateWake, opts);
  },

  // Whether a scene's content packages are in the page (pre.js); when not, they are fetched
  // and the program is woken once they are.
  slate_scene_ready: function(scenePtr) {
    return Module.slateSceneReady && !Module.slateSceneReady(UTF8ToString(scenePtr)) ? 0 : 1;
  },

  // What is kept offline (pre.js), as JSON in memory the caller frees.
  slate_offline_state__deps: ['malloc'],
  slate_offline_state: function() {
    return allocateUTF8(JSON.stringify(Module.slateOfflineState ? Module.slateOfflineState() : {}));
  },
  slate_offline_keep_everything: function(on) {
    if (Module.slateKeepEverything) Module.slateKeepEverything(on);
  },

  // Several files in one download: a ZIP archive that stores them as they are (CSV is small
  // and a phone's own tools open such an archive).
  $slateZip: function(entries) {
    var table = [];
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    var crc = function(b) {
      var c = ~0;
      for (var i = 0; i < b.length; i++) c = table[(c ^ b[i]) & 0xff] ^ (c >>> 8);
      return ~c >>> 0;
    };
    var now = new Date();
    var day = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
    var parts = [], central = [], offset = 0, centralSize = 0;
    entries.forEach(function(e) {
      var name = new TextEncoder().encode(e.name), sum = crc(e.bytes), size = e.bytes.length;
      var local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true);
      local.setUint16(6, 0x0800, true); // names in UTF-8
      local.setUint16(12, day, true);
      local.setUint32(14, sum, true);
      local.setUint32(18, size, true);
      local.setUint32(22, size, true);
      local.setUint16(26, name.length, true);
      parts.push(local.buffer, name, e.bytes);
      var entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 20, true);
      entry.setUint16(8, 0x0800, true);
      entry.setUint16(14, day, true);
      entry.setUint32(16, sum, true);
      entry.setUint32(20, size, true);
      entry.setUint32(24, size, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      central.push(entry.buffer, name);
      offset += 30 + name.length + size;
      centralSize += 46 + name.length;
    });
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [end.buffer]), {type: 'application/zip'});
  },

  // The files of a ZIP archive ({name, bytes}), stored or deflated (a phone's own tools may
  // pack it again); folders inside it are left out of the names.
  $slateUnzip: function(bytes) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength), end = -1;
    for (var i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); i--) {
      if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) return Promise.reject(new Error('not a ZIP archive'));
    var count = view.getUint16(end + 10, true), at = view.getUint32(end + 16, true), out = [];
    for (var n = 0; n < count; n++) {
      if (view.getUint32(at, true) !== 0x02014b50) return Promise.reject(new Error('a broken ZIP archive'));
      var method = view.getUint16(at + 10, true), size = view.getUint32(at + 20, true);
      var nameLength = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true);
      var comment = view.getUint16(at + 32, true), local = view.getUint32(at + 42, true);
      var name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      var start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      var packed = bytes.subarray(start, start + size);
      name = name.substring(name.lastIndexOf('/') + 1);
      if (name && method === 0) out.push(Promise.resolve({name: name, bytes: packed}));
      else if (name && method === 8 && typeof DecompressionStream !== 'undefined') {
        out.push(new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')))
          .arrayBuffer().then(function(name) { return function(b) { return {name: name, bytes: new Uint8Array(b)}; }; }(name)));
      }
      at += 46 + nameLength + extra + comment;
    }
    return Promise.all(out);
  },

  // Files to import, chosen with the browser's file chooser: CSV files or a ZIP of them go,
  // alone, into `folder` (what an earlier import left there goes first); then
  // _slate_files_picked(id, how many).
  slate_pick_files__deps: ['$slateUnzip', '$FS'],
  slate_pick_files: function(folderPtr, id) {
    var folder = UTF8ToString(folderPtr), input = document.createElement('input'), finished = false;
    input.type = 'file';
    input.multiple = true;
    input.accept = '.csv,.zip,text/csv,application/zip';
    input.style.display = 'none';
    var finish = function(count) {
      if (finished) return;
      finished = true;
      input.remove();
      Module['_slate_files_picked'](id, count);
      if (Module.slateWake) Module.slateWake();
    };
    input.addEventListener('cancel', function() { finish(0); });
    input.addEventListener('change', function() {
      Promise.all(Array.from(input.files || []).map(function(f) {
        return f.arrayBuffer().then(function(b) {
          var bytes = new Uint8Array(b);
          return /\.zip$/i.test(f.name) ? slateUnzip(bytes) : [{name: f.name, bytes: bytes}];
        });
      })).then(function(lists) {
        var csv = [].concat.apply([], lists).filter(function(e) { return /^[^/\\]+\.csv$/i.test(e.name); });
        FS.mkdirTree(folder);
        FS.readdir(folder).forEach(function(n) {
          if (n !== '.' && n !== '..' && FS.isFile(FS.stat(folder + '/' + n).mode)) FS.unlink(folder + '/' + n);
        });
        csv.forEach(function(e) { FS.writeFile(folder + '/' + e.name, e.bytes); });
        finish(csv.length);
      }).catch(function(e) {
        console.log('The chosen files could not be read: ' + e.message);
        finish(0);
      });
    });
    document.body.appendChild(input);
    input.click();
  },

  // A file the app wrote, handed to the parent as a download (engine/platform/file_offer.h):
  // {"files": [paths], "name", "type"}; several files go as one ZIP.
  slate_offer_download__deps: ['$slateZip', '$FS'],
  slate_offer_download: function(descriptionPtr) {
    try {
      var d = JSON.parse(UTF8ToString(descriptionPtr));
      var blob = d.files.length === 1 ? new Blob([FS.readFile(d.files[0])], {type: d.type})
        : slateZip(d.files.map(function(f) { return {name: f.substring(f.lastIndexOf('/') + 1), bytes: FS.readFile(f)}; }));
      var url = URL.createObjectURL(blob), link = document.createElement('a');
      link.href = url;
      link.download = d.name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The browser has read it by then; the page keeps no copy.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      console.log('The file could not be offered as a download: ' + e);
      return 0;
    }
  },

  // Every save in the app ends in fsync (preferences, outbox, session, SQLite's commit):
  // that is the moment the data folder goes to IndexedDB, so a closed tab loses nothing.
  fd_sync__deps: ['$FS', '$SYSCALLS'],
  fd_sync: function(fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return {{{ cDefine('EBADF') }}};
    }
    if (Module.slateFlushData) Module.slateFlushData();
    return 0;
  },
  __syscall_fdatasync__deps: ['fd_sync'],
  __syscall_fdatasync: function(fd) { return _fd_sync(fd); },
});
