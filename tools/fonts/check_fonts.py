#!/usr/bin/env python3
"""Checks the program's bitmap fonts in data/fonts against the rules they must
keep: cell sizes, code ranges, the width table of each font slot, the special
glyphs of the dialog font, and the screen layout of the program's texts drawn
in them (the maker line around the registered sign, the RETURN sign of the
exit question, titles, footer texts and notes).

Usage: python3 tools/fonts/check_fonts.py [--fonts DIR] [--rebuild] [--verbose]

  --rebuild  also runs make_fonts.py into a temporary folder and checks that it
             reproduces the files byte for byte (needs its Debian packages).

Exits with status 1 and one line per broken rule when anything is wrong.
Standard library only.
"""

import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FONTS = os.path.normpath(os.path.join(HERE, '..', '..', 'data', 'fonts'))

FONT_FILES = ['console-8x16.bdf', 'font31-dialog.bdf', 'font32-small.bdf',
              'font34-title.bdf', 'font35-label.bdf']


def cp(text):
    """Code page 437 codes of a text."""
    return list(text.encode('cp437'))


GERMAN = cp('äöüÄÖÜß')
CAPITALS = list(range(65, 91))


class Font:
    """A BDF font read into full cells: glyph code -> (advance, set of ink
    pixels as (column, row) with row 0 at the top of the font's height)."""

    def __init__(self, name):
        self.name = name
        self.props = {}
        self.glyphs = {}
        self.height = None


class Problems:
    def __init__(self, verbose=False):
        self.lines = []
        self.verbose = verbose

    def note(self, message):
        if self.verbose:
            print('  ' + message)

    def add(self, where, message):
        self.lines.append('%s: %s' % (where, message))

    def check(self, ok, where, message):
        if not ok:
            self.add(where, message)
        return ok


def read_bdf(path, problems):
    name = os.path.basename(path)
    font = Font(name)
    with open(path, encoding='ascii') as f:
        lines = f.read().split('\n')
    if not lines or lines[0] != 'STARTFONT 2.1':
        problems.add(name, 'does not start with STARTFONT 2.1')
        return None
    if 'ENDFONT' not in lines:
        problems.add(name, 'no ENDFONT')
    i = 0
    chars = None
    in_props = False
    raw = []
    while i < len(lines):
        words = lines[i].split()
        if not words:
            i += 1
            continue
        key = words[0]
        if key == 'STARTPROPERTIES':
            in_props = True
        elif key == 'ENDPROPERTIES':
            in_props = False
        elif in_props:
            font.props[key] = lines[i].strip()[len(key):].strip().strip('"')
        elif key == 'CHARS':
            chars = int(words[1])
        elif key == 'STARTCHAR':
            glyph = {'name': ' '.join(words[1:]), 'line': i + 1}
        elif key in ('ENCODING', 'DWIDTH'):
            glyph[key] = int(words[1])
        elif key == 'BBX':
            glyph['BBX'] = [int(w) for w in words[1:5]]
        elif key == 'BITMAP':
            w, h = glyph['BBX'][0], glyph['BBX'][1]
            rows = lines[i + 1:i + 1 + h]
            glyph['rows'] = rows
            i += h
            if lines[i + 1] != 'ENDCHAR':
                problems.add(name, 'glyph %s: bitmap not %d rows' % (glyph['name'], h))
            for row in rows:
                if len(row) != (w + 7) // 8 * 2:
                    problems.add(name, 'glyph %s: bitmap row %r not %d bytes'
                                 % (glyph['name'], row, (w + 7) // 8))
                    break
            raw.append(glyph)
        i += 1
    for key in ('FONT_ASCENT', 'FONT_DESCENT'):
        if key not in font.props:
            problems.add(name, 'no %s property' % key)
            return None
    ascent = int(font.props['FONT_ASCENT'])
    font.height = ascent + int(font.props['FONT_DESCENT'])
    problems.check(chars == len(raw), name, 'CHARS %s but %d glyphs' % (chars, len(raw)))
    for glyph in raw:
        code = glyph.get('ENCODING')
        where = '%s code %s' % (name, code)
        if code in font.glyphs:
            problems.add(where, 'appears twice')
            continue
        if 'DWIDTH' not in glyph or 'BBX' not in glyph:
            problems.add(where, 'no DWIDTH or BBX')
            continue
        advance = glyph['DWIDTH']
        w, h, xoff, yoff = glyph['BBX']
        pixels = set()
        for r, row in enumerate(glyph['rows']):
            bits = int(row, 16) if row else 0
            nbits = len(row) * 4
            for c in range(w):
                if bits >> (nbits - 1 - c) & 1:
                    pixels.add((xoff + c, ascent - (yoff + h) + r))
        outside = [(c, r) for c, r in pixels
                   if not (0 <= c < advance and 0 <= r < font.height)]
        problems.check(not outside, where, 'pixels outside its %d x %d cell: %s'
                       % (advance, font.height, sorted(outside)[:4]))
        problems.check(advance > 0, where, 'DWIDTH %d' % advance)
        font.glyphs[code] = (advance, pixels)
    return font


# ---------------------------------------------------------------------------
# Drawing model: each glyph from x, then x grows by its advance plus the
# character spacing; a code beyond the font is skipped.


def advance(font, codes, spacing=1):
    return sum(font.glyphs[c][0] + spacing for c in codes if c in font.glyphs)


def width(font, code):
    return font.glyphs[code][0]


def ink(font, code):
    return font.glyphs[code][1]


def ink_rows(font, code):
    return sorted({r for _, r in ink(font, code)})


def ink_cols(font, code):
    return sorted({c for c, _ in ink(font, code)})


def run_lengths(cells):
    """Lengths of the runs of consecutive numbers in a sorted list."""
    runs = []
    for n in cells:
        if runs and n == runs[-1][1] + 1:
            runs[-1][1] = n
        else:
            runs.append([n, n])
    return [b - a + 1 for a, b in runs]


def joined(a, b):
    """Two pixel spans (first, last) touch or overlap."""
    return a[0] <= b[1] + 1 and b[0] <= a[1] + 1


# ---------------------------------------------------------------------------
# The rules


def check_codes(font, last, problems):
    codes = sorted(font.glyphs)
    problems.check(codes == list(range(last + 1)), font.name,
                   'codes must be 0..%d, each once (found %d codes, %s..%s)'
                   % (last, len(codes), codes[0] if codes else '-', codes[-1] if codes else '-'))


def check_console(font, problems):
    name = font.name
    problems.check(font.height == 16, name, 'FONT_ASCENT + FONT_DESCENT = %d, not 16' % font.height)
    check_codes(font, 255, problems)
    for code, (adv, pixels) in font.glyphs.items():
        problems.check(adv == 8, '%s code %d' % (name, code), 'DWIDTH %d, not 8' % adv)
    blank = sorted(c for c, (_, p) in font.glyphs.items() if not p)
    # NUL, space and the no-break space are blank; every other code shows a glyph.
    problems.check(blank == [0, 32, 255], name, 'blank glyphs %s, expected [0, 32, 255]' % blank)


# Width table: slot -> height, last code, space, digits, "1", capitals.
TABLE = {
    31: ('font31-dialog.bdf', 12, 255, 4, 7, 5, (3, 9)),
    32: ('font32-small.bdf', 8, 255, 4, 6, 4, (2, 6)),
    34: ('font34-title.bdf', 16, 225, 8, 7, 5, (3, 15)),
    35: ('font35-label.bdf', 12, 225, 3, 6, 4, (2, 12)),
}

# Codes that must show a glyph (not blank), per slot.
REAL = {
    31: set(range(33, 127)) | set(GERMAN) | {7, 13, 14, 168, 174, 175, 196, 217}
        | set(range(128, 158)) | set(range(159, 166)),
    32: set(range(33, 127)) | set(GERMAN),
    34: set(range(33, 126)) | set(GERMAN) | {196, 219},
    35: set(range(33, 127)) | set(GERMAN),
}


def check_table(slot, font, problems):
    _, height, last, space, digit, one, (cap_min, cap_max) = TABLE[slot]
    name = font.name
    problems.check(font.height == height, name,
                   'FONT_ASCENT + FONT_DESCENT = %d, not %d' % (font.height, height))
    check_codes(font, last, problems)
    if sorted(font.glyphs) != list(range(last + 1)):
        return False
    problems.check(width(font, 32) == space, name, 'space is %d wide, not %d' % (width(font, 32), space))
    problems.check(not ink(font, 0) and not ink(font, 32), name, 'codes 0 and 32 must be blank')
    for code in range(48, 58):
        want = one if code == 49 else digit
        problems.check(width(font, code) == want, name,
                       'digit %s is %d wide, not %d' % (chr(code), width(font, code), want))
    for code in CAPITALS:
        problems.check(cap_min <= width(font, code) <= cap_max, name,
                       'capital %s is %d wide, not %d..%d'
                       % (chr(code), width(font, code), cap_min, cap_max))
    for code in sorted(REAL[slot]):
        problems.check(bool(ink(font, code)), name, 'code %d must show a glyph' % code)
    blank_widths = sorted({width(font, c) for c in font.glyphs if not ink(font, c)})
    problems.check(blank_widths == [space], name,
                   'blank glyphs must be as wide as the space: %s' % blank_widths)
    return True


def check_dialog_shapes(font, problems):
    """Slot 31: bold capitals in rows 1..9, descenders to row 11, special glyphs."""
    name = font.name
    rows = set()
    for code in CAPITALS:
        rows |= set(ink_rows(font, code))
    problems.check(min(rows) == 1 and max(rows) == 9, name,
                   'capitals must stand in rows 1..9, found %d..%d' % (min(rows), max(rows)))
    for ch in 'gjpqy':
        problems.check(max(ink_rows(font, ord(ch))) == 11, name,
                       'descender of %s must reach row 11' % ch)
    # Two-pixel strokes: the stems of I, l, i, H, n are two pixels wide.
    for ch in 'IliHn':
        code = ord(ch)
        for r in ink_rows(font, code):
            cells = sorted(c for c, rr in ink(font, code) if rr == r)
            runs = run_lengths(cells)
            if ch in 'Hn' and (len(runs) == 1 or r < 5):
                continue            # cross bar, arch and shoulder
            problems.check(all(n == 2 for n in runs), name,
                           '%s: row %d has strokes %s, not two pixels' % (ch, r, runs))
    # 13 and 14: circled R and C, 8 wide, in the 12-pixel cell.
    for code in (13, 14):
        problems.check(width(font, code) == 8 and ink_cols(font, code) == list(range(8)),
                       name, 'code %d must be 8 pixels wide (advance and ink)' % code)
        rows = ink_rows(font, code)
        problems.check(len(rows) >= 8, name, 'code %d is not a circle' % code)
    # 7: solid triangle pointing left, 5 x 7, top-aligned.
    cols, rows = ink_cols(font, 7), ink_rows(font, 7)
    if problems.check(width(font, 7) == 5 and cols == list(range(5)) and rows == list(range(7)),
                      name, 'code 7 must be a 5 x 7 glyph in rows 0..6'):
        spans = []
        for r in rows:
            cells = sorted(c for c, rr in ink(font, 7) if rr == r)
            problems.check(run_lengths(cells) == [len(cells)] and cells[-1] == 4, name,
                           'code 7 row %d is not solid up to the right edge' % r)
            spans.append(cells[0])
        upper, lower = spans[:4], spans[3:]
        problems.check(spans[3] == 0 and upper == sorted(upper, reverse=True) and lower == sorted(lower),
                       name, 'code 7 must narrow from its middle row to the top and bottom')
    # 168, 174, 175 present (checked as real); 196: a horizontal stroke in row 6 (and 7).
    rows = ink_rows(font, 196)
    problems.check(rows in ([6], [6, 7]), name, 'code 196 must be a stroke in row 6 (and 7), found rows %s' % rows)
    for r in rows:
        cells = sorted(c for c, rr in ink(font, 196) if rr == r)
        problems.check(cells == list(range(width(font, 196))), name, 'code 196 row %d must span the glyph' % r)
    # 217: lower-right corner: a bar to the left of a stem rising from it.
    bar, stem_cols = corner_parts(font)
    problems.check(bar is not None and stem_cols is not None, name,
                   'code 217 must be a bar ending at a stem that rises from it')


def corner_parts(font):
    """Rows of the horizontal bar and columns of the stem of code 217 (┘)."""
    pixels = ink(font, 217)
    if not pixels:
        return None, None
    rows = ink_rows(font, 217)
    wide = [r for r in rows if len([1 for c, rr in pixels if rr == r]) >= 3]
    if not wide or wide != list(range(wide[0], wide[-1] + 1)) or wide[-1] != rows[-1]:
        return None, None
    above = {c for c, r in pixels if r < wide[0]}
    right = max(c for c, _ in pixels)
    if not above or max(above) != right or min(c for c, _ in pixels) != 0:
        return None, None
    return wide, sorted(above)


def check_layout(fonts, problems):
    f31, f34, f35 = fonts[31], fonts[34], fonts[35]
    where = 'layout'

    def text_end(font, x, text, spacing=1):
        codes = cp(text) if isinstance(text, str) else text
        return x + advance(font, codes, spacing)

    # Maker line of the title screen: the registered sign at 328 between the blanks.
    a = advance(f31, cp('ein »calvenotech'))
    blanks = 2 * (width(f31, 32) + 1)
    problems.note('A = %d: "ein »calvenotech" 220..%d, blanks %d..%d, registered sign 328..%d'
                  % (a, 220 + a - 1, 220 + a, 220 + a + blanks - 1, 328 + width(f31, 13) - 1))
    problems.check(220 + a <= 328 and 328 + width(f31, 13) <= 220 + a + blanks, where,
                   'registered sign at 328 not inside the blanks after "ein »calvenotech" '
                   '(A = %d, blanks %d..%d)' % (a, 220 + a, 220 + a + blanks - 1))

    # Exit question and its RETURN sign.
    question = '=>    Wollen Sie das Programm wirklich verlassen  j oder      / n  ? '
    problems.check(len(question) == 69, where, 'exit question is not 69 characters')
    b = advance(f31, cp(question[:56]))
    gap_end = 50 + b + 6 * (width(f31, 32) + 1)
    problems.check(50 + b <= 425 and 435 + width(f31, 217) <= gap_end, where,
                   'RETURN sign 425..%d not inside the gap %d..%d after "j oder" (B = %d)'
                   % (435 + width(f31, 217) - 1, 50 + b, gap_end - 1, b))
    end = text_end(f31, 50, question)
    problems.note('B = %d: gap after "j oder" %d..%d, RETURN sign 425..%d; question ends at %d'
                  % (b, 50 + b, gap_end - 1, 435 + width(f31, 217) - 1, end))
    problems.check(end <= 560, where, 'exit question ends at %d, after 560' % end)
    for ch in '?¿':
        problems.check(560 + width(f31, cp(ch)[0]) <= 640, where, 'prompt %s leaves the screen' % ch)
    # The three pieces join: same screen rows, touching spans.
    stroke_rows = {440 + r for r in ink_rows(f31, 196)}
    tri_rows = ink_rows(f31, 7)
    tri_middle = 443 + (tri_rows[0] + tri_rows[-1]) // 2 if tri_rows else None
    bar, _ = corner_parts(f31)
    bar_rows = {439 + r for r in bar} if bar else set()
    problems.check(tri_middle in stroke_rows, where,
                   'arrowhead middle row %s not on the stroke rows %s' % (tri_middle, sorted(stroke_rows)))
    problems.check(bar_rows == stroke_rows, where,
                   'corner bar rows %s differ from the stroke rows %s' % (sorted(bar_rows), sorted(stroke_rows)))
    for r in sorted(stroke_rows):
        tri = [425 + c for c, rr in ink(f31, 7) if 443 + rr == r]
        stroke = [429 + c for c, rr in ink(f31, 196) if 440 + rr == r]
        corner = [435 + c for c, rr in ink(f31, 217) if 439 + rr == r]
        ok = tri and stroke and corner and \
            joined((min(tri), max(tri)), (min(stroke), max(stroke))) and \
            joined((min(stroke), max(stroke)), (min(corner), max(corner)))
        problems.check(bool(ok), where, 'RETURN sign broken on screen row %d' % r)

    # Titles: inside the bar, about centred on the 640 pixel screen.
    for x, title in [(110, '>>>>            Zins - Berechnungen            <<<<'),
                     (115, '>>>>            Schuldzinsberechnung           <<<<'),
                     (115, '>>>>            Habenzinsberechnung           <<<<')]:
        end = text_end(f34, x, title)
        centre = (x + end - 1) / 2
        problems.note('title %r from %d ends at %d, middle %.1f' % (title.strip('<> '), x, end, centre))
        problems.check(end <= 639, where, 'title %r ends at %d, after 639' % (title.strip('<> '), end))
        problems.check(abs(centre - 319.5) <= 20, where,
                       'title %r is off centre (middle at %.1f)' % (title.strip('<> '), centre))

    # Footer strip and notes: (font, x, text, right limit, limit included).
    items = [
        (f35, 4, 'Version 1', 220, False),
        (f35, 4, 'ohne Gewähr und Haftung', 555, False),
        (f31, 220, 'ein »calvenotech  «- Programm', 555, False),
        (f31, 222, cp('ein »calvenotech') + [13] + cp('« -Programm'), 550, True),
        (f31, 560, '<┘ = z.Menü', 638, True),
        (f31, 555, [14] + cp('calv. 2026'), 638, True),
        (f31, 20, 'Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung.', 638, True),
        (f31, 20, 'Abzuziehen davon sind Gebühren (Preisabrechnungen) des Anlageinstituts.', 638, True),
        (f31, 20, 'und die steuerlichen Abgaben an den Fiskus.', 638, True),
    ]
    for font, x, text, limit, inclusive in items:
        end = text_end(font, x, text)
        ok = end <= limit if inclusive else end < limit
        label = text if isinstance(text, str) else ''.join(
            bytes([c]).decode('cp437') if c >= 32 else '<%d>' % c for c in text)
        problems.note('%r from %d ends at %d' % (label, x, end))
        problems.check(ok, where, '%r from %d ends at %d, limit %s %d'
                       % (label, x, end, '<=' if inclusive else '<', limit))
    return a, b


def check_rebuild(fonts_dir, problems):
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, os.path.join(HERE, 'make_fonts.py'), '--out', out],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            problems.add('rebuild', 'make_fonts.py failed:\n' + run.stdout)
            return
        for name in FONT_FILES:
            same = filecmp.cmp(os.path.join(out, name), os.path.join(fonts_dir, name), shallow=False)
            problems.check(same, 'rebuild', '%s differs from what make_fonts.py writes' % name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--fonts', default=DEFAULT_FONTS)
    parser.add_argument('--rebuild', action='store_true')
    parser.add_argument('--verbose', action='store_true', help='print the measured layout')
    args = parser.parse_args()
    problems = Problems(args.verbose)
    fonts = {}
    for name in FONT_FILES:
        path = os.path.join(args.fonts, name)
        if not os.path.exists(path):
            problems.add(name, 'missing')
            continue
        fonts[name] = read_bdf(path, problems)
    if fonts.get('console-8x16.bdf'):
        check_console(fonts['console-8x16.bdf'], problems)
    slots = {}
    for slot, row in TABLE.items():
        font = fonts.get(row[0])
        if font and check_table(slot, font, problems):
            slots[slot] = font
    if 31 in slots:
        check_dialog_shapes(slots[31], problems)
    if all(s in slots for s in (31, 34, 35)):
        a, b = check_layout(slots, problems)
    if args.rebuild:
        check_rebuild(args.fonts, problems)
    if problems.lines:
        for line in problems.lines:
            print('FAIL', line)
        print('%d problem(s) in %s' % (len(problems.lines), args.fonts))
        return 1
    print('fonts OK: %s (A = %d, B = %d)' % (', '.join(FONT_FILES), a, b))
    return 0


if __name__ == '__main__':
    sys.exit(main())
