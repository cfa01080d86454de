// The page for screen readers, beside the canvas and without touching it:
// the program's screen as text (the console's 30 rows and the texts drawn in
// pixels, as the program hands them over whenever it looks for a key), a
// live region that announces what changed there, the canvas as the one
// focusable element of the program with a German label and a description
// of its keys, and the button "Text kopieren"; and the browser's copy and
// paste with the program focused: copy takes the screen as text, paste
// types the text as keys.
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
    copyButton = element('button', { id: 'zins-copy', class: 'control', type: 'button', title: 'Text kopieren',
                                     'aria-label': 'Text kopieren' });
    copyButton.innerHTML = '<svg viewBox="0 0 20 20" width="20" height="20" aria-hidden="true">' +
      '<rect x="6.5" y="6.5" width="10" height="11" rx="1" fill="none" stroke="currentColor" stroke-width="1.5"/>' +
      '<path d="M4 13.5H3.5v-10a1 1 0 0 1 1-1h8v1" fill="none" stroke="currentColor" stroke-width="1.5"/></svg>';
    box.append(description, mirror, statusRegion, alertRegion);
    canvas.after(box);
    document.getElementById('controls').prepend(copyButton);

    canvas.setAttribute('tabindex', '0');
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label', 'Zins - Berechnungen, das Programm');
    canvas.setAttribute('aria-describedby', 'zins-keys');
    canvas.focus({ preventScroll: true });

    // A click or tap leaves the focus with the program, so that the keys
    // typed next reach it.
    copyButton.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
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

  // What a screen reader is told of a line: its words without the frame's
  // decoration (arrows and rules of >, <, -, =, the bullets, the blinking
  // prompt's mark), the RETURN sign said as the key's name.
  var kReturnSign = /^[<◄‹]?─*┘$/;
  var kRule = /^(?:[-=<>─]{2,}|[-=─]+[>►]|[<◄][-=─]+|[*?¿])$/;
  function announced(text) {
    var words = [];
    spoken(text).split(' ').forEach(function (word) {
      if (kReturnSign.test(word)) {
        if (words[words.length - 1] !== 'RETURN') words.push('Eingabetaste');
      } else if (!kRule.test(word)) {
        words.push(word);
      }
    });
    return words.join(' ');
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
    // Leaving a question drawn over the screen (the exit question) brings
    // the screen under it back: it is told anew.
    var pixelAlert = function (line) { return line.pixel && line.alert; };
    var questionLeft = before && before.some(pixelAlert) && !lines.some(pixelAlert);
    var newScreen = !before || title !== titleBefore || questionLeft;
    lines.forEach(function (line) {
      var previous = old[line.key];
      if (!questionLeft && previous && previous.text === line.text && previous.alert === line.alert) return;
      var whole = spoken(line.text);
      if (whole === '' || kPromptMarks.test(whole)) return;
      if (line.alert && !(previous && previous.alert && alertPart(previous) === alertPart(line))) {
        alerts.push(alertPart(line));
        return;
      }
      var part = newScreen || line.pixel || !previous ? whole : changedPart(previous.text, line.text);
      if (part !== '') said.push(part);
    });
    // A question drawn over the screen comes alone: the key that brought
    // it (RETURN in the menu, echoed there as 0) is not news.
    var questionCame = lines.some(function (line) {
      return pixelAlert(line) && !(old[line.key] && old[line.key].text === line.text && old[line.key].alert);
    });
    if (questionCame) said = [];
    return { said: said, alerts: alerts };
  }

  function announce(region, texts) {
    texts = texts.map(announced).filter(function (text) { return text !== ''; });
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
    var alertsLeft = false;
    if (text !== shownText) {
      var lines = parse(text);
      alertsLeft = shown !== null && standingAlerts(shown).length > 0 && standingAlerts(lines).length === 0;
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
    // An alert that no longer stands on the screen is not left to be read.
    if (alertsLeft) alertRegion.replaceChildren();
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
      var focused = document.activeElement;
      document.body.append(field);
      field.select();
      var copied = false;
      try {
        copied = document.execCommand('copy');
      } catch (error) {
        copied = false;
      }
      field.remove();
      if (focused && focused.focus) focused.focus({ preventScroll: true });
      if (copied) done(); else announce(alertRegion, ['Der Text ließ sich nicht kopieren.']);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, fallback);
    } else {
      fallback();
    }
  }

  // The browser's copy (Ctrl+C, Cmd+C, its menu) with the program focused
  // and nothing selected on the page: the screen as text, as the button.
  function onCopy(event) {
    if (document.activeElement !== canvas || !event.clipboardData) return;
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed && selection.toString() !== '') return;
    event.clipboardData.setData('text/plain', screenText());
    event.preventDefault();
    announce(statusRegion, ['Bildschirmtext kopiert.']);
  }

  // A paste longer than this is refused: in the menu, lines of figures
  // would be taken as menu keys and the answers of the questions after.
  var kMostPastedLines = 2;
  var kMostPastedCharacters = 160;
  var host = null;

  // The browser's paste with the program focused types the text as the
  // keys typed one by one would: a line end as RETURN, every character as
  // its key; a character no key types (a control character, one the
  // program's code page lacks) is left out.
  function onPaste(event) {
    if (document.activeElement !== canvas || !event.clipboardData) return;
    event.preventDefault();
    var text = event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
    var lines = text.replace(/\n$/, '').split('\n');
    if (lines.length > kMostPastedLines || text.length > kMostPastedCharacters) {
      if (window.zinsPage) {
        window.zinsPage.note('paste', 'Nicht eingefügt: mehr als zwei Zeilen.', { alert: true });
        // The notice goes with the next key.
        window.addEventListener('keydown', function () {
          window.zinsPage.note('paste', null);
        }, { once: true, capture: true });
      }
      return;
    }
    if (window.zinsPage) window.zinsPage.note('paste', null);
    if (!host || !host.pressKey) return;
    Array.from(text).forEach(function (character) {
      if (character === '\n') {
        host.pressKey('Enter', 'Enter', 0);
      } else if (!/[\u0000-\u001f\u007f-\u009f]/.test(character)) {
        host.pressKey(character, '', 0);
      }
    });
  }

  // Says a text of the page's own, as status or as alert.
  function say(text, alert) {
    announce(alert ? alertRegion : statusRegion, [text]);
  }

  if (canvas) {
    build();
    document.addEventListener('copy', onCopy);
    document.addEventListener('paste', onPaste);
  }
  window.zinsAccess = {
    showScreenText: showScreenText,
    screenText: screenText,
    say: say,
    announced: announced,
    attach: function (programHost) {
      host = programHost;
    },
  };
})();
