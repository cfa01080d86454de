// The touch keys: the keys the program reads, as a number pad beside the
// screen (landscape) or below it (portrait), for touch screens without a
// keyboard. Shown at once where the pointer is coarse; elsewhere the toggle
// in the control bar shows and hides them. A key sends what the
// keyboard's key sends, by the same way into the program.
'use strict';

var ZinsTouchKeys = (function () {
  // label, accessible name, KeyboardEvent.key, KeyboardEvent.code, class
  var kKeys = [
    ['7', '7', '7', 'Digit7'], ['8', '8', '8', 'Digit8'], ['9', '9', '9', 'Digit9'],
    ['⌫', 'Rücktaste', 'Backspace', 'Backspace', 'edit'],
    ['4', '4', '4', 'Digit4'], ['5', '5', '5', 'Digit5'], ['6', '6', '6', 'Digit6'],
    ['Esc', 'Escape: Eingabe löschen', 'Escape', 'Escape', 'edit'],
    ['1', '1', '1', 'Digit1'], ['2', '2', '2', 'Digit2'], ['3', '3', '3', 'Digit3'],
    ['E', 'E für den Exponenten', 'E', 'KeyE'],
    ['0', '0', '0', 'Digit0'], ['.', 'Punkt', '.', 'Period'], ['-', 'Minus', '-', 'Minus'],
    ['↵', 'RETURN', 'Enter', 'Enter', 'enter'],
    ['j', 'j für ja', 'j', 'KeyJ', 'answer'], ['n', 'n für nein', 'n', 'KeyN', 'answer'],
  ];
  var kShift = 1;

  function attach(host) {
    var pad = document.createElement('div');
    pad.id = 'touch-keys';
    pad.setAttribute('role', 'group');
    pad.setAttribute('aria-label', 'Bildschirmtasten');
    kKeys.forEach(function (entry) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.textContent = entry[0];
      if (entry[1] !== entry[0]) button.setAttribute('aria-label', entry[1]);
      if (entry[4]) button.className = entry[4];
      var modifiers = entry[2] === 'E' ? kShift : 0;
      // The focus stays where it is (a focused button would take Enter and
      // Space from the keyboard).
      button.addEventListener('pointerdown', function (event) {
        event.preventDefault();
      });
      button.addEventListener('click', function () {
        if (host.pressKey) host.pressKey(entry[2], entry[3], modifiers);
      });
      pad.appendChild(button);
    });

    var toggle = document.createElement('button');
    toggle.id = 'touch-keys-toggle';
    toggle.className = 'control';
    toggle.type = 'button';
    toggle.tabIndex = -1;
    toggle.title = 'Bildschirmtasten';
    toggle.setAttribute('aria-label', 'Bildschirmtasten');
    toggle.innerHTML = '<svg viewBox="0 0 20 20" width="20" height="20" aria-hidden="true">' +
      '<rect x="1.5" y="4.5" width="17" height="11" rx="1.5" fill="none" stroke="currentColor"/>' +
      '<path d="M4 8h2M8 8h2M12 8h2M4 11h2M14 11h2M7.5 12.5h5" stroke="currentColor" stroke-width="1.5"/></svg>';
    toggle.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });

    var coarse = window.matchMedia('(pointer: coarse)');
    var chosen = null;  // the user's choice with the toggle, if any
    function show() {
      var shown = chosen === null ? coarse.matches : chosen;
      document.body.classList.toggle('touch-keys-shown', shown);
      toggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
      pad.hidden = !shown;
    }
    toggle.addEventListener('click', function () {
      chosen = !document.body.classList.contains('touch-keys-shown');
      show();
    });
    if (coarse.addEventListener) coarse.addEventListener('change', show);

    document.body.appendChild(pad);
    document.getElementById('controls').appendChild(toggle);
    show();
  }

  return { attach: attach };
})();
