// WebHost: the browser side of WebDevice, linked into the program as an
// emscripten JavaScript library.
//
// Owns the page's canvas (the 640 x 480 frame, scaled by whole numbers of
// device pixels and centred on black), the keydown listener that hands keys
// to the device, full screen, the Web Audio tone player, and the waits that
// return the page to the browser while the program sleeps (ASYNCIFY).
//
// The page provides Module.canvas (the canvas element, sized by the page's
// style) and may provide Module.onEnded(report) for the end of the program
// and Module.onScreenText(text) for the screen as text (WebDevice.h says its
// form); it gets Module.switchFullScreen() for its button. Keys reach the
// program while the focus is on the canvas, on nothing (the page itself) or
// inside an element marked data-program-keys; other controls keep theirs.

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

    // The canvas covers the page, and its own pixels are the screen's device
    // pixels (the browser reports the exact count), so nothing resamples
    // what it shows. The frame goes on it at the largest whole number of
    // device pixels per frame pixel that fits (at least 1), centred, the
    // rest black.
    frameRect: function() {
      var canvas = ZinsHost.canvas;
      var scale = Math.max(1, Math.floor(Math.min(canvas.width / ZinsHost.kWidth, canvas.height / ZinsHost.kHeight)));
      return {
        scale: scale,
        left: Math.max(0, Math.floor((canvas.width - ZinsHost.kWidth * scale) / 2)),
        top: Math.max(0, Math.floor((canvas.height - ZinsHost.kHeight * scale) / 2)),
      };
    },

    resize: function(entries) {
      var canvas = ZinsHost.canvas;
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
      if (width === canvas.width && height === canvas.height) return;
      canvas.width = Math.max(1, width);
      canvas.height = Math.max(1, height);
      ZinsHost.draw();
    },

    draw: function() {
      var context = ZinsHost.context;
      var rect = ZinsHost.frameRect();
      context.fillStyle = '#000';
      context.fillRect(0, 0, ZinsHost.canvas.width, ZinsHost.canvas.height);
      context.imageSmoothingEnabled = false;
      context.drawImage(ZinsHost.frame, rect.left, rect.top, ZinsHost.kWidth * rect.scale, ZinsHost.kHeight * rect.scale);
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
    ZinsHost.context = canvas.getContext('2d', { alpha: false });
    ZinsHost.resizeObserver = new ResizeObserver(ZinsHost.resize);
    try {
      ZinsHost.resizeObserver.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      ZinsHost.resizeObserver.observe(canvas);
    }
    ZinsHost.listen(window, 'keydown', ZinsHost.onKeyDown, true);
    ZinsHost.listen(window, 'pointerdown', ZinsHost.startAudio, true);
    Module.switchFullScreen = function() {
      ZinsHost.startAudio();
      ZinsHost.switchFullScreen();
    };
  },

  zins_web_present__deps: ['$ZinsHost'],
  zins_web_present: function(rgba) {
    var size = ZinsHost.kWidth * ZinsHost.kHeight * 4;
    ZinsHost.image.data.set(HEAPU8.subarray(rgba, rgba + size));
    ZinsHost.frameContext.putImageData(ZinsHost.image, 0, 0);
    ZinsHost.draw();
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
      var timer = setTimeout(wake, timeoutMs);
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
