// WebHost: the browser side of WebDevice, linked into the program as an
// emscripten JavaScript library.
//
// Owns the page's canvas (the 640 x 480 frame filling its box with its shape
// kept, centred on black; see frameRect), the keydown listener that hands keys
// to the device, full screen, the Web Audio tone player, and the waits that
// return the page to the browser while the program sleeps (ASYNCIFY).
//
// The page provides Module.canvas (the canvas element, sized by the page's
// style) and may provide Module.onEnded(report) for the end of the program
// and Module.onScreenText(text) for the screen as text (WebDevice.h says its
// form); it gets Module.switchFullScreen() for its button and
// Module.pressKey(key, code, modifiers) for keys of its own (named as a
// keydown event names them). Keys reach the program while the focus is on
// the canvas, on nothing (the page itself) or inside an element marked
// data-program-keys; other controls keep theirs.

mergeInto(LibraryManager.library, {
  $ZinsHost: {
    canvas: null,
    context: null,
    image: null,
    waker: null,
    listeners: [],
    audio: null,
    closed: false,
    kWidth: 640,
    kHeight: 480,
    // Tones: the peak gain, the fade at the ends of a melody, and how far
    // ahead of the audio clock a new melody starts (so that its first samples
    // are never in the past).
    kPeak: 0.25,
    kFadeSeconds: 0.002,
    kLeadSeconds: 0.02,
    // An idle audio context still renders silence: it is suspended this long
    // after the last tone.
    kIdleSuspendMs: 500,

    // Runs fn as a task of its own without the delay browsers give nested
    // timers.
    soon: function(fn) {
      if (!ZinsHost.channel) {
        ZinsHost.channel = new MessageChannel();
        ZinsHost.pending = [];
        ZinsHost.channel.port1.onmessage = function() {
          var fn = ZinsHost.pending.shift();
          if (fn) fn();
        };
      }
      ZinsHost.pending.push(fn);
      ZinsHost.channel.port2.postMessage(0);
    },

    // Resumes a program waiting in zins_web_wait, in a task of its own (not
    // inside the event handler that calls this).
    wakeProgram: function() {
      if (ZinsHost.waker) ZinsHost.soon(ZinsHost.waker);
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      ZinsHost.listeners.push([target, type, handler, options]);
    },

    // Where the frame goes in the canvas's box (area: its size in device
    // pixels, which the browser reports exactly). The frame fills the box's
    // limiting side with its 4:3 shape kept, centred, the rest black:
    // - "exact" where a whole number n of device pixels per frame pixel fills
    //   it (to within two device pixels): the canvas has the box's device
    //   pixels, so nothing resamples what it shows, and every frame pixel is
    //   a square of n x n of them;
    // - "sharp" above 1 otherwise: the canvas holds the frame scaled by the
    //   largest whole number n without smoothing, and the browser scales it
    //   smoothly by the rest of the way (object-fit: contain), so that a
    //   pixel's edge blurs over at most two device pixels;
    // - "smooth" below 1: the canvas holds the frame as it is and the
    //   browser scales it down smoothly, so that the text stays readable.
    frameRect: function(area) {
      var fit = Math.min(area.width / ZinsHost.kWidth, area.height / ZinsHost.kHeight);
      var n = Math.max(1, Math.floor(fit));
      var width = ZinsHost.kWidth * n;
      var height = ZinsHost.kHeight * n;
      var exact = fit >= 1 && Math.min(area.width - width, area.height - height) <= 2;
      if (exact) {
        return { mode: 'exact', scale: n, canvasWidth: area.width, canvasHeight: area.height,
                 left: Math.floor((area.width - width) / 2), top: Math.floor((area.height - height) / 2) };
      }
      if (fit >= 1) return { mode: 'sharp', scale: n, canvasWidth: width, canvasHeight: height, left: 0, top: 0 };
      return { mode: 'smooth', scale: 1, canvasWidth: ZinsHost.kWidth, canvasHeight: ZinsHost.kHeight, left: 0, top: 0 };
    },

    resize: function(entries) {
      var entry = entries[entries.length - 1];
      var ratio = window.devicePixelRatio || 1;
      var width = Math.round(entry.contentRect.width * ratio);
      var height = Math.round(entry.contentRect.height * ratio);
      // The exact count, where the browser knows it (it can differ from the
      // rounded product by one). Under device emulation it may report CSS
      // pixels instead: such a count is not taken.
      var exact = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      if (exact && Math.abs(exact.inlineSize - width) <= 1 && Math.abs(exact.blockSize - height) <= 1) {
        width = exact.inlineSize;
        height = exact.blockSize;
      }
      var place = ZinsHost.frameRect({ width: Math.max(1, width), height: Math.max(1, height) });
      var old = ZinsHost.place;
      ZinsHost.place = place;
      if (old && old.mode === place.mode && old.scale === place.scale && old.left === place.left &&
          old.top === place.top && old.canvasWidth === place.canvasWidth && old.canvasHeight === place.canvasHeight) {
        return;  // the browser scales the same pixels to the new size
      }
      ZinsHost.canvas.width = place.canvasWidth;
      ZinsHost.canvas.height = place.canvasHeight;
      ZinsHost.draw(null);
    },

    // Draws the frame pixels of rect (x, y, width, height; null: all of the
    // canvas) onto the canvas, without smoothing: only what changed is
    // drawn. A hidden page draws nothing: what changed meanwhile is drawn
    // when it shows again.
    draw: function(rect) {
      if (rect === null) {
        ZinsHost.wholeDue = true;
      } else if (ZinsHost.unpainted) {
        var u = ZinsHost.unpainted;
        var x0 = Math.min(rect.x, u.x);
        var y0 = Math.min(rect.y, u.y);
        var x1 = Math.max(rect.x + rect.width, u.x + u.width);
        var y1 = Math.max(rect.y + rect.height, u.y + u.height);
        ZinsHost.unpainted = { x: x0, y: y0, width: x1 - x0, height: y1 - y0 };
      } else {
        ZinsHost.unpainted = rect;
      }
      var place = ZinsHost.place;
      if (document.hidden || !place) return;
      var whole = ZinsHost.wholeDue;
      rect = whole ? { x: 0, y: 0, width: ZinsHost.kWidth, height: ZinsHost.kHeight } : ZinsHost.unpainted;
      ZinsHost.wholeDue = false;
      ZinsHost.unpainted = null;
      if (!rect || rect.width <= 0 || rect.height <= 0) return;
      ZinsHost.frameContext.putImageData(ZinsHost.image, 0, 0, rect.x, rect.y, rect.width, rect.height);
      var context = ZinsHost.context;
      if (whole && place.mode === 'exact') {
        context.fillStyle = '#000';
        context.fillRect(0, 0, place.canvasWidth, place.canvasHeight);
      }
      var n = place.scale;
      context.imageSmoothingEnabled = false;
      context.drawImage(ZinsHost.frame, rect.x, rect.y, rect.width, rect.height,
                        place.left + rect.x * n, place.top + rect.y * n, rect.width * n, rect.height * n);
    },

    onVisibilityChange: function() {
      if (!document.hidden) ZinsHost.draw(null);
    },

    switchFullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
      }
    },

    modifiersOf: function(event) {
      return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
             (event.metaKey ? 8 : 0) |
             (event.getModifierState && event.getModifierState('AltGraph') ? 16 : 0);
    },

    takesKeysFrom: function(target) {
      return !target || target === window || target === document || target === document.body ||
             target === document.documentElement || target === ZinsHost.canvas ||
             !!(target.closest && target.closest('[data-program-keys]'));
    },

    onKeyDown: function(event) {
      if (ZinsHost.closed || event.isComposing || !ZinsHost.takesKeysFrom(event.target)) return;
      ZinsHost.startAudio();
      var stack = stackSave();
      var outcome = _zins_web_key_down(allocateUTF8OnStack(event.key || ''),
                                       allocateUTF8OnStack(event.code || ''),
                                       ZinsHost.modifiersOf(event));
      stackRestore(stack);
      if (outcome === 2) {
        event.preventDefault();
        ZinsHost.switchFullScreen();
      } else if (outcome === 1) {
        // The program's key: no scrolling, no focus moves, no going back. With
        // Ctrl or Meta the browser's own shortcuts still work.
        if (!event.ctrlKey && !event.metaKey) event.preventDefault();
        ZinsHost.wakeProgram();
      }
    },

    // A key of the page's own (the touch keys), as a keydown event would
    // name it; it goes the keyboard's way to the program.
    pressKey: function(key, code, modifiers) {
      if (ZinsHost.closed) return;
      ZinsHost.startAudio();
      var stack = stackSave();
      var outcome = _zins_web_key_down(allocateUTF8OnStack(key), allocateUTF8OnStack(code), modifiers);
      stackRestore(stack);
      if (outcome === 1) ZinsHost.wakeProgram();
    },

    // Browsers let a page sound only after the user has touched it: the
    // audio starts with the first key or click.
    startAudio: function() {
      if (ZinsHost.audio || ZinsHost.closed) return;
      var AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return;
      try {
        ZinsHost.audio = { context: new AudioContextType(), run: null, chainEnd: 0, clockOffset: 0, idleTimer: 0 };
      } catch (error) {
        return;
      }
      ZinsHost.suspendWhenIdle();
    },

    suspendWhenIdle: function() {
      var audio = ZinsHost.audio;
      clearTimeout(audio.idleTimer);
      var ahead = Math.max(0, audio.chainEnd - audio.context.currentTime);
      audio.idleTimer = setTimeout(function() {
        if (audio.context.state === 'running' && audio.context.currentTime >= audio.chainEnd) {
          audio.context.suspend().catch(function() {});
        }
      }, ahead * 1000 + ZinsHost.kIdleSuspendMs);
    },

    // The end of the melody that is sounding: the gain falls to zero over the
    // fade and the oscillator stops with the tone's end.
    scheduleRunEnd: function(run) {
      var fade = Math.min(ZinsHost.kFadeSeconds, (run.end - run.start) / 2);
      var fadeStart = Math.max(run.start + fade, run.end - fade);
      run.fadeStart = fadeStart;
      run.gain.gain.setValueAtTime(ZinsHost.kPeak, fadeStart);
      run.gain.gain.linearRampToValueAtTime(0, run.end);
      run.oscillator.stop(run.end);
    },

    tone: function(frequencyHz, seconds, followsPrevious) {
      var audio = ZinsHost.audio;
      if (!audio || ZinsHost.closed) return;
      var context = audio.context;
      if (context.state === 'suspended') context.resume().catch(function() {});
      var earliest = context.currentTime + ZinsHost.kLeadSeconds;
      var start = followsPrevious && audio.chainEnd >= earliest ? audio.chainEnd : earliest;
      // The audio clock against the program's (performance.now), for silence.
      if (start === earliest) audio.clockOffset = start - performance.now() / 1000;
      var end = start + seconds;
      var audible = frequencyHz > 0 && frequencyHz < context.sampleRate / 4;
      var run = audio.run;
      if (run && run.end !== start) run = audio.run = null;
      if (!audible) {
        audio.run = null;
      } else if (run && run.fadeStart > earliest) {
        // The melody goes on: the same oscillator changes pitch, so the wave
        // runs on without a jump; the fade-out moves to the new end.
        run.gain.gain.cancelScheduledValues(run.fadeStart);
        run.oscillator.frequency.setValueAtTime(frequencyHz, start);
        run.end = end;
        ZinsHost.scheduleRunEnd(run);
      } else {
        var oscillator = context.createOscillator();
        var gain = context.createGain();
        oscillator.type = 'square';
        oscillator.frequency.setValueAtTime(frequencyHz, start);
        gain.gain.setValueAtTime(0, start);
        gain.gain.linearRampToValueAtTime(ZinsHost.kPeak, start + Math.min(ZinsHost.kFadeSeconds, seconds / 2));
        oscillator.connect(gain);
        gain.connect(context.destination);
        oscillator.start(start);
        run = audio.run = { oscillator: oscillator, gain: gain, start: start, end: end, fadeStart: 0 };
        ZinsHost.scheduleRunEnd(run);
      }
      audio.chainEnd = end;
      ZinsHost.suspendWhenIdle();
    },

    // The program's "at once" is now on its clock; on the audio clock that
    // is as far into the melody as the program believes it has sounded
    // (the melody began kLeadSeconds late). The rest is cut with a fade.
    silence: function() {
      var audio = ZinsHost.audio;
      if (!audio) return;
      var run = audio.run;
      audio.run = null;
      var context = audio.context;
      var cutAt = Math.max(context.currentTime, performance.now() / 1000 + audio.clockOffset);
      audio.chainEnd = cutAt;
      if (!run || run.end <= cutAt) return;
      var gain = run.gain.gain;
      if (gain.cancelAndHoldAtTime) {
        gain.cancelAndHoldAtTime(cutAt);
      } else {
        gain.cancelScheduledValues(cutAt);
        gain.setValueAtTime(ZinsHost.kPeak, cutAt);
      }
      gain.linearRampToValueAtTime(0, cutAt + ZinsHost.kFadeSeconds);
      run.oscillator.frequency.cancelScheduledValues(cutAt);
      run.oscillator.stop(cutAt + ZinsHost.kFadeSeconds);
    },
  },

  zins_web_open__deps: ['$ZinsHost'],
  zins_web_open: function() {
    var canvas = Module.canvas || document.getElementById('screen');
    ZinsHost.canvas = canvas;
    ZinsHost.closed = false;
    // The frame itself, at its own size, drawn scaled onto the canvas.
    ZinsHost.frame = document.createElement('canvas');
    ZinsHost.frame.width = ZinsHost.kWidth;
    ZinsHost.frame.height = ZinsHost.kHeight;
    ZinsHost.frameContext = ZinsHost.frame.getContext('2d', { alpha: false });
    ZinsHost.image = ZinsHost.frameContext.createImageData(ZinsHost.kWidth, ZinsHost.kHeight);
    // Low latency: a change goes to the screen without a full commit of the
    // page's frame, which halves the cost of a blink.
    ZinsHost.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    ZinsHost.place = null;
    ZinsHost.resizeObserver = new ResizeObserver(ZinsHost.resize);
    try {
      ZinsHost.resizeObserver.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      ZinsHost.resizeObserver.observe(canvas);
    }
    ZinsHost.listen(window, 'keydown', ZinsHost.onKeyDown, true);
    ZinsHost.listen(window, 'pointerdown', ZinsHost.startAudio, true);
    ZinsHost.listen(document, 'visibilitychange', ZinsHost.onVisibilityChange, false);
    ZinsHost.unpainted = null;
    ZinsHost.wholeDue = true;
    Module.pressKey = ZinsHost.pressKey;
    Module.switchFullScreen = function() {
      ZinsHost.startAudio();
      ZinsHost.switchFullScreen();
    };
  },

  zins_web_present__deps: ['$ZinsHost'],
  zins_web_present: function(rgba, x, y, width, height) {
    // The frame's image is kept whole; only the rows of the rect are new.
    var data = ZinsHost.image.data;
    for (var row = y; row < y + height; ++row) {
      var first = (row * ZinsHost.kWidth + x) * 4;
      data.set(HEAPU8.subarray(rgba + first, rgba + first + width * 4), first);
    }
    ZinsHost.draw({ x: x, y: y, width: width, height: height });
  },

  zins_web_wait__deps: ['$ZinsHost'],
  zins_web_wait: function(timeoutMs) {
    Asyncify.handleSleep(function(wakeUp) {
      // Once only: the timer and a key may both come before the program
      // runs again, and a second resume would run a stale stack.
      var woken = false;
      var wake = function() {
        if (woken) return;
        woken = true;
        clearTimeout(timer);
        if (ZinsHost.waker === wake) ZinsHost.waker = null;
        wakeUp();
      };
      // A negative timeout waits for a key alone. Timers take whole
      // milliseconds and would fire before a fractional timeout ends.
      var timer = timeoutMs >= 0 ? setTimeout(wake, Math.ceil(timeoutMs)) : 0;
      ZinsHost.waker = wake;
    });
  },

  zins_web_yield__deps: ['$ZinsHost'],
  zins_web_yield: function() {
    Asyncify.handleSleep(function(wakeUp) {
      ZinsHost.soon(wakeUp);
    });
  },

  zins_web_tone__deps: ['$ZinsHost'],
  zins_web_tone: function(frequencyHz, seconds, followsPrevious) {
    ZinsHost.tone(frequencyHz, seconds, followsPrevious !== 0);
  },

  zins_web_silence__deps: ['$ZinsHost'],
  zins_web_silence: function() {
    ZinsHost.silence();
  },

  zins_web_close__deps: ['$ZinsHost'],
  zins_web_close: function() {
    ZinsHost.closed = true;
    ZinsHost.listeners.forEach(function(entry) {
      entry[0].removeEventListener(entry[1], entry[2], entry[3]);
    });
    ZinsHost.listeners = [];
    ZinsHost.resizeObserver.disconnect();
    var audio = ZinsHost.audio;
    ZinsHost.audio = null;
    if (audio) {
      clearTimeout(audio.idleTimer);
      // The program has let its tones finish; the fade and the buffers in
      // flight still reach the speaker before the context goes.
      var ahead = Math.max(0, audio.chainEnd - audio.context.currentTime);
      setTimeout(function() { audio.context.close().catch(function() {}); }, ahead * 1000 + 200);
    }
  },

  zins_web_screen_text__deps: ['$ZinsHost'],
  zins_web_screen_text: function(text) {
    if (!Module.onScreenText) return;
    // The page's text is beside the program: its failure must not end it.
    try {
      Module.onScreenText(UTF8ToString(text));
    } catch (error) {
      console.error(error);
    }
  },

  zins_web_show_end__deps: ['$ZinsHost'],
  zins_web_show_end: function(report) {
    var text = UTF8ToString(report);
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    if (Module.onEnded) Module.onEnded(text);
  },
});
