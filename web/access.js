// The page for screen readers, beside the canvas and without touching it:
// the program's screen as text (the console's 30 rows and the texts drawn in
// pixels, as the program hands them over whenever it looks for a key), a
// live region that announces what changed there, the canvas as the one
// focusable element of the program with a German label and a description
// of its keys, and the button "Text kopieren".
//
// The program's text comes as lines "<kind><row>[,<first>,<last>]:<text>"
// (src/screen/device/web/WebDevice.h): kind r a console row, t a text drawn
// in pixels, R and T the same showing the alert colour (an R row names the
// columns of its alert characters); a first line "e:" says that the program
// took RETURN since the text before.
'use strict';

(function () {
  var kDescription =
    'Tasten: im Menü 1 Schuldzins-Berechnung, 2 Habenzins-Berechnung, 0 oder RETURN Ende. ' +
    'Zahlen mit Ziffern, Punkt, Minus und E tippen, RETURN übernimmt, die Rücktaste löscht ein Zeichen, ' +
    'Esc alle, 0 bricht ab. In der Zusammenfassung führt jede Taste weiter. ' +
    'Frage zum Verlassen: j oder RETURN beendet, n kehrt zurück. ' +
    'Neues auf dem Bildschirm wird angesagt; der ganze Bildschirmtext folgt dem Programm. ' +
    'Tab verlässt das Programm.';
  // Marks that blink at a prompt: the change to them alone is not news.
  var kPromptMarks = /^[?¿]$/;

  var canvas = document.getElementById('screen');
  var mirror, statusRegion, alertRegion, copyButton;
  var shownText = null;   // the text last handed over
  var shown = null;       // its lines

  function element(tag, attributes, text) {
    var node = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) {
      node.setAttribute(name, attributes[name]);
    });
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function build() {
    var box = element('div', { id: 'zins-access', translate: 'no', lang: 'de' });
    // Read only as the program's description, not a second time on its own.
    var description = element('p', { id: 'zins-keys', hidden: '' }, kDescription);
    mirror = element('section', { id: 'zins-screen-text', class: 'zins-hidden', 'aria-label': 'Bildschirmtext' });
    statusRegion = element('div', { id: 'zins-status', class: 'zins-hidden', role: 'status' });
    alertRegion = element('div', { id: 'zins-alert', class: 'zins-hidden', role: 'alert' });
    copyButton = element('button', { id: 'zins-copy', type: 'button' }, 'Text kopieren');
    box.append(description, copyButton, mirror, statusRegion, alertRegion);
    canvas.after(box);

    canvas.setAttribute('tabindex', '0');
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label', 'Zins - Berechnungen, das Programm');
    canvas.setAttribute('aria-describedby', 'zins-keys');
    canvas.focus({ preventScroll: true });

    copyButton.addEventListener('click', copyText);
  }

  function parse(text) {
    var lines = [];
    text.split('\n').forEach(function (raw) {
      var match = /^([rtRT])(\d+)(?:,(\d+),(\d+))?:(.*)$/.exec(raw);
      if (!match) return;
      lines.push({
        pixel: match[1] === 't' || match[1] === 'T',
        alert: match[1] === 'R' || match[1] === 'T',
        row: Number(match[2]),
        alertFirst: match[3] ? Number(match[3]) : 0,
        alertLast: match[4] ? Number(match[4]) : 0,
        text: match[5],
      });
    });
    // The lines of a row band in order, for matching with the last screen.
    var count = {};
    lines.forEach(function (line) {
      var band = (line.pixel ? 't' : 'r') + line.row;
      count[band] = (count[band] || 0) + 1;
      line.key = band + '.' + count[band];
    });
    return lines;
  }

  function spoken(text) {
    return text.replace(/\s+/g, ' ').trim();
  }

  function lineNode(line) {
    var node = element('div', { class: line.pixel ? 'zins-pixel-text' : 'zins-row', 'data-row': String(line.row) },
                       line.text);
    if (spoken(line.text) === '') node.setAttribute('aria-hidden', 'true');
    return node;
  }

  // A screen with the same lines as the one before (the same form, a typed
  // character) changes only the text of the rows that changed; another
  // screen is built anew.
  function renderMirror(lines, before) {
    var sameLines = before && before.length === lines.length && lines.every(function (line, i) {
      return line.key === before[i].key;
    });
    if (!sameLines) {
      mirror.replaceChildren.apply(mirror, lines.map(lineNode));
      return;
    }
    lines.forEach(function (line, i) {
      if (line.text !== before[i].text) mirror.children[i].replaceWith(lineNode(line));
    });
  }

  // What of a console row is new: the changed characters, widened to whole
  // words. A new prompt mark alone brings its whole row (the next question).
  function changedPart(before, after) {
    var first = 0;
    while (first < after.length && after[first] === before[first]) ++first;
    if (first === after.length && before.length === after.length) return '';
    var last = after.length - 1;
    var lastBefore = before.length - 1;
    while (last > first && lastBefore >= first && after[last] === before[lastBefore]) {
      --last;
      --lastBefore;
    }
    while (first > 0 && after[first - 1] !== ' ') --first;
    while (last + 1 < after.length && after[last + 1] !== ' ') ++last;
    var part = spoken(after.slice(first, last + 1));
    if (kPromptMarks.test(part)) return spoken(after);
    // What is typed comes right after the prompt's mark.
    return part.replace(/^[?¿](?=\S)/, '');
  }

  function alertPart(line) {
    if (line.pixel || !line.alertFirst) return spoken(line.text);
    return spoken(line.text.slice(line.alertFirst - 1, line.alertLast));
  }

  // The announcements for a new screen against the last one.
  function news(lines, before) {
    var said = [];
    var alerts = [];
    var old = {};
    (before || []).forEach(function (line) {
      old[line.key] = line;
    });
    var titleBefore = before && before.filter(function (line) { return line.pixel && line.row === 1; })
      .map(function (line) { return line.text; }).join();
    var title = lines.filter(function (line) { return line.pixel && line.row === 1; })
      .map(function (line) { return line.text; }).join();
    var newScreen = !before || title !== titleBefore;
    lines.forEach(function (line) {
      var previous = old[line.key];
      if (previous && previous.text === line.text && previous.alert === line.alert) return;
      var whole = spoken(line.text);
      if (whole === '' || kPromptMarks.test(whole)) return;
      if (line.alert && !(previous && previous.alert && alertPart(previous) === alertPart(line))) {
        alerts.push(alertPart(line));
        return;
      }
      var part = newScreen || line.pixel || !previous ? whole : changedPart(previous.text, line.text);
      if (part !== '') said.push(part);
    });
    return { said: said, alerts: alerts };
  }

  function announce(region, texts) {
    if (texts.length === 0) return;
    region.replaceChildren.apply(region, texts.map(function (text) { return element('p', {}, text); }));
  }

  function standingAlerts(lines) {
    return lines.filter(function (line) { return line.alert; }).map(alertPart);
  }

  function showScreenText(text) {
    var enterTaken = text.startsWith('e:\n');
    if (enterTaken) text = text.slice(3);
    // The program hands the text over whenever its pixels changed, the
    // blinking prompt's too: most often it is the same text again.
    var found = { said: [], alerts: [] };
    if (text !== shownText) {
      var lines = parse(text);
      renderMirror(lines, shown);
      found = news(lines, shown);
      shownText = text;
      shown = lines;
    }
    // RETURN brought nothing but the same question again (a refused figure
    // asked for anew): the alerts on the screen still stand.
    if (enterTaken && found.alerts.length === 0 && found.said.every(function (said) { return /[?¿]$/.test(said); })) {
      found.alerts = standingAlerts(shown);
    }
    announce(statusRegion, found.said);
    announce(alertRegion, found.alerts);
  }

  // The screen as plain text: each line without its trailing blanks, the
  // empty rows kept.
  function screenText() {
    return (shown || []).map(function (line) { return line.text.replace(/\s+$/, ''); }).join('\n') + '\n';
  }

  function copyText() {
    var text = screenText();
    var done = function () { announce(statusRegion, ['Bildschirmtext kopiert.']); };
    var fallback = function () {
      var field = element('textarea', { class: 'zins-hidden', 'aria-hidden': 'true' });
      field.value = text;
      document.body.append(field);
      field.select();
      var copied = false;
      try {
        copied = document.execCommand('copy');
      } catch (error) {
        copied = false;
      }
      field.remove();
      copyButton.focus();
      if (copied) done(); else announce(alertRegion, ['Der Text ließ sich nicht kopieren.']);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, fallback);
    } else {
      fallback();
    }
  }

  if (canvas) build();
  window.zinsAccess = { showScreenText: showScreenText, screenText: screenText };
})();
