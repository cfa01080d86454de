// The page around the program: starts it on the canvas, hosts the full-screen
// button, shows the ended page, and registers the service worker that keeps
// the page's files for use without a network.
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

  if (typeof createZins !== 'function' || typeof WebAssembly !== 'object') {
    showEnded('Dieser Browser kann das Programm nicht ausführen (WebAssembly fehlt).');
    return;
  }
  if (typeof ZinsPlanLink === 'object') ZinsPlanLink.attach(host);
  if (typeof ZinsTouchKeys === 'object') ZinsTouchKeys.attach(host);
  createZins(host);

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }
})();
