// The link "Plan als CSV": after a loan or savings summary it offers the plan
// of that calculation, every month, as the CSV file that zins-plan --csv
// writes, made by the program's own plan code in WebAssembly (WebPlan.cpp).
// It stands in the page's control bar, outside the program's screen, is reached with Tab and taken
// with Enter, a click or a tap, and is announced when it appears.
//
// page.js calls ZinsPlanLink.attach(module) with the program's module
// object before the program starts.
'use strict';

var ZinsPlanLink = (function () {
  // How long a click may make the plan before the page gets a turn again
  // (some 7 MB here, so most plans are made within the click and download at
  // once), and how long each later turn takes.
  var kClickMs = 250;
  var kTurnMs = 50;
  // A plan larger than this is not made on the page: a tab holding it could
  // run out of memory. zins-plan writes any plan.
  var kMostBytes = 512 * 1024 * 1024;
  var kinds = {
    1: { file: 'tilgungsplan.csv', about: 'Tilgungsplan der letzten Schuldzins-Berechnung, jeder Monat, als CSV-Datei' },
    2: { file: 'sparplan.csv', about: 'Sparplan der letzten Habenzins-Berechnung, jeder Monat, als CSV-Datei' },
  };

  var module = null;
  var area = null;      // the live region the link appears in
  var link = null;
  var about = null;
  var url = null;       // the finished CSV of the plan offered, once made
  var making = null;    // the pieces of the CSV being made
  var madeBytes = 0;
  var offer = 0;        // counts the offers, so that a stale making stops

  function build() {
    // The live region stays on the page; the link comes into it with each
    // offer, so that a screen reader announces it.
    area = document.createElement('div');
    area.id = 'plan';
    area.setAttribute('role', 'status');
    link = document.createElement('a');
    link.id = 'plan-link';
    link.href = '#';
    link.textContent = 'Plan als CSV';
    about = document.createElement('span');
    about.id = 'plan-about';
    about.className = 'plan-about';
    link.setAttribute('aria-describedby', about.id);
    // In the page's control bar, outside the program's screen.
    document.getElementById('controls').appendChild(area);

    // A click or tap must not leave the focus on the link, or the keys
    // would stay with it instead of reaching the program.
    link.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    link.addEventListener('click', onClick);
    // Enter on the focused link is the link's, not the program's: this
    // listener comes before the program's own.
    window.addEventListener('keydown', function (event) {
      if (event.target === link && event.key === 'Enter') event.stopImmediatePropagation();
    }, true);
  }

  function onOffered(kind) {
    var what = kinds[kind];
    ++offer;
    making = null;
    if (url) URL.revokeObjectURL(url);
    url = null;
    // Kind 0: a calculation without a plan; the last one's is withdrawn.
    if (!what) {
      area.replaceChildren();
      return;
    }
    link.href = '#';
    link.download = what.file;
    link.removeAttribute('aria-busy');
    about.textContent = what.about;
    // A new offer is announced anew: the link leaves the region and comes
    // back in a task of its own.
    var shown = link.parentNode === area;
    if (shown) area.replaceChildren();
    var mine = offer;
    setTimeout(function () {
      if (mine === offer) area.replaceChildren(link, about);
    }, shown ? 100 : 0);
  }

  // Makes pieces until the plan is complete or the time is spent; true
  // once complete.
  function makePieces(ms) {
    var end = performance.now() + ms;
    do {
      if (module._zins_plan_next() === 0) return true;
    } while (performance.now() < end);
    return false;
  }

  function finish() {
    url = URL.createObjectURL(new Blob(making, { type: 'text/csv;charset=utf-8' }));
    making = null;
    link.href = url;
    link.removeAttribute('aria-busy');
  }

  function onClick(event) {
    if (url) return;  // the finished file: the link's own download
    if (making) {
      event.preventDefault();
      return;
    }
    making = [];
    madeBytes = 0;
    if (module._zins_plan_start() === 0) {
      making = null;
      event.preventDefault();
      return;
    }
    if (makePieces(kClickMs)) {
      finish();  // the click goes on to download it
      return;
    }
    // A long plan: made in turns. Once it is complete the link downloads it;
    // browsers that do not let a page download without a new press of the
    // user's get one with the link's description telling so.
    event.preventDefault();
    link.setAttribute('aria-busy', 'true');
    var mine = offer;
    var what = about.textContent;
    (function more() {
      if (mine !== offer) return;
      if (madeBytes > kMostBytes) {
        making = null;
        link.removeAttribute('aria-busy');
        about.textContent = what + ': zu groß für den Browser (mehr als 512 MB); zins-plan --csv schreibt ihn';
        return;
      }
      if (!makePieces(kTurnMs)) {
        setTimeout(more, 0);
        return;
      }
      finish();
      about.textContent = what + ', fertig: zum Herunterladen noch einmal wählen';
      link.click();
    })();
  }

  return {
    attach: function (programModule) {
      module = programModule;
      build();
      module.onPlanOffered = onOffered;
      module.onPlanPiece = function (bytes) {
        if (!making) return;
        making.push(bytes);
        madeBytes += bytes.length;
      };
    },
  };
})();
