// The link "Plan als CSV": after a loan or savings summary it offers the plan
// of that calculation, every month, as the CSV file that zins-plan --csv
// (German browsers) or --csv=point (the rest) writes, made by the program's
// own plan code in WebAssembly (WebPlan.cpp); a second link beside it gives
// the other form, and the button "Plan" opens the plan view (plan-view.js).
// They stand in the page's control bar, outside the program's screen, are
// reached with Tab and taken with Enter, a click or a tap, and are announced
// when they appear.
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
    1: { file: 'tilgungsplan', about: 'Tilgungsplan der letzten Schuldzins-Berechnung, jeder Monat, als CSV-Datei',
         view: 'Tilgungsplan der letzten Schuldzins-Berechnung ansehen und drucken' },
    2: { file: 'sparplan', about: 'Sparplan der letzten Habenzins-Berechnung, jeder Monat, als CSV-Datei',
         view: 'Sparplan der letzten Habenzins-Berechnung ansehen und drucken' },
  };
  // The CSV's two forms: 0 with semicolons and a decimal comma, as German
  // spreadsheets read it; 1 with commas and a decimal point, as English ones
  // do. The link "Plan als CSV" gives the browser's language's form, the
  // second link the other; the plan view has both again in its head, for
  // pages where the bar has room for the button "Plan" alone (kCompact).
  var forms = {
    0: { other: 'CSV (Komma)', suffix: '-komma', about: ' mit Dezimalkomma und Semikolons, für deutsche Tabellenprogramme' },
    1: { other: 'CSV (Punkt)', suffix: '-punkt', about: ' mit Dezimalpunkt und Kommas, für englische Tabellenprogramme' },
  };
  // Where the bar has little room (a phone, a small window).
  var kCompact = '(max-width: 560px), (max-height: 480px)';
  var language = (navigator.languages && navigator.languages[0]) || navigator.language || 'de';
  var ownForm = /^de\b/i.test(language) ? 0 : 1;

  var module = null;
  var area = null;      // the live region the links appear in
  var links = [];       // in the bar: the browser's form, then the other; then the view's two
  var viewButton = null;
  var making = null;    // the link whose CSV is being made
  var offer = 0;        // counts the offers, so that a stale making stops
  var offeredKind = 0;

  function makeLink(id, form, text) {
    var entry = { form: form, link: document.createElement('a'), about: document.createElement('span'),
                  url: null, pieces: null, madeBytes: 0 };
    entry.link.id = id;
    entry.link.href = '#';
    entry.link.textContent = text;
    entry.about.id = id + '-about';
    entry.about.className = 'plan-about';
    entry.link.setAttribute('aria-describedby', entry.about.id);
    // A click or tap must not leave the focus on the link, or the keys
    // would stay with it instead of reaching the program.
    entry.link.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    entry.link.addEventListener('click', function (event) {
      onClick(entry, event);
    });
    return entry;
  }

  function build() {
    // The live region stays on the page; the links come into it with each
    // offer, so that a screen reader announces them.
    area = document.createElement('div');
    area.id = 'plan';
    area.setAttribute('role', 'status');
    links = [makeLink('plan-link', ownForm, 'Plan als CSV'), makeLink('plan-link-other', 1 - ownForm, forms[1 - ownForm].other),
             makeLink('plan-view-csv', ownForm, 'Als CSV'), makeLink('plan-view-csv-other', 1 - ownForm, forms[1 - ownForm].other)];
    viewButton = document.createElement('button');
    viewButton.id = 'plan-view-button';
    viewButton.type = 'button';
    viewButton.textContent = 'Plan';
    viewButton.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    viewButton.addEventListener('click', function () {
      if (!offeredKind || typeof ZinsPlanView !== 'object') return;
      ZinsPlanView.open(ownForm, [links[2].link, links[2].about, links[3].link, links[3].about], offer);
    });
    // In the page's control bar, outside the program's screen.
    document.getElementById('controls').appendChild(area);
    window.matchMedia(kCompact).addEventListener('change', function () {
      if (offeredKind && area.firstChild) showControls();
    });

    // Enter on a focused link is the link's, not the program's: this
    // listener comes before the program's own.
    window.addEventListener('keydown', function (event) {
      if (event.key !== 'Enter') return;
      if (links.some(function (entry) { return event.target === entry.link; })) event.stopImmediatePropagation();
    }, true);
  }

  function onOffered(kind) {
    var what = kinds[kind];
    ++offer;
    offeredKind = kind;
    making = null;
    links.forEach(function (entry) {
      if (entry.url) URL.revokeObjectURL(entry.url);
      entry.url = null;
      entry.pieces = null;
    });
    // Kind 0: a calculation without a plan; the last one's is withdrawn.
    if (!what) {
      offeredKind = 0;
      if (typeof ZinsPlanView === 'object') ZinsPlanView.close();
      area.replaceChildren();
      return;
    }
    links.forEach(function (entry) {
      entry.link.href = '#';
      entry.link.download = what.file + (entry.form === ownForm ? '' : forms[entry.form].suffix) + '.csv';
      entry.link.removeAttribute('aria-busy');
      entry.about.textContent = what.about + (entry.form === ownForm ? '' : forms[entry.form].about);
    });
    viewButton.title = what.view;  // its description; the name stays the text shown
    // A new offer is announced anew: the links leave the region and come
    // back in a task of their own.
    var shown = links[0].link.parentNode === area;
    if (shown) area.replaceChildren();
    var mine = offer;
    setTimeout(function () {
      if (mine === offer) showControls();
    }, shown ? 100 : 0);
  }

  // The bar holds the button "Plan" and the CSV's links, or where it has
  // little room the button alone.
  function showControls() {
    if (window.matchMedia(kCompact).matches) area.replaceChildren(viewButton);
    else area.replaceChildren(viewButton, links[0].link, links[0].about, links[1].link, links[1].about);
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

  function finish(entry) {
    entry.url = URL.createObjectURL(new Blob(entry.pieces, { type: 'text/csv;charset=utf-8' }));
    entry.pieces = null;
    making = null;
    entry.link.href = entry.url;
    entry.link.removeAttribute('aria-busy');
  }

  function onClick(entry, event) {
    var link = entry.link;
    if (entry.url) return;  // the finished file: the link's own download
    // One plan is made at a time.
    if (making) {
      event.preventDefault();
      return;
    }
    entry.pieces = [];
    entry.madeBytes = 0;
    if (module._zins_plan_start(entry.form, 0) === 0) {
      entry.pieces = null;
      event.preventDefault();
      return;
    }
    making = entry;
    if (makePieces(kClickMs)) {
      finish(entry);  // the click goes on to download it
      return;
    }
    // A long plan: made in turns. Once it is complete the link downloads it;
    // browsers that do not let a page download without a new press of the
    // user's get one with the link's description telling so.
    event.preventDefault();
    link.setAttribute('aria-busy', 'true');
    var mine = offer;
    var what = entry.about.textContent;
    (function more() {
      if (mine !== offer) return;
      if (entry.madeBytes > kMostBytes) {
        entry.pieces = null;
        making = null;
        link.removeAttribute('aria-busy');
        entry.about.textContent = what + ': zu groß für den Browser (mehr als 512 MB); zins-plan --csv schreibt ihn';
        return;
      }
      if (!makePieces(kTurnMs)) {
        setTimeout(more, 0);
        return;
      }
      finish(entry);
      entry.about.textContent = what + ', fertig: zum Herunterladen noch einmal wählen';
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
        making.pieces.push(bytes);
        making.madeBytes += bytes.length;
      };
      if (typeof ZinsPlanView === 'object') ZinsPlanView.attach(programModule);
    },
  };
})();
