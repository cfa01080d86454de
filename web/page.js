// The page around the program: starts it on the canvas, keeps the control
// bar's size for the layout, shows the page's notices and the ended page,
// and registers the service worker that keeps the page's files for use
// without a network, offering a new version once it is ready.
//
// The control bar is the element #controls: a module adds a control with
// document.getElementById('controls').appendChild(element) (page.css gives
// each known id its place in the bar's order). Notices of the page's own
// go through window.zinsPage.note(name, text).
'use strict';

(function () {
  var host = {
    canvas: document.getElementById('screen'),
    onEnded: showEnded,
    // The screen as text for screen readers (access.js).
    onScreenText: function (text) {
      if (window.zinsAccess) window.zinsAccess.showScreenText(text);
    },
    onAbort: function (what) {
      showEnded('Programmfehler: ' + what);
    },
  };

  function showEnded(report) {
    document.body.classList.add('program-ended');
    var reportLine = document.getElementById('report');
    reportLine.textContent = report;
    reportLine.hidden = report === '';
    document.getElementById('ended').hidden = false;
    document.getElementById('restart').focus();
  }

  // The canvas gives the bar its room: the bar's size, as laid out, goes
  // into the variables page.css sizes the canvas by.
  // (With the touch keys beside the screen the notices lie below it, apart
  // from the bar: their height comes in as --notes-h.)
  var controls = document.getElementById('controls');
  var notes = document.createElement('div');
  notes.id = 'page-notes';
  controls.appendChild(notes);
  function keepControlsSize() {
    var box = controls.getBoundingClientRect();
    var style = document.documentElement.style;
    style.setProperty('--controls-w', box.width + 'px');
    style.setProperty('--controls-h', box.height + 'px');
    var notesApart = getComputedStyle(notes).position === 'fixed';
    style.setProperty('--notes-h', (notesApart ? notes.getBoundingClientRect().height : 0) + 'px');
  }
  var sizeObserver = new ResizeObserver(keepControlsSize);
  sizeObserver.observe(controls);
  sizeObserver.observe(notes);
  keepControlsSize();

  // A notice of the page's own, by name, shown in the bar and said to
  // screen readers; a text of null takes it away.
  function note(name, text, options) {
    var id = 'note-' + name;
    var line = document.getElementById(id);
    if (text === null) {
      if (line) line.remove();
      return;
    }
    if (!line) {
      line = document.createElement('p');
      line.id = id;
      line.className = 'page-note';
      notes.appendChild(line);
    }
    line.textContent = text;
    if (window.zinsAccess) window.zinsAccess.say(text, options && options.alert);
  }
  window.zinsPage = { note: note };

  var fullScreenButton = document.getElementById('full-screen');
  // A click must not leave the focus on the button, or Enter and Space
  // would press it again instead of reaching the program.
  fullScreenButton.addEventListener('pointerdown', function (event) {
    event.preventDefault();
  });
  fullScreenButton.addEventListener('click', function () {
    if (host.switchFullScreen) host.switchFullScreen();
  });
  document.getElementById('restart').addEventListener('click', function () {
    location.reload();
  });

  // A new version, ready while this page runs an older one: the page says
  // so and reloads only when asked, never under the user's hands.
  function offerUpdate(worker) {
    if (document.getElementById('update-notice')) return;
    var button = document.createElement('button');
    button.id = 'update-notice';
    button.type = 'button';
    button.textContent = 'Neue Version – neu laden';
    button.addEventListener('click', function () {
      reloadWhenTaken = true;
      if (worker.state === 'activated') location.reload();
      else worker.postMessage('take-over');
    });
    notes.prepend(button);
    if (window.zinsAccess) window.zinsAccess.say('Neue Version – neu laden');
  }

  var reloadWhenTaken = false;
  function watchUpdates(registration) {
    // The first worker of a page is no update: only a worker that comes
    // while another serves this page is.
    var waited = function (worker) {
      if (navigator.serviceWorker.controller) offerUpdate(worker);
    };
    if (registration.waiting) waited(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') waited(worker);
      });
    });
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (reloadWhenTaken) location.reload();
    });
  }

  if (typeof createZins !== 'function' || typeof WebAssembly !== 'object') {
    showEnded('Dieser Browser kann das Programm nicht ausführen (WebAssembly fehlt).');
    return;
  }
  if (typeof ZinsPlanLink === 'object') ZinsPlanLink.attach(host);
  // A loan that ends in the menu without a summary: the page says why
  // (WebPlan.cpp) until the next calculation's plan is offered or withdrawn.
  var onPlanOffered = host.onPlanOffered;
  host.onPlanOffered = function (kind) {
    note('loan', null);
    if (onPlanOffered) onPlanOffered(kind);
  };
  host.onLoanWithoutSummary = function (why) {
    note('loan', why, { alert: true });
  };
  if (typeof ZinsTouchKeys === 'object') ZinsTouchKeys.attach(host);
  if (window.zinsAccess) window.zinsAccess.attach(host);
  createZins(host);

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchUpdates, function () {});
  }
})();
