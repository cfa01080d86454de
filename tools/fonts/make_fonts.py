#!/usr/bin/env python3
"""Builds the program's bitmap fonts, data/fonts/*.bdf, from Debian font packages.

Needs these Debian packages (apt-get install -y ...):
  pcf2bdf              converts the packaged PCF fonts to BDF text
  xfonts-terminus-dos  ter-u16n_ibm437: the 8 x 16 console font (code page 437)
  xfonts-75dpi         helvB12, helvR08, helvR12, helvR14: the four proportional fonts

Usage: python3 tools/fonts/make_fonts.py [--out DIR] [--verbose]

The output is deterministic: running the script again rewrites the committed
files byte for byte. Every change made to the source glyphs is written down in
this file: moved rows and bearings in the per-font tables, redrawn and new
glyphs as ASCII art ('#' = ink, '.' = paper, one string per pixel row).

All fonts are written in code page 437 order (ENCODING = the code page 437 byte).
Every glyph is stored as a full cell: BBX = DWIDTH x font height, so its pixels
are always inside rows 0..height-1 and columns 0..DWIDTH-1, top-aligned.
"""

import argparse
import gzip
import os
import subprocess

TERMINUS_DIR = '/usr/share/fonts/X11/misc'
HELV_DIR = '/usr/share/fonts/X11/75dpi'

# ---------------------------------------------------------------------------
# Code page 437

# Codes 1..31 and 127 show pictures in code page 437; Python's cp437 codec maps
# them to control characters, so they are listed here.
_CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_to_unicode(code):
    if code < 32:
        return _CP437_LOW[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode('cp437'))


def cp437(text):
    """Code page 437 codes of a Unicode text."""
    return list(text.encode('cp437'))


GERMAN = cp437('äöüÄÖÜß')

# ---------------------------------------------------------------------------
# Reading the sources


class SourceGlyph:
    """A glyph of a source font: advance and ink pixels (x from the pen
    position to the right, y from the baseline row upwards; y = 0 is the
    lowest row of a letter without descender)."""

    def __init__(self, advance, pixels):
        self.advance = advance
        self.pixels = pixels


def parse_bdf(text):
    """Properties and glyphs (by ENCODING) of a BDF font."""
    props = {}
    glyphs = {}
    lines = text.split('\n')
    i = 0
    in_props = False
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
            value = lines[i].strip()[len(key):].strip()
            if value.startswith('"') and value.endswith('"'):
                value = value[1:-1].replace('""', '"')
            props[key] = value
        elif key == 'STARTCHAR':
            encoding = advance = None
            bbx = (0, 0, 0, 0)
        elif key == 'ENCODING':
            encoding = int(words[1])
        elif key == 'DWIDTH':
            advance = int(words[1])
        elif key == 'BBX':
            bbx = tuple(int(w) for w in words[1:5])
        elif key == 'BITMAP':
            width, height, xoff, yoff = bbx
            pixels = set()
            for row in range(height):
                i += 1
                bits = int(lines[i].strip() or '0', 16)
                nbits = len(lines[i].strip()) * 4
                for col in range(width):
                    if bits >> (nbits - 1 - col) & 1:
                        pixels.add((xoff + col, yoff + height - 1 - row))
            glyphs[encoding] = SourceGlyph(advance, pixels)
        i += 1
    return props, glyphs


def load_pcf(path):
    """A gzipped PCF font, converted by pcf2bdf and parsed."""
    with open(path, 'rb') as f:
        data = gzip.decompress(f.read())
    bdf = subprocess.run(['pcf2bdf'], input=data, stdout=subprocess.PIPE,
                         check=True).stdout
    return parse_bdf(bdf.decode('latin-1'))


# ---------------------------------------------------------------------------
# Glyphs in the target cell


class Glyph:
    """A glyph in its cell: advance (DWIDTH) and ink pixels as (column, row),
    row 0 at the top of the font's height."""

    def __init__(self, advance, pixels, name):
        self.advance = advance
        self.pixels = set(pixels)
        self.name = name

    def rows_used(self):
        return sorted({r for _, r in self.pixels})

    def ink_left(self):
        return min((c for c, _ in self.pixels), default=0)

    def ink_right(self):
        """One past the rightmost ink column."""
        return max((c + 1 for c, _ in self.pixels), default=0)

    def row_bits(self, row):
        return frozenset(c for c, r in self.pixels if r == row)


def from_art(art, name):
    """A glyph drawn as ASCII art: one string per row from row 0 down, all of
    the same length (the advance)."""
    widths = {len(line) for line in art}
    assert len(widths) == 1, name
    pixels = {(c, r) for r, line in enumerate(art)
              for c, ch in enumerate(line) if ch == '#'}
    return Glyph(widths.pop(), pixels, name)


def place(src, baseline, name):
    """A source glyph placed so that its baseline row is the cell's row
    `baseline`; columns as in the source (may still be negative)."""
    return Glyph(src.advance, {(x, baseline - y) for x, y in src.pixels}, name)


def drop_row(glyph, row, baseline):
    """Removes one pixel row. Above or on the baseline the rows over it move
    down by one; below the baseline the rows under it move up by one."""
    pixels = set()
    for c, r in glyph.pixels:
        if r == row:
            continue
        if row <= baseline and r < row:
            r += 1
        elif row > baseline and r > row:
            r -= 1
        pixels.add((c, r))
    glyph.pixels = pixels


def shift(glyph, dx=0, dy=0):
    glyph.pixels = {(c + dx, r + dy) for c, r in glyph.pixels}


def set_bearings(glyph, left=None, right=None, advance=None):
    """Moves the ink to `left` blank columns and sets the advance, either as
    `right` blank columns after the ink or directly."""
    if left is not None and glyph.pixels:
        shift(glyph, dx=left - glyph.ink_left())
    if right is not None:
        glyph.advance = glyph.ink_right() + right
    if advance is not None:
        glyph.advance = advance


def squeeze_to_height(glyph, height, baseline, log, letter, lower):
    """Fits a glyph that reaches over the top or under the bottom of the cell.
    A sign that is not taller than the cell is moved up or down. A letter
    keeps its baseline: rows that repeat their neighbour are removed (so the
    shape stays the same), else blank rows; over a small letter the blank
    row under its accent goes first, so that it keeps its x-height. Used for the accented capitals
    and descenders that the hand edits do not cover; reported with --verbose."""
    if not glyph.pixels:
        return
    top, bottom = min(glyph.rows_used()), max(glyph.rows_used())
    if not letter and bottom - top < height:
        if top < 0:
            log('%s: moved down %d' % (glyph.name, -top))
            shift(glyph, dy=-top)
        elif bottom > height - 1:
            log('%s: moved up %d' % (glyph.name, bottom - height + 1))
            shift(glyph, dy=height - 1 - bottom)
        return
    while min(glyph.rows_used()) < 0:
        top = min(glyph.rows_used())
        middle = (top + baseline) / 2
        repeats = [r for r in range(top + 1, baseline + 1)
                   if glyph.row_bits(r) and glyph.row_bits(r) == glyph.row_bits(r - 1)]
        blanks = [r for r in range(top + 1, baseline + 1) if not glyph.row_bits(r)]
        if blanks and (lower or not repeats):
            row = blanks[0]
        elif repeats:
            row = min(repeats, key=lambda r: (abs(r - middle), r))
        else:
            raise ValueError('%s: cannot fit under the top' % glyph.name)
        log('%s: row %d removed (too high)' % (glyph.name, row))
        drop_row(glyph, row, baseline)
    while max(glyph.rows_used()) > height - 1:
        bottom = max(glyph.rows_used())
        repeats = [r for r in range(baseline + 1, bottom + 1)
                   if glyph.row_bits(r) and glyph.row_bits(r) == glyph.row_bits(r - 1)]
        blanks = [r for r in range(baseline + 1, bottom) if not glyph.row_bits(r)]
        if repeats:
            row = repeats[-1]
        elif blanks:
            row = blanks[0]
        else:
            raise ValueError('%s: cannot fit over the bottom' % glyph.name)
        log('%s: row %d removed (too low)' % (glyph.name, row))
        drop_row(glyph, row, baseline)


# ---------------------------------------------------------------------------
# Writing BDF


def bdf_string(value):
    return '"%s"' % value.replace('"', '""')


def write_bdf(path, font, glyphs):
    """Writes a font: `font` holds the names and metrics, `glyphs` maps every
    code from 0 to the last code to a Glyph inside the cell."""
    height = font['height']
    ascent = font['ascent']
    descent = height - ascent
    codes = sorted(glyphs)
    assert codes == list(range(len(codes))), 'codes must run from 0 without gaps'
    max_advance = max(g.advance for g in glyphs.values())
    props = [
        ('FOUNDRY', bdf_string(font['foundry'])),
        ('FAMILY_NAME', bdf_string(font['family'])),
        ('WEIGHT_NAME', bdf_string(font['weight'])),
        ('SLANT', '"R"'),
        ('SETWIDTH_NAME', '"Normal"'),
        ('ADD_STYLE_NAME', '""'),
        ('PIXEL_SIZE', str(height)),
        ('POINT_SIZE', str(height * 10)),
        ('RESOLUTION_X', '72'),
        ('RESOLUTION_Y', '72'),
        ('SPACING', bdf_string(font['spacing'])),
        ('AVERAGE_WIDTH', str(round(10 * sum(g.advance for g in glyphs.values()) / len(glyphs)))),
        ('CHARSET_REGISTRY', '"IBM"'),
        ('CHARSET_ENCODING', '"CP437"'),
        ('FONT_ASCENT', str(ascent)),
        ('FONT_DESCENT', str(descent)),
        ('DEFAULT_CHAR', '0'),
        ('COPYRIGHT', bdf_string(font['copyright'])),
        ('NOTICE', bdf_string(font['notice'])),
    ]
    xlfd = '-%s-%s-%s-R-Normal--%d-%d-72-72-%s-%s-IBM-CP437' % (
        font['foundry'], font['family'], font['weight'], height, height * 10,
        font['spacing'], dict(props)['AVERAGE_WIDTH'])
    out = ['STARTFONT 2.1']
    for line in font['comments']:
        out.append(('COMMENT ' + line).rstrip())
    out += ['FONT ' + xlfd,
            'SIZE %d 72 72' % height,
            'FONTBOUNDINGBOX %d %d 0 %d' % (max_advance, height, -descent),
            'STARTPROPERTIES %d' % len(props)]
    out += ['%s %s' % p for p in props]
    out += ['ENDPROPERTIES', 'CHARS %d' % len(codes)]
    for code in codes:
        g = glyphs[code]
        for c, r in g.pixels:
            assert 0 <= c < g.advance and 0 <= r < height, \
                '%s: pixel (%d, %d) outside its %d x %d cell' % (g.name, c, r, g.advance, height)
        nbytes = (g.advance + 7) // 8
        out += ['STARTCHAR ' + g.name,
                'ENCODING %d' % code,
                'SWIDTH %d 0' % round(g.advance * 1000 / height),
                'DWIDTH %d 0' % g.advance,
                'BBX %d %d 0 %d' % (g.advance, height, -descent),
                'BITMAP']
        for r in range(height):
            bits = 0
            for c in g.row_bits(r):
                bits |= 1 << (nbytes * 8 - 1 - c)
            out.append('%0*X' % (nbytes * 2, bits))
        out.append('ENDCHAR')
    out.append('ENDFONT')
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


def glyph_name(code):
    u = cp437_to_unicode(code)
    return 'cp%03d-U+%04X' % (code, u)


def blank(advance, name):
    return Glyph(advance, set(), name)


# ---------------------------------------------------------------------------
# The 8 x 16 console font

CONSOLE_SOURCE = os.path.join(TERMINUS_DIR, 'ter-u16n_ibm437.pcf.gz')

# The source has no glyph for 7 (bullet) and 14 (two beamed notes); both are
# drawn here in the style of their neighbours 8 (inverse bullet) and 13 (note).
# Code 0 (NUL) is blank on the screen; the source shows a dotted box there.
CONSOLE_ART = {
    0: ['........'] * 16,
    7: [
        '........',
        '........',
        '........',
        '........',
        '........',
        '........',
        '...##...',
        '..####..',
        '..####..',
        '...##...',
        '........',
        '........',
        '........',
        '........',
        '........',
        '........',
    ],
    14: [
        '........',
        '........',
        '..######',
        '..#....#',
        '..######',
        '..#....#',
        '..#....#',
        '..#....#',
        '..#....#',
        '..#....#',
        '..#....#',
        '##....##',
        '........',
        '........',
        '........',
        '........',
    ],
}


def build_console(log):
    props, src = load_pcf(CONSOLE_SOURCE)
    glyphs = {}
    for code in range(256):
        name = glyph_name(code)
        if code in CONSOLE_ART:
            glyph = from_art(CONSOLE_ART[code], name)
            log('console %d: drawn by hand' % code)
        else:
            glyph = place(src[code], 11, name)
        assert glyph.advance == 8, name
        glyphs[code] = glyph
    for code in (0, 32):
        assert not glyphs[code].pixels
    font = {
        'foundry': 'Zins', 'family': 'Zins Console', 'weight': 'Medium',
        'spacing': 'C', 'height': 16, 'ascent': 12,
        'copyright': props['COPYRIGHT'],
        'notice': props['NOTICE'] + '; modified',
        'comments': [
            'Zins Console 8x16: code page 437 console font of Zins-Berechnungen.',
            'Derived from Terminus Font (ter-u16n, code page 437 build) of the',
            'Debian package xfonts-terminus-dos: glyphs 7 and 14 added,',
            'glyph 0 made blank.',
            'Terminus Font: copyright Dimitar Toshkov Zhekov, with Reserved Font',
            'Name "Terminus Font"; licensed under the SIL Open Font License,',
            'Version 1.1 (see LICENSE-terminus.txt). This modified font is',
            'distributed under the same licence.',
        ],
    }
    return font, glyphs


# ---------------------------------------------------------------------------
# The proportional fonts
#
# Each is described by a table (SLOT31, SLOT32, SLOT34, SLOT35 below):
#   source      the helv font of xfonts-75dpi it is made from
#   height      cell height; baseline: the cell row of the source's baseline row
#   codes       number of codes (0 .. codes-1); space: advance of 32;
#               blank: advance of the blank glyphs (codes without a glyph)
#   real        which codes take their glyph from the source (if it has one)
#   edits       per code, rows removed before fitting: ('drop', row) with rows
#               counted as placed (source baseline on `baseline`); rows over
#               the baseline move down, rows under it move up
#   metrics     the rule for the bearings; bearings: per code (left, right);
#               advances: per code, the advance set last
#   art         glyphs drawn by hand, replacing the source; names: their names
#   blank_unfit leave glyphs blank that cannot be fitted into the height


def keep_source_metrics(glyph):
    """Source bearings, moved right where the ink starts left of the pen."""
    if glyph.pixels and glyph.ink_left() < 0:
        move = -glyph.ink_left()
        shift(glyph, dx=move)
        glyph.advance += move
    glyph.advance = max(glyph.advance, glyph.ink_right())


def apply_edit(glyph, edit, baseline):
    kind = edit[0]
    if kind == 'drop':            # ('drop', row): remove a pixel row
        drop_row(glyph, edit[1], baseline)
    else:
        raise ValueError(kind)


def build_proportional(table, log):
    """One proportional font from its table (SLOT31, SLOT32, SLOT34, SLOT35)."""
    props, src = load_pcf(os.path.join(HELV_DIR, table['source'] + '.pcf.gz'))
    height, baseline = table['height'], table['baseline']
    glyphs = {}
    for code in range(table['codes']):
        name = table.get('names', {}).get(code, glyph_name(code))
        uni = cp437_to_unicode(code)
        if code in table['art']:
            glyph = from_art(table['art'][code], name)
            assert len(table['art'][code]) == height, name
            log('%s %d: drawn by hand' % (table['family'], code))
        elif code == 32:
            glyph = blank(table['space'], name)
        elif code != 0 and table['real'](code) and uni in src:
            glyph = place(src[uni], baseline, name)
            if not glyph.pixels:          # the no-break space
                glyphs[code] = blank(table['blank'], name)
                continue
            for edit in table['edits'].get(code, ()):
                apply_edit(glyph, edit, baseline)
            try:
                squeeze_to_height(glyph, height, baseline,
                                  lambda m: log('%s %d %s' % (table['family'], code, m)),
                                  is_letter(code), chr(uni).islower())
            except ValueError:
                if not table.get('blank_unfit'):
                    raise
                log('%s %d: does not fit, left blank' % (table['family'], code))
                glyphs[code] = blank(table['blank'], name)
                continue
            table['metrics'](code, glyph)
            if code in table.get('bearings', {}):
                left, right = table['bearings'][code]
                set_bearings(glyph, left=left, right=right)
            if code in table['advances']:
                set_bearings(glyph, advance=table['advances'][code])
        else:
            glyph = blank(table['blank'], name)
        glyphs[code] = glyph
    font = {
        'foundry': 'Zins', 'family': table['family'], 'weight': table['weight'],
        'spacing': 'P', 'height': height, 'ascent': baseline + 1,
        'copyright': props['COPYRIGHT'],
        'notice': 'Modified from the Adobe 75 dpi X11 bitmap font %s; '
                  'permission notice in LICENSE-xfonts-75dpi.txt.' % table['source'],
        'comments': [
            '%s: bitmap font of Zins-Berechnungen, code page 437 order.' % table['family'],
            'Derived from %s of the Debian package xfonts-75dpi' % table['source'],
            '(font-adobe-75dpi); changed as written in tools/fonts/make_fonts.py.',
            'Permission notice: see LICENSE-xfonts-75dpi.txt.',
        ],
    }
    return font, glyphs


def is_letter(code):
    return chr(cp437_to_unicode(code)).isalpha()


def is_digit(code):
    return 48 <= code <= 57


# ---------------------------------------------------------------------------
# Slot 31: the dialog and footer font, bold, 12 pixels high, codes 0..255.
# Source helvB12, moved up one row (capitals in rows 1..9, baseline row 9) and
# descenders shortened to two rows. The texts are drawn with one pixel of
# character spacing, so small letters carry no side bearings of their own (the
# spacing is the gap between two letters); letters with a single stem (i, l, j)
# and the capitals (as in the source, a column more than the small letters)
# keep one column on the right. Narrower than the source by about one column a
# letter, so the maker line fits the gap left for the registered sign.


def metrics31(code, glyph):
    if is_letter(code):
        narrow = glyph.ink_right() - glyph.ink_left() <= 2 or code == 106   # i, l, j
        capital = chr(cp437_to_unicode(code)).isupper()
        right = 1 if narrow or capital else 0
        if capital and glyph.ink_right() - glyph.ink_left() >= 9:
            right = 0                        # M, W: at most 9 wide
        set_bearings(glyph, left=0, right=right)
    elif is_digit(code):
        set_bearings(glyph, left=0, advance=5 if code == 49 else 7)
    else:
        keep_source_metrics(glyph)


SLOT31 = {
    'family': 'Zins Dialog', 'weight': 'Bold', 'source': 'helvB12',
    'height': 12, 'baseline': 9, 'codes': 256, 'space': 4, 'blank': 4,
    'real': lambda code: True,
    'metrics': metrics31,
    'edits': {
        # descenders of three rows shortened to two
        103: [('drop', 11)],                 # g
        121: [('drop', 10)],                 # y
        152: [('drop', 10)],                 # ÿ
        135: [('drop', 10)],                 # ç
        # accents that stood above the cell
        134: [('drop', 2)],                  # å: the ring sits on the bowl
        144: [('drop', -1)],                 # É: the accent in one row
    },
    'bearings': {},
    'advances': {},
    'art': {
        7: [                  # arrowhead of the RETURN sign
            '....#',
            '...##',
            '.####',
            '#####',
            '.####',
            '...##',
            '....#',
            '.....',
            '.....',
            '.....',
            '.....',
            '.....',
        ],
        13: [                 # registered sign, small
            '........',
            '..####..',
            '.#....#.',
            '#.###..#',
            '#.#..#.#',
            '#.###..#',
            '#.#.#..#',
            '#.#..#.#',
            '.#....#.',
            '..####..',
            '........',
            '........',
        ],
        14: [                 # copyright sign, small
            '........',
            '..####..',
            '.#....#.',
            '#..###.#',
            '#.#....#',
            '#.#....#',
            '#.#....#',
            '#..###.#',
            '.#....#.',
            '..####..',
            '........',
            '........',
        ],
        87: [                 # W, one column narrower than the source
            '.........',
            '##.....##',
            '##.....##',
            '##..#..##',
            '##.###.##',
            '##.###.##',
            '.###.###.',
            '.###.###.',
            '.##...##.',
            '.##...##.',
            '.........',
            '.........',
        ],
        196: [                # horizontal line, two pixels thick
            '......',
            '......',
            '......',
            '......',
            '......',
            '......',
            '######',
            '######',
            '......',
            '......',
            '......',
            '......',
        ],
        217: [                # lower-right corner; its bar one row below 196's
            '......',
            '......',
            '....##',
            '....##',
            '....##',
            '....##',
            '....##',
            '######',
            '######',
            '......',
            '......',
            '......',
        ],
    },
    'names': {7: 'arrowhead-left', 13: 'registered-small', 14: 'copyright-small'},
}



def no_left_bearing(code, glyph):
    """Ink from column 0, the source's right bearing kept: with the one pixel
    of character spacing the gaps stay as the source has them."""
    keep_source_metrics(glyph)
    right = glyph.advance - glyph.ink_right()
    set_bearings(glyph, left=0, right=max(right, 0))


def digits(one, other):
    """Advances of the tabular digits: "1" and the others."""
    return {code: (one if code == 49 else other) for code in range(48, 58)}


def real_codes(*groups):
    codes = set()
    for group in groups:
        codes |= set(group)
    return lambda code: code in codes


# ---------------------------------------------------------------------------
# Slot 32: small font, 8 pixels high, codes 0..255 (registered, not drawn).
# Source helvR08 with its own bearings; baseline row 6 (capitals in rows 1..6,
# descenders in row 7), so accents over capitals and two-row descenders are
# squeezed. Digits get a column on each side (6 wide, "1" 4 wide).

SLOT32 = {
    'family': 'Zins Small', 'weight': 'Medium', 'source': 'helvR08',
    'height': 8, 'baseline': 6, 'codes': 256, 'space': 4, 'blank': 4,
    'real': lambda code: True,
    'blank_unfit': True,          # glyphs that the squeeze cannot fit stay blank
    'metrics': lambda code, glyph: keep_source_metrics(glyph),
    'edits': {
        # descenders of two rows shortened to one
        81: [('drop', 8)],                   # Q
        128: [('drop', 8)],                  # Ç
        135: [('drop', 8)],                  # ç
        44: [('drop', 7)],                   # ,
        59: [('drop', 7)],                   # ;
    },
    'bearings': dict([(code, (1, 0)) for code in range(48, 58)]
                     + [(77, (1, 0))]),      # M: one column less on the left
    'advances': digits(4, 6),
    'art': {
        87: [                 # W, five columns of ink instead of seven
            '......',
            '#...#.',
            '#...#.',
            '#.#.#.',
            '#.#.#.',
            '##.##.',
            '#...#.',
            '......',
        ],
    },
}


# ---------------------------------------------------------------------------
# Slot 34: title font, 16 pixels high, codes 0..225. Source helvR14 as it
# stands (ascent 13, descent 3), without left bearings. Real glyphs for 33..125,
# the German letters, 196 and 219; the other codes are blank.

SLOT34 = {
    'family': 'Zins Title', 'weight': 'Medium', 'source': 'helvR14',
    'height': 16, 'baseline': 12, 'codes': 226, 'space': 8, 'blank': 8,
    'real': real_codes(range(33, 126), GERMAN),
    'metrics': no_left_bearing,
    'edits': {},
    'bearings': {},
    'advances': digits(5, 7),
    'art': {
        196: ['........'] * 8 + ['########'] + ['........'] * 7,
        219: ['########'] * 16,
    },
}


# ---------------------------------------------------------------------------
# Slot 35: label font, 12 pixels high, codes 0..225. Source helvR12 without
# left bearings, moved up one row like slot 31 (capitals in rows 1..9,
# baseline row 9), descenders shortened to two rows. Real glyphs for 33..126
# and the German letters; the other codes are blank.

SLOT35 = {
    'family': 'Zins Label', 'weight': 'Medium', 'source': 'helvR12',
    'height': 12, 'baseline': 9, 'codes': 226, 'space': 3, 'blank': 3,
    'real': real_codes(range(33, 127), GERMAN),
    'metrics': no_left_bearing,
    'edits': {
        103: [('drop', 11)],                 # g
    },
    'bearings': {},
    'advances': digits(4, 6),
    'art': {},
}

# ---------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--out', default=os.path.join(here, '..', '..', 'data', 'fonts'))
    parser.add_argument('--verbose', action='store_true')
    args = parser.parse_args()
    log = print if args.verbose else (lambda message: None)
    jobs = [
        ('console-8x16.bdf', lambda: build_console(log)),
        ('font31-dialog.bdf', lambda: build_proportional(SLOT31, log)),
        ('font32-small.bdf', lambda: build_proportional(SLOT32, log)),
        ('font34-title.bdf', lambda: build_proportional(SLOT34, log)),
        ('font35-label.bdf', lambda: build_proportional(SLOT35, log)),
    ]
    for name, job in jobs:
        font, glyphs = job()
        path = os.path.join(args.out, name)
        write_bdf(path, font, glyphs)
        print('wrote', os.path.normpath(path))


if __name__ == '__main__':
    main()
