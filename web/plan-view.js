// The plan view: the plan of the last calculation to read on the page, over
// the program's screen. On top the plan's inputs and summary, then a chart of
// the balance (a savings plan: the capital) and of the interest and the
// repayment so far, drawn as SVG with a text for screen readers, then the
// table by years, each year opening to its months. Esc or the close button
// take it back; the program waits meanwhile, its state untouched, and no key
// reaches it.
//
// Every text and figure is the program's own, as the CSV holds it: the view
// asks WebPlanView.cpp for lines of the plan, made by the plan code in
// WebAssembly. Only the lines in view are on the page, so a plan of 2^24
// months opens at once; the program indexes the rest in turns, and the table
// grows meanwhile. Printing gives the inputs, the summary, the chart and the
// yearly table (and the months of a short plan) with the headings on every
// page.
//
// plan-link.js calls ZinsPlanView.open(form, downloads) (0 German CSV text,
// 1 point; the CSV's links for the view's head);
// page.js attaches it through ZinsPlanLink before the program starts.
'use strict';

var ZinsPlanView = (function () {
  var kOpenMs = 100;      // the index made before the view shows
  var kTurnMs = 30;       // each later turn of the index
  var kPrintMonths = 600; // a plan with fewer months prints them too
  var kPrintYears = 1000; // the yearly rows printed at most
  var kMaxSizerPx = 8000000;  // below every browser's largest element
  var kSvg = 'http://www.w3.org/2000/svg';
  var kTitles = {
    1: 'Tilgungsplan',
    2: 'Sparplan',
  };

  var module = null;
  var dialog = null;
  var parts = {};
  var state = null;   // the plan being shown
  var opening = 0;    // counts the openings, so that a stale turn stops
  var decoder = new TextDecoder();
  var lastText = '';
  var lastSamples = null;

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // The texts the program hands over, read at once by the call that asked.
  function ask(fn) {
    lastText = '';
    fn();
    return lastText;
  }

  // The one place that reads the program's lines: fields split at the form's
  // separator, the line end dropped.
  function fieldsOf(line) {
    return line.split(state.separator);
  }
  function linesOf(text) {
    if (text === '') return [];
    var lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  function build() {
    dialog = element('dialog', 'plan-view');
    dialog.id = 'plan-view';
    dialog.setAttribute('aria-labelledby', 'plan-view-title');
    var head = element('div', 'plan-view-head');
    parts.title = element('h2', '', 'Plan');
    parts.title.id = 'plan-view-title';
    parts.close = element('button', 'plan-view-close', 'Schließen');
    parts.close.type = 'button';
    parts.close.title = 'Schließen (Esc)';
    parts.print = element('button', 'plan-view-print', 'Drucken');
    parts.print.type = 'button';
    parts.downloads = element('div', 'plan-view-downloads');
    head.append(parts.title, parts.downloads, parts.print, parts.close);

    parts.inputs = element('section', 'plan-view-inputs');
    parts.summary = element('section', 'plan-view-summary');
    parts.status = element('p', 'plan-view-status');
    parts.status.setAttribute('role', 'status');
    parts.chart = element('figure', 'plan-view-chart');

    parts.tableTitle = element('h3', '', 'Plan nach Jahren');
    parts.tableTitle.id = 'plan-view-table-title';
    parts.hint = element('p', 'plan-view-hint',
                         'Ein Jahr öffnet sich mit seinem Knopf zu seinen Monaten. Die Zeile eines Jahres zeigt die Summen seiner Monate und die Werte an seinem Ende.');
    parts.scroller = element('div', 'plan-view-scroll');
    parts.scroller.tabIndex = 0;
    parts.scroller.setAttribute('role', 'region');
    parts.scroller.setAttribute('aria-labelledby', 'plan-view-table-title');
    parts.sizer = element('div', 'plan-view-sizer');
    parts.table = element('table', 'plan-view-table');
    parts.table.setAttribute('aria-labelledby', 'plan-view-table-title');
    parts.thead = element('thead');
    parts.tbody = element('tbody');
    parts.table.append(parts.thead, parts.tbody);
    parts.sizer.appendChild(parts.table);
    parts.scroller.appendChild(parts.sizer);
    parts.notes = element('section', 'plan-view-notes');
    // What print shows in place of the table in view: every year, and the
    // months of a short plan.
    parts.printTable = element('table', 'plan-view-table plan-view-print-table');
    parts.printTable.setAttribute('aria-hidden', 'true');

    // The view lies over the whole page, its sheet in the middle. Not the
    // browser's modal dialog: that would stay out of the printed pages' flow.
    var sheet = element('div', 'plan-view-sheet');
    sheet.append(head, parts.inputs, parts.summary, parts.status, parts.chart, parts.tableTitle, parts.hint,
                 parts.scroller, parts.printTable, parts.notes);
    dialog.setAttribute('aria-modal', 'true');
    dialog.appendChild(sheet);
    document.body.appendChild(dialog);

    parts.close.addEventListener('click', close);
    parts.print.addEventListener('click', function () {
      window.print();
    });
    parts.scroller.addEventListener('scroll', scheduleRender, { passive: true });
    window.addEventListener('resize', scheduleRender);
    // Printed before the index is complete: what there is so far.
    window.addEventListener('beforeprint', function () {
      if (dialog.open && state && state.heading && !state.complete) buildPrintTable();
    });
    parts.tbody.addEventListener('click', function (event) {
      var button = event.target.closest && event.target.closest('button[data-year]');
      if (button) toggleYear(Number(button.dataset.year));
    });
    // While the view is open no key reaches the program: Esc closes the view
    // (the dialog's own), the rest are the view's. This listener comes
    // before the program's own.
    window.addEventListener('keydown', function (event) {
      if (!dialog.open) return;
      event.stopImmediatePropagation();
      if (event.key === 'Escape') {
        event.preventDefault();
        close();
      }
    }, true);
  }

  // Opens the view of the plan offered last, its texts in the form given;
  // downloads: the CSV's links for its head; offerId: which offer it is, so
  // that the same plan opened again goes on where it was.
  function open(form, downloads, offerId) {
    if (!dialog) build();
    parts.downloads.replaceChildren.apply(parts.downloads, downloads || []);
    if (state && state.offerId === offerId && state.form === form && offerId !== undefined) {
      show(++opening);
      return true;
    }
    var kind = module._zins_view_open(form);
    if (!kind) return false;
    state = {
      offerId: offerId,
      form: form,
      statusAt: 0,       // when the status line last said how far the index is
      kind: kind,
      separator: form === 1 ? ',' : ';',
      complete: false,
      lines: 0,
      years: 0,
      expanded: [],      // the years opened, in order
      rowHeight: 0,
      headHeight: 0,
      shown: '',         // what the table shows now, so a scroll redraws only on change
      heading: null,     // the yearly plan's, heading the table
      monthHeading: null,
      joinMonth: false,
    };
    parts.title.textContent = kTitles[kind];
    parts.status.textContent = 'Der Plan wird gelesen …';
    parts.inputs.replaceChildren();
    parts.summary.replaceChildren();
    parts.notes.replaceChildren();
    parts.chart.replaceChildren();
    parts.printTable.replaceChildren();
    parts.scroller.scrollTop = 0;
    var mine = ++opening;
    indexTurn(kOpenMs);
    show(mine);
    return true;
  }

  // Shows the view and goes on with the index in turns.
  function show(mine) {
    if (!dialog.open) {
      // The rest of the page is out of reach while the view is open.
      state.inert = [];
      Array.prototype.forEach.call(document.body.children, function (node) {
        if (node !== dialog && !node.inert) {
          node.inert = true;
          state.inert.push(node);
        }
      });
      dialog.show();
    }
    parts.close.focus();
    render();
    if (!state.complete) {
      (function more() {
        if (mine !== opening || !dialog.open) return;
        indexTurn(kTurnMs);
        render();
        if (!state.complete) setTimeout(more, 0);
      })();
    }
  }

  function close() {
    if (!dialog || !dialog.open) return;
    dialog.close();
    onClosed();
  }

  function onClosed() {
    ++opening;  // an unfinished index waits for the next opening
    if (state && state.inert) {
      state.inert.forEach(function (node) { node.inert = false; });
      state.inert = null;
    }
    // The keys go to the program again.
    var canvas = document.getElementById('screen');
    if (canvas) canvas.focus();
  }

  function indexTurn(ms) {
    state.complete = module._zins_view_index(ms) === 1;
    state.lines = module._zins_view_lines();
    state.years = module._zins_view_years();
    if (!state.heading && !state.complete) readNotes();
    if (state.complete) {
      finish();
      return;
    }
    // Every few seconds only: the status line is read out on each change.
    var now = performance.now();
    if (now - state.statusAt < 3000) return;
    state.statusAt = now;
    parts.status.textContent = 'Der Plan wird gelesen: ' + state.lines + ' Zeilen bisher …';
  }

  // The lines that are not months: before the first month the inputs and
  // the headings, after the last the summary, between them what the program
  // leaves out. The yearly plan's headings head the table.
  function notesOf(rows) {
    var split = { before: [], after: [], between: [] };
    linesOf(ask(function () { module._zins_view_notes(rows); })).forEach(function (note) {
      var colon = note.indexOf(':');
      var line = Number(note.slice(0, colon));
      var text = note.slice(colon + 1);
      if (text === '') return;
      if (line === 0) split.before.push(text);
      else if (state.complete && line === (rows === 1 ? state.years : state.lines)) split.after.push(text);
      else split.between.push(text);
    });
    return split;
  }

  function readNotes() {
    var months = notesOf(0);
    var years = notesOf(1);
    if (months.before.length === 0 || years.before.length === 0) return;
    state.monthHeading = fieldsOf(months.before.pop());
    state.heading = fieldsOf(years.before.pop());
    // A month's row names its month and year in one cell, under the year's.
    state.joinMonth = state.monthHeading.length === state.heading.length + 1;
    if (state.joinMonth) state.heading[0] = state.monthHeading[1] + ' / ' + state.monthHeading[0];
    // The first line names the plan.
    if (months.before.length > 0 && fieldsOf(months.before[0]).length === 1) {
      parts.title.textContent = months.before.shift();
    }
    showRows(parts.inputs, 'Eingaben', months.before);
    showHeading();
    if (state.complete) {
      showRows(parts.summary, 'Zusammenfassung', months.after);
      showRows(parts.notes, 'Hinweise', months.between);
    }
  }

  // A month's fields as its row shows them.
  function monthCells(fields) {
    if (!state.joinMonth) return fields;
    return [fields[0] + '/' + fields[1]].concat(fields.slice(2));
  }

  // Rows of text fields as a list: the first field names the row, the rest
  // go in pairs of a label and its figure where they come so.
  function showRows(section, title, rows) {
    section.replaceChildren();
    if (rows.length === 0) return;
    section.appendChild(element('h3', '', title));
    var list = element('dl');
    rows.forEach(function (row) {
      var fields = fieldsOf(row).filter(function (field) { return field !== ''; });
      if (fields.length === 1 && fields[0] === title) return;
      if (fields.length % 2 === 1 && fields[0] === title) fields.shift();
      if (fields.length % 2 === 1) {
        list.appendChild(element('dt', 'plan-view-row-name', fields.shift()));
        list.appendChild(element('dd', 'plan-view-row-name'));
      }
      for (var i = 0; i + 1 < fields.length; i += 2) {
        list.appendChild(element('dt', '', fields[i]));
        list.appendChild(element('dd', '', fields[i + 1]));
      }
    });
    section.appendChild(list);
  }

  function showHeading() {
    var row = element('tr');
    state.heading.forEach(function (name) {
      var cell = element('th', '', name);
      cell.scope = 'col';
      row.appendChild(cell);
    });
    parts.thead.replaceChildren(row);
  }

  function finish() {
    state.heading = null;
    readNotes();
    parts.status.textContent = module._zins_view_cut() === 1
      ? 'Die Ansicht zeigt die ersten ' + state.lines + ' Zeilen; zins-plan schreibt den ganzen Plan.'
      : '';
    drawChart();
    buildPrintTable();
  }

  // ----- the table in view -----

  function monthsOf(year) {
    return module._zins_view_year_start(year + 1) - module._zins_view_year_start(year);
  }

  // The rows of the table: each year, and after an opened year its months.
  function rowCount() {
    var count = state.years;
    state.expanded.forEach(function (year) { count += monthsOf(year); });
    return count;
  }

  // What row `index` is: a year, or a month of an opened year.
  function rowAt(index) {
    var shift = 0;
    for (var i = 0; i < state.expanded.length; ++i) {
      var year = state.expanded[i];
      var months = monthsOf(year);
      if (index <= year + shift) break;
      if (index <= year + shift + months) {
        return { year: year, month: index - year - shift - 1 };
      }
      shift += months;
    }
    return { year: index - shift, month: -1 };
  }

  function toggleYear(year) {
    var at = state.expanded.indexOf(year);
    if (at >= 0) state.expanded.splice(at, 1);
    else {
      state.expanded.push(year);
      state.expanded.sort(function (a, b) { return a - b; });
    }
    state.shown = '';
    render();
    var button = parts.tbody.querySelector('button[data-year="' + year + '"]');
    if (button) button.focus();
  }

  var renderDue = false;
  function scheduleRender() {
    if (renderDue || !state) return;
    renderDue = true;
    requestAnimationFrame(function () {
      renderDue = false;
      render();
    });
  }

  // The row with its cells: the year's button heads a year row.
  function makeRow(fields, year, month, rowIndex) {
    var row = element('tr', month < 0 ? 'plan-view-year' : 'plan-view-month');
    row.setAttribute('aria-rowindex', String(rowIndex + 2));
    fields.forEach(function (field, i) {
      var cell;
      if (i === 0 && month < 0) {
        cell = element('th');
        cell.scope = 'row';
        var button = element('button', 'plan-view-toggle');
        button.type = 'button';
        button.dataset.year = String(year);
        var open = state.expanded.indexOf(year) >= 0;
        button.setAttribute('aria-expanded', open ? 'true' : 'false');
        button.textContent = field;
        cell.appendChild(button);
      } else {
        cell = element('td', '', field);
      }
      row.appendChild(cell);
    });
    return row;
  }

  function measure() {
    if (state.rowHeight) return;
    var probe = makeRow(['0'], 0, -1, 0);
    parts.tbody.replaceChildren(probe);
    state.rowHeight = probe.getBoundingClientRect().height || 32;
    state.headHeight = parts.thead.getBoundingClientRect().height || 32;
    parts.tbody.replaceChildren();
  }

  function render() {
    if (!state || !state.heading || !dialog.open) return;
    measure();
    var total = rowCount();
    var rowHeight = state.rowHeight;
    var fullHeight = state.headHeight + total * rowHeight;
    var sizerHeight = Math.min(fullHeight, kMaxSizerPx);
    parts.sizer.style.height = sizerHeight + 'px';
    var viewHeight = parts.scroller.clientHeight;
    var visible = Math.max(1, Math.ceil(viewHeight / rowHeight) + 1);
    var top = parts.scroller.scrollTop;
    // Past the largest element the scroll position maps to rows in proportion.
    var exact = fullHeight === sizerHeight
      ? top / rowHeight
      : top / Math.max(1, sizerHeight - viewHeight) * Math.max(0, total - visible + 1);
    var first = Math.max(0, Math.min(Math.floor(exact), Math.max(0, total - 1)));
    var count = Math.min(visible, total - first);
    var offset = top - (exact - first) * rowHeight;
    parts.table.style.transform = 'translateY(' + Math.max(0, offset) + 'px)';
    parts.table.setAttribute('aria-rowcount', String(total + 1));
    var key = first + ':' + count + ':' + state.years + ':' + state.expanded.join(',');
    if (key === state.shown) return;
    state.shown = key;
    var rows = [];
    fetchRows(first, count).forEach(function (item, i) {
      rows.push(makeRow(item.fields, item.year, item.month, first + i));
    });
    // A year's button that had the focus keeps it while its row stays in view.
    var focused = document.activeElement;
    var focusedYear = focused && parts.tbody.contains(focused) ? focused.dataset.year : null;
    parts.tbody.replaceChildren.apply(parts.tbody, rows);
    if (focusedYear !== null) {
      var again = parts.tbody.querySelector('button[data-year="' + focusedYear + '"]');
      (again || parts.scroller).focus({ preventScroll: true });
    }
  }

  // The fields of rows [first, first + count): runs of years and of months
  // each asked for at once.
  function fetchRows(first, count) {
    var items = [];
    var i = 0;
    while (i < count) {
      var at = rowAt(first + i);
      if (at.month < 0) {
        // Years run on up to an opened one: its months come next.
        var run = 1;
        while (run < count - i && state.expanded.indexOf(at.year + run - 1) < 0) ++run;
        var yearLines = linesOf(ask(function () { module._zins_view_fetch_years(at.year, run); }));
        yearLines.forEach(function (line, k) {
          items.push({ fields: fieldsOf(line), year: at.year + k, month: -1 });
        });
        i += run;
      } else {
        var left = monthsOf(at.year) - at.month;
        var take = Math.min(left, count - i);
        var start = module._zins_view_year_start(at.year) + at.month;
        var monthLines = linesOf(ask(function () { module._zins_view_fetch(start, take); }));
        monthLines.forEach(function (line, k) {
          items.push({ fields: monthCells(fieldsOf(line)), year: at.year, month: at.month + k });
        });
        i += take;
      }
      if (items.length < i) break;  // the program had no more
    }
    return items;
  }

  // ----- the chart -----

  function svg(tag, attributes) {
    var node = document.createElementNS(kSvg, tag);
    Object.keys(attributes || {}).forEach(function (name) {
      node.setAttribute(name, attributes[name]);
    });
    return node;
  }

  // The first and last month as the table shows them, for the chart's text.
  function endRows() {
    var first = linesOf(ask(function () { module._zins_view_fetch(0, 1); }))[0];
    var last = linesOf(ask(function () { module._zins_view_fetch(state.lines - 1, 1); }))[0];
    return { first: fieldsOf(first || ''), last: fieldsOf(last || '') };
  }

  function drawChart() {
    parts.chart.replaceChildren();
    lastSamples = null;
    module._zins_view_samples();
    var samples = lastSamples;
    if (!samples || samples.length === 0) return;
    var loan = state.kind === 1;
    // Each sample: the month's line, then the balance, the interest so far
    // and the amount paid so far (savings: the capital).
    var series = loan
      ? [{ at: 1, className: 'plan-chart-balance' }, { at: 2, className: 'plan-chart-interest' },
         { at: 3, className: 'plan-chart-paid' }]
      : [{ at: 1, className: 'plan-chart-balance' }];
    var width = 640;
    var height = 260;
    var left = 8;
    var right = 8;
    var top = 8;
    var bottom = 8;
    var low = 0;
    var high = 0;
    var lastLine = samples[samples.length - 4] || 1;
    for (var i = 0; i < samples.length; i += 4) {
      series.forEach(function (s) {
        var value = samples[i + s.at];
        if (isFinite(value)) {
          low = Math.min(low, value);
          high = Math.max(high, value);
        }
      });
    }
    if (high === low) high = low + 1;
    var x = function (line) { return left + (width - left - right) * (lastLine > 0 ? line / lastLine : 0); };
    var y = function (value) {
      if (!isFinite(value)) value = value > 0 ? high : low;
      return top + (height - top - bottom) * (1 - (value - low) / (high - low));
    };
    var titleId = 'plan-chart-title';
    var descId = 'plan-chart-desc';
    var picture = svg('svg', { viewBox: '0 0 ' + width + ' ' + height, role: 'img',
                               'aria-labelledby': titleId, 'aria-describedby': descId,
                               preserveAspectRatio: 'none', class: 'plan-chart' });
    var title = svg('title', { id: titleId });
    title.textContent = loan ? 'Restschuld, Zinsen und Zahlungen bisher über die Monate'
                             : 'Kapital über die Monate';
    var desc = svg('desc', { id: descId });
    var ends = endRows();
    desc.textContent = chartText(ends);
    picture.append(title, desc);
    picture.appendChild(svg('line', { x1: left, x2: width - right, y1: y(0), y2: y(0), class: 'plan-chart-axis' }));
    // The interest so far as an area from 0, the repayment so far as the band
    // above it up to the amount paid: the two figures the program stores.
    var area = function (at, base, className) {
      var points = [];
      for (var k = 0; k < samples.length; k += 4) points.push(x(samples[k]) + ',' + y(samples[k + at]));
      for (var m = samples.length - 4; m >= 0; m -= 4) {
        points.push(x(samples[m]) + ',' + (base ? y(samples[m + base]) : y(0)));
      }
      picture.appendChild(svg('polygon', { points: points.join(' '), class: className }));
    };
    if (loan) {
      area(3, 2, 'plan-chart-repaid');
      area(2, 0, 'plan-chart-interest');
    }
    series.forEach(function (s) {
      var points = [];
      for (var k = 0; k < samples.length; k += 4) points.push(x(samples[k]) + ',' + y(samples[k + s.at]));
      picture.appendChild(svg('polyline', { points: points.join(' '), class: 'plan-chart-line ' + s.className }));
    });
    var caption = element('figcaption');
    var legend = loan
      ? [['plan-chart-balance', 'Restschuld'], ['plan-chart-interest', 'Zinsen bisher'],
         ['plan-chart-repaid', 'Tilgung bisher (bis zum Gezahlten)']]
      : [['plan-chart-balance', 'Kapital']];
    legend.forEach(function (entry) {
      var item = element('span', 'plan-chart-key');
      item.appendChild(element('span', 'plan-chart-swatch ' + entry[0]));
      item.appendChild(document.createTextNode(entry[1]));
      caption.appendChild(item);
    });
    var axis = element('p', 'plan-chart-range', chartRange(ends));
    parts.chart.append(picture, caption, axis);
  }

  // From the first month to the last, as the table names them.
  function chartRange(ends) {
    return 'Von ' + ends.first[0] + '/' + ends.first[1] + ' bis ' + ends.last[0] + '/' + ends.last[1] +
           ', ' + state.lines + ' Zeilen.';
  }

  // The chart in words: the figures of the first and the last month.
  function chartText(ends) {
    var h = state.monthHeading;
    var say = function (row) {
      var parts = [];
      for (var i = 2; i < row.length && i < h.length; ++i) parts.push(h[i] + ' ' + row[i]);
      return parts.join(', ');
    };
    return kTitles[state.kind] + ' über ' + state.lines + ' Zeilen. Erster Monat ' + ends.first[0] +
           '/' + ends.first[1] + ': ' + say(ends.first) + '. Letzter Monat ' + ends.last[0] + '/' + ends.last[1] +
           ': ' + say(ends.last) + '.';
  }

  // ----- print -----

  function buildPrintTable() {
    var head = element('thead');
    var row = element('tr');
    state.heading.forEach(function (name) {
      var cell = element('th', '', name);
      cell.scope = 'col';
      row.appendChild(cell);
    });
    head.appendChild(row);
    var body = element('tbody');
    var withMonths = state.lines < kPrintMonths;
    var years = Math.min(state.years, kPrintYears);
    var yearLines = linesOf(ask(function () { module._zins_view_fetch_years(0, years); }));
    yearLines.forEach(function (line, year) {
      body.appendChild(printRow(fieldsOf(line), 'plan-view-year'));
      if (withMonths) {
        var start = module._zins_view_year_start(year);
        var months = linesOf(ask(function () { module._zins_view_fetch(start, monthsOf(year)); }));
        months.forEach(function (month) {
          body.appendChild(printRow(monthCells(fieldsOf(month)), 'plan-view-month'));
        });
      }
    });
    parts.printTable.replaceChildren(head, body);
    if (years < state.years || !state.complete) {
      var note = element('caption', 'plan-view-print-note',
                         state.complete ? 'Gedruckt sind die ersten ' + years + ' von ' + state.years + ' Jahren.'
                                        : 'Gedruckt sind die ersten ' + years + ' Jahre; der Plan wird noch gelesen.');
      parts.printTable.prepend(note);
    }
  }

  function printRow(fields, className) {
    var row = element('tr', className);
    fields.forEach(function (field) {
      row.appendChild(element('td', '', field));
    });
    return row;
  }

  return {
    attach: function (programModule) {
      module = programModule;
      module.onPlanViewText = function (bytes) {
        lastText = decoder.decode(bytes);
      };
      module.onPlanViewSamples = function (values) {
        lastSamples = values;
      };
    },
    open: open,
    close: close,
  };
})();
