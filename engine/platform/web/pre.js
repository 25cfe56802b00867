// Runs inside the module before the program starts: the command line from the page's
// address, the data folder restored from IndexedDB, and the flush that keeps it there.
(function() {
  var params = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = ['--data-dir', '/data'];
  // Options a link may carry: ?scene=Start&seed=1&fixed-dt=0.0166&frames=600&input-script=tap%20540%20960
  // (a screenshot goes into the page's memory, e.g. /tmp/shot.png, for Module.slateReadFile)
  ['scene', 'seed', 'fixed-dt', 'frames', 'screenshot'].forEach(function(name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });
  // The window fills the page (its CSS size; ?size=WxH asks for another) and draws at the
  // screen's own pixel density, held to 3x: more pixels than that cost memory and time and no
  // eye sees them. The program reads the ratio from devicePixelRatio.
  if (typeof window !== 'undefined') {
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
              Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
    if (own && own.get && own.configurable !== false) {
      Object.defineProperty(window, 'devicePixelRatio', {configurable: true, get: function() {
        return Math.min(own.get.call(window) || 1, 3);
      }});
    }
  }
  var size = params.get('size') ||
             Math.max(16, Math.round(window.innerWidth)) + 'x' + Math.max(16, Math.round(window.innerHeight));
  args.push('--size', size);
  Module['arguments'] = args;
  var script = params.get('input-script');

  // A save is a temporary file synced, then renamed over the old one (and SQLite's journal
  // comes and goes within a commit), so the copy starts once the save that asked for it has
  // returned, and a file that is gone by the time the copy reaches it is not copied: the next
  // flush finds what replaced it.
  var flushing = false, again = false, scheduled = false;
  var flushNow = function() {
    scheduled = false;
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function(err) {
      flushing = false;
      if (err) console.error('Saving the data folder to the browser failed: ' + err);
      else {
        Module.slateFlushes = (Module.slateFlushes || 0) + 1;
        keepStorage();
      }
      if (again) { again = false; flushNow(); }
    });
  };
  Module.slateFlushData = function() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(flushNow, 0);
  };
  var temporary = /\.tmp-[A-Za-z0-9]{6}$/;
  var skipVanished = function() {
    if (typeof IDBFS === 'undefined' || IDBFS.slateSkipsVanished) return;
    IDBFS.slateSkipsVanished = true;
    var reconcile = IDBFS.reconcile;
    IDBFS.reconcile = function(src, dst, callback) {
      if (src.type === 'local') {
        var entries = {};
        Object.keys(src.entries).forEach(function(path) {
          if (!temporary.test(path) && FS.analyzePath(path).exists) entries[path] = src.entries[path];
        });
        src = {type: src.type, entries: entries};
      }
      return reconcile(src, dst, callback);
    };
  };

  // The browser may clear a site's storage when space runs short unless it was asked to keep it:
  // asked once the family has made the app theirs (a class chosen or a phone signed in), as
  // browsers grant it to a page in use rather than to a first glance.
  var persistAsked = false;
  var keepStorage = function() {
    if (persistAsked || typeof navigator === 'undefined' || !navigator.storage || !navigator.storage.persist) return;
    var chosen = false;
    try {
      var prefs = JSON.parse(FS.readFile('/data/prefs.json', {encoding: 'utf8'}));
      chosen = typeof prefs.SelectedClass === 'number' && prefs.SelectedClass >= 0;
    } catch (e) {}
    if (!chosen && !FS.analyzePath('/data/phone_session.json').exists) return;
    persistAsked = true;
    navigator.storage.persist().then(function(granted) {
      Module.slateStoragePersisted = storageKept = granted;
      console.log(granted ? 'The browser keeps Slate\'s data for good.'
                          : 'The browser may clear Slate\'s data when space runs short (not kept for good).');
      offlineChanged();
    }, function() {});
  };
  // What the browser says before anything is asked (a later visit may have been granted it).
  var storageKept = null;
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persisted) {
    navigator.storage.persisted().then(function(on) {
      if (storageKept === null) storageKept = on;
      offlineChanged();
    }, function() {});
  }
  // The grown-ups' offline screen reads the state again on its next frame.
  var offlineChanged = function() {
    if (typeof runtimeInitialized === 'undefined' || !runtimeInitialized || !Module['_slate_offline_changed']) return;
    Module['_slate_offline_changed']();
    if (Module.slateWake) Module.slateWake();
  };

  // Content comes in packages (tools/web/assemble.py writes them and packages.js, their
  // index): the first one and those of the opening scene before the program starts, an
  // activity's when one of its scenes is asked for (the load waits, with the progress bar),
  // and the rest one after another once the first frame is up, so the page also works
  // offline. A package that fails to arrive is asked for again when it is next needed.
  var index = typeof slatePackages !== 'undefined' ? slatePackages : {first: null, packages: {}, scenes: {}, order: []};
  var packages = {}; // name -> {promise, mounted, loaded, total}
  var waitingFor = null; // the scene whose load waits for packages, and which
  // The bar shows what the screen waits for: the opening packages before the first frame, then
  // a waiting scene's. Packages fetched ahead in the background do not move it.
  // Before the first start the program itself is most of the wait: its bytes count as they
  // stream in (and are compiled meanwhile).
  var opening = [];
  var program = index.program, programLoaded = 0;
  var progress = function() {
    if (!Module.slateProgress) return;
    if (!waitingFor && Module.slateStarted) return;
    var names = waitingFor ? waitingFor.packages : opening, loaded = 0, total = 0;
    names.forEach(function(n) {
      var p = packages[n], size = index.packages[n].bytes;
      total += size;
      loaded += p ? (p.mounted ? size : p.loaded) : 0;
    });
    if (!waitingFor && program) {
      total += program.bytes;
      loaded += Math.min(programLoaded, program.bytes);
    }
    if (total) Module.slateProgress(loaded / total);
  };
  if (program && typeof fetch === 'function' && typeof WebAssembly !== 'undefined') {
    Module['instantiateWasm'] = function(imports, receive) {
      var compile = function(answer) {
        if (!answer.ok) throw new Error(program.file + ': ' + answer.status);
        if (!answer.body || typeof ReadableStream === 'undefined' || !WebAssembly.instantiateStreaming) {
          return answer.arrayBuffer().then(function(b) {
            programLoaded = b.byteLength;
            progress();
            return WebAssembly.instantiate(b, imports);
          });
        }
        var reader = answer.body.getReader();
        var counted = new ReadableStream({pull: function(into) {
          return reader.read().then(function(r) {
            if (r.done) return into.close();
            programLoaded += r.value.length;
            progress();
            into.enqueue(r.value);
          });
        }});
        return WebAssembly.instantiateStreaming(new Response(counted, {headers: {'Content-Type': 'application/wasm'}}),
                                                imports);
      };
      fetch(program.file, {credentials: 'same-origin'}).then(compile).then(function(made) {
        receive(made.instance, made.module);
      }, function(e) {
        abort('The program could not be loaded: ' + e);
      });
      return {};
    };
  }
  // Files can be written once the program's memory exists (just before it starts).
  var fsOpen, fsReady = new Promise(function(resolve) { fsOpen = resolve; });
  var mount = function(name, bytes) {
    index.packages[name].files.forEach(function(f) {
      var path = f[0], dir = path.substring(0, path.lastIndexOf('/'));
      FS.mkdirTree(dir);
      FS.writeFile(path, bytes.subarray(f[1], f[2]));
    });
  };
  var load = function(name) {
    if (packages[name]) return packages[name].promise;
    var info = index.packages[name], p = packages[name] = {mounted: false, loaded: 0};
    p.promise = fetch(info.file).then(function(answer) {
      if (!answer.ok) throw new Error(info.file + ': ' + answer.status);
      if (!answer.body || !answer.body.getReader) return answer.arrayBuffer().then(function(b) { return new Uint8Array(b); });
      var reader = answer.body.getReader(), parts = [];
      var next = function() {
        return reader.read().then(function(r) {
          if (r.done) {
            var all = new Uint8Array(p.loaded), at = 0;
            parts.forEach(function(part) { all.set(part, at); at += part.length; });
            return all;
          }
          parts.push(r.value);
          p.loaded += r.value.length;
          progress();
          return next();
        });
      };
      return next();
    }).then(function(bytes) {
      if (bytes.length !== info.bytes) throw new Error(info.file + ': ' + bytes.length + ' of ' + info.bytes + ' bytes');
      keepOffline(info.file, bytes).then(function(ok) {
        if (!ok) return;
        kept[name] = true;
        offlineChanged();
        checkOffline();
      });
      return fsReady.then(function() { return bytes; });
    }).then(function(bytes) {
      mount(name, bytes);
      p.mounted = true;
      progress();
    }).catch(function(e) {
      delete packages[name];
      console.log('Content package ' + name + ' could not be loaded: ' + e.message);
      throw e;
    });
    return p.promise;
  };
  // Every package that arrived whole goes into this build's offline cache from here, whether or
  // not the service worker controlled the page when it was fetched (on a first visit the first
  // packages come before it does). Resolves to whether it is there.
  var cacheName = index.cache;
  var kept = {}; // name -> true once in the offline cache
  var keepOffline = function(file, bytes) {
    if (!cacheName || typeof caches === 'undefined') return Promise.resolve(false);
    var url = new URL(file, location.href).href;
    return caches.open(cacheName).then(function(cache) {
      return cache.match(url).then(function(hit) {
        if (hit) return true;
        return cache.put(url, new Response(bytes, {headers: {'Content-Type': 'application/octet-stream',
                                                             'Content-Length': String(bytes.length)}}))
          .then(function() { return true; });
      });
    }).catch(function(e) {
      console.log('Content package ' + file + ' could not be kept for offline use: ' + e.message);
      return false;
    });
  };
  var ready = function(names) { return names.every(function(n) { return packages[n] && packages[n].mounted; }); };
  var sceneNeeds = function(scene) { return (index.scenes[scene] || []).filter(function(n) { return index.packages[n]; }); };
  // Asked by the program before it loads a scene; false starts what is missing and wakes the
  // program once it is there.
  Module.slateSceneReady = function(scene) {
    var needs = sceneNeeds(scene);
    if (ready(needs)) return true;
    if (waitingFor && waitingFor.scene === scene && !waitingFor.failed) return false;
    var mine = waitingFor = {scene: scene, packages: needs, failed: false};
    if (Module.slateWaiting) Module.slateWaiting(true);
    progress();
    Promise.all(needs.map(load)).then(function() {
      if (waitingFor !== mine) return;
      waitingFor = null;
      if (Module.slateWaiting) Module.slateWaiting(false);
      if (Module.slateWake) Module.slateWake();
    }, function() {
      if (waitingFor !== mine) return;
      mine.failed = true;
      if (Module.slateLoadFailed) Module.slateLoadFailed(function() { if (Module.slateWake) Module.slateWake(); });
    });
    return false;
  };
  // After the first frame: everything else, one package at a time (one that fails is left for
  // when a scene needs it).
  // Not on a metered line: a phone on mobile data (or with the browser's data saver on) fetches
  // an activity when it is first opened, and fetches ahead once it is on Wi-Fi, unless the
  // grown-ups turned on "Keep everything for offline use" (a preference of the app, in the data
  // folder). Where the browser does not say what line it is on, the page fetches ahead as it
  // always did.
  var metered = function() {
    var line = typeof navigator !== 'undefined' && navigator.connection;
    if (!line) return false;
    return !!line.saveData || ['cellular', 'bluetooth', 'wimax'].indexOf(line.type) >= 0;
  };
  var keepEverything = null; // null: as the preferences say
  var keepsEverything = function() {
    if (keepEverything !== null) return keepEverything;
    try {
      return JSON.parse(FS.readFile('/data/prefs.json', {encoding: 'utf8'})).KeepEverythingOffline === 1;
    } catch (e) {
      return false;
    }
  };
  // Told by the app when the grown-ups change the setting.
  Module.slateKeepEverything = function(on) {
    keepEverything = !!on;
    if (on) console.log('Keeping everything for offline use: every part of Slate is fetched now, on any line.');
    if (on && Module.slateStarted) Module.slateFetchAhead();
    offlineChanged();
  };
  var fetchingAhead = false;
  Module.slateFetchAhead = function() {
    if (metered() && !keepsEverything()) {
      if (!Module.slateFetchAhead.held) {
        Module.slateFetchAhead.held = true;
        console.log('On mobile data: activities are fetched when first opened, the rest once on Wi-Fi.');
        navigator.connection.addEventListener('change', function() {
          offlineChanged();
          if (!metered()) Module.slateFetchAhead();
        });
      }
      return;
    }
    if (fetchingAhead) return;
    fetchingAhead = true;
    var rest = index.order.filter(function(n) { return index.packages[n] && !packages[n]; });
    var step = function(i) {
      if (i >= rest.length) {
        fetchingAhead = false;
        return fetchedAhead();
      }
      // The grown-ups turned the setting off on a metered line: the automatic rule again, from
      // the next package on.
      if (metered() && !keepsEverything()) {
        fetchingAhead = false;
        console.log('Fetching ahead stopped: on mobile data the rest comes when first opened or on Wi-Fi.');
        return Module.slateFetchAhead();
      }
      var next = function() { step(i + 1); };
      load(rest[i]).then(next, next);
    };
    step(0);
  };
  // A package that failed is fetched again when the line comes back.
  var fetchedAhead = function() {
    var missing = Object.keys(index.packages).filter(function(n) { return !packages[n]; });
    if (missing.length && !fetchedAhead.waiting && typeof window !== 'undefined') {
      fetchedAhead.waiting = true;
      window.addEventListener('online', function() { fetchedAhead.waiting = false; Module.slateFetchAhead(); }, {once: true});
    }
  };
  // "Ready offline" only once the service worker is active (it holds the page and program) and
  // every package is in the cache.
  var checkOffline = function() {
    if (typeof navigator === 'undefined' || !navigator.serviceWorker || !cacheName || Module.slateOfflineReady) return;
    if (!Object.keys(index.packages).every(function(n) { return kept[n]; })) return;
    navigator.serviceWorker.ready.then(function() {
      if (Module.slateOfflineReady) return;
      Module.slateOfflineReady = true;
      console.log('Ready offline: every content package is kept on this device.');
      offlineChanged();
    }, function() {});
  };
  // Packages an earlier visit kept count as kept before they are fetched again (on a metered
  // line they may never be, this visit).
  if (cacheName && typeof caches !== 'undefined') {
    caches.open(cacheName).then(function(cache) {
      return Promise.all(Object.keys(index.packages).map(function(n) {
        return cache.match(new URL(index.packages[n].file, location.href).href).then(function(hit) {
          if (hit) kept[n] = true;
        });
      }));
    }).then(function() {
      offlineChanged();
      checkOffline();
    }, function() {});
  }
  // For the grown-ups' offline screen (slate_offline_state in library_slate.js).
  Module.slateOfflineState = function() {
    var names = Object.keys(index.packages), left = names.filter(function(n) { return !kept[n]; });
    return {
      kept: storageKept === true ? 'for good' : storageKept === false ? 'may clear' : 'unknown',
      ready: !!Module.slateOfflineReady,
      packagesLeft: left.length,
      packagesTotal: names.length,
      bytesLeft: left.reduce(function(sum, n) { return sum + index.packages[n].bytes; }, 0),
      metered: metered()
    };
  };
  Module.slateContentState = function() {
    var out = {};
    Object.keys(index.packages).forEach(function(n) { out[n] = packages[n] ? (packages[n].mounted ? 'mounted' : 'loading') : 'not asked'; });
    return out;
  };

  // The opening packages download while the program itself downloads and compiles; they are
  // in place before it starts.
  opening = [index.first].concat(sceneNeeds(params.get('scene') || '')).filter(function(n) { return n && index.packages[n]; });
  var openingLoaded = Promise.all(opening.map(load));
  openingLoaded.catch(function() {});

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    addRunDependency('slate-content');
    fsOpen();
    openingLoaded.then(function() { Module.slateStarted = true; removeRunDependency('slate-content'); }, function() {
      if (Module.slateLoadFailed) Module.slateLoadFailed(function() { location.reload(); });
    });
    FS.mkdir('/data');
    skipVanished();
    FS.mount(IDBFS, {}, '/data');
    if (script !== null) {
      FS.writeFile('/tmp/input-script.txt', script);
      Module['arguments'].push('--input-script', '/tmp/input-script.txt');
    }
    addRunDependency('slate-data');
    FS.syncfs(true, function(err) {
      if (err) console.error('The saved data folder could not be read: ' + err);
      removeRunDependency('slate-data');
    });
  });

  // A page being hidden may be closed next without another word.
  if (typeof document !== 'undefined') {
    var hidden = function() {
      if (Module['_slate_page_hidden'] && runtimeInitialized) Module['_slate_page_hidden']();
      // No later task may run in a page being closed: the copy starts now.
      if (runtimeInitialized) flushNow();
    };
    document.addEventListener('visibilitychange', function() { if (document.visibilityState === 'hidden') hidden(); });
    window.addEventListener('pagehide', hidden);
  }
  // For the page's own tests: files the program wrote (screenshots), as base64.
  Module.slateReadFile = function(path) {
    var bytes = FS.readFile(path), text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
})();

// For the page's own tests: a request through the app's HTTP service (slate_http_probe in
// browser_loop.cpp), answered with what the app would see.
Module.slateProbe = function(description) {
  return new Promise(function(resolve) {
    var id = Module.slateProbeCount = (Module.slateProbeCount || 0) + 1;
    var waiting = Module.slateProbeWaiting = Module.slateProbeWaiting || {};
    waiting[id] = resolve;
    Module.slateProbeDone = function(i, text) {
      var done = waiting[i];
      delete waiting[i];
      if (done) done(JSON.parse(text));
    };
    var p = allocateUTF8(JSON.stringify(description));
    try {
      Module['_slate_http_probe'](id, p);
    } finally {
      _free(p);
    }
  });
};
// For the page's own tests: the running scene, and where an object is (canvas pixels, top-left).
Module.slateScene = function() { return UTF8ToString(Module['_slate_scene_name']()); };
Module.slateFind = function(path) {
  var p = allocateUTF8(path);
  try {
    var text = UTF8ToString(Module['_slate_find_object'](p));
    return text ? JSON.parse(text) : null;
  } finally {
    _free(p);
  }
};
