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
  // The window fills the page at the screen's own pixel density (at most 3x), unless asked otherwise.
  var size = params.get('size');
  if (!size) {
    var ratio = Math.min(window.devicePixelRatio || 1, 3);
    size = Math.max(16, Math.round(window.innerWidth * ratio)) + 'x' + Math.max(16, Math.round(window.innerHeight * ratio));
  }
  args.push('--size', size);
  Module['arguments'] = args;
  var script = params.get('input-script');

  var flushing = false, again = false;
  Module.slateFlushData = function() {
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function(err) {
      flushing = false;
      if (err) console.error('Saving the data folder to the browser failed: ' + err);
      else Module.slateFlushes = (Module.slateFlushes || 0) + 1;
      if (again) { again = false; Module.slateFlushData(); }
    });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    FS.mkdir('/data');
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
      if (Module.slateFlushData) Module.slateFlushData();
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
