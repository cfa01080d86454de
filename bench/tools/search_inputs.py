"""The figures the search for slow inputs tries (schedule_bench.py slowest):
floats as the form reads them, the rates users type and a log sweep over the
rate's whole range, and the neighbours of a figure that refinement tries.
Values only: nothing here runs a program."""

import decimal
import math
import struct


def f32(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def next_up(value):
    """The float after value, towards +infinity."""
    bits = struct.unpack("<I", struct.pack("<f", value))[0]
    if value == 0:
        bits = 1
    elif value > 0:
        bits += 1
    else:
        bits -= 1
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def next_down(value):
    return -next_up(-value)


def readable(text):
    """Whether the form reads text as a finite float other than 0 (0 leaves
    the form; past the largest float it rounds to infinity)."""
    try:
        value = f32(text)
    except OverflowError:
        return False
    return value != 0 and math.isfinite(value)


def figure_text(value):
    """The shortest text the form reads as this float, or None for none
    (infinity, NaN, or beyond the float range once rounded)."""
    if not math.isfinite(value):
        return None
    for digits in range(1, 10):
        text = f"{value:.{digits}G}"
        try:
            if f32(text) == value:
                return text
        except OverflowError:
            return None
    return None


def decimal_text(value):
    """A decimal as a user types it: plain digits from 1E-5 to 1E+6, else
    the exponent form ("3.7E-20")."""
    value = value.normalize()
    exponent = value.adjusted()
    if -5 <= exponent <= 6:
        return f"{value:f}"
    sign, digits, _ = value.as_tuple()
    mantissa = "".join(map(str, digits))
    mantissa = mantissa[0] + ("." + mantissa[1:] if len(mantissa) > 1 else "")
    return f"{'-' if sign else ''}{mantissa}E{exponent:+d}"


# Rates from the smallest subnormal (1E-45 reads as 1.4E-45) to 9E+4: past
# that a loan's payment must exceed nearly the whole debt, and a savings
# plan's capital leaves the float range within a few months.
SWEEP_EXPONENTS = range(-45, 5)


def decade_of(text):
    """The sign and the decade of a rate: (-1, -3) for -0.003."""
    value = f32(text)
    return (-1 if value < 0 else 1, math.floor(math.log10(abs(value))))


def typed_in(sign, exponent, digits=range(1, 10)):
    """The rates of one significant digit in a decade: the rates users type."""
    texts = []
    for digit in digits:
        text = decimal_text(decimal.Decimal(f"{'-' if sign < 0 else ''}{digit}E{exponent}"))
        if readable(text):
            texts.append(text)
    return texts


def log_in(sign, exponent, per_decade=3):
    """Rates in even steps of their logarithm in a decade, placed off the
    round values: figures with a full mantissa."""
    texts = []
    for k in range(per_decade):
        magnitude = 10 ** (exponent + (k + 0.37) / per_decade)
        text = figure_text(f32(repr(sign * magnitude))) if 1e-45 < magnitude < 3.4e38 else None
        if text is not None and readable(text):
            texts.append(text)
    return texts


def coarse_rates():
    """Two rates a decade over the whole range, both signs (1 and 3 times a
    power of ten): where a debt and payment is slow at all."""
    return [t for e in SWEEP_EXPONENTS for sign in (1, -1) for t in typed_in(sign, e, (1, 3))]


def rates_in(decades):
    """The fine sweep of some decades, (sign, exponent) each: every rate of
    one significant digit, and the log sweep between them."""
    texts = []
    for sign, exponent in decades:
        for t in typed_in(sign, exponent) + log_in(sign, exponent):
            if t not in texts:
                texts.append(t)
    return texts


def decades_about(slow_decades):
    """The decades to sweep finely: each slow one and those beside it (of
    its sign), within the range."""
    out = set()
    for sign, exponent in slow_decades:
        for e in (exponent - 1, exponent, exponent + 1):
            if e in SWEEP_EXPONENTS:
                out.add((sign, e))
    return sorted(out)


def finer_decimals(text, most_digits=3):
    """The decimals of one more significant digit between a figure's
    neighbours of its own digits (-0.003: -0.0039 to -0.0021), for figures
    of fewer than most_digits significant digits: a finer sweep that stays
    on what users type."""
    try:
        value = decimal.Decimal(text).normalize()
    except decimal.InvalidOperation:
        return []
    digits = len(value.as_tuple().digits)
    if value == 0 or digits >= most_digits:
        return []
    step = decimal.Decimal(1).scaleb(value.adjusted() - digits)
    # Below a leading 1 and zeros the neighbour is in the decade beneath
    # (1000: 910 to 990), where the finer digit is worth a tenth.
    below = step / 10 if value.as_tuple().digits == (1,) else step
    texts = []
    for k in range(-9, 10):
        finer = value + k * (below if (k < 0) == (value > 0) else step)
        if k and finer != 0:
            t = decimal_text(finer)
            if readable(t) and t not in texts:
                texts.append(t)
    return texts


def nearby(text):
    """Values about a figure: the floats next to it, and a few steps of
    1/2^20, 1/2^10 and 1/16 of it either way."""
    try:
        value = f32(text)
    except OverflowError:
        return []
    values = [next_up(value), next_down(value)]
    for step in (2.0 ** -20, 2.0 ** -10, 1 / 16):
        values += [value * (1 + step), value * (1 - step)]
    texts = []
    for v in values:
        try:
            t = figure_text(f32(repr(v)))
        except OverflowError:
            t = None
        if t is not None and t not in texts and t != text and readable(t):
            texts.append(t)
    return texts


def rates_between(text, steps=4):
    """The rate times 2^(k/steps) for k from -steps to steps: the rates
    between a slow one and its neighbours of the sweep, one binary place
    either way."""
    value = f32(text)
    texts = []
    for k in range(-steps, steps + 1):
        if k == 0:
            continue
        try:
            t = figure_text(f32(repr(value * 2 ** (k / steps))))
        except OverflowError:
            t = None
        if t is not None and t != text and t not in texts and readable(t):
            texts.append(t)
    return texts


def neighbours(text):
    """A figure's neighbours: nearby floats, and the finer decimals of a
    figure typed with few digits."""
    near = nearby(text)
    return near + [t for t in finer_decimals(text) if t not in near]


def refinements(figures):
    """The inputs about a slow one ("loan", debt, rate, payment) or
    ("savings", capital, rate, deposit, ...): each figure's neighbours, and
    the rates between it and its sweep's neighbours."""
    kind, first, rate, third = figures[:4]
    rest = figures[4:]
    out = [(kind, v, rate, third) + rest for v in neighbours(first)]
    out += [(kind, first, rate, v) + rest for v in neighbours(third)]
    rates = neighbours(rate)
    rates += [t for t in rates_between(rate) if t not in rates]
    out += [(kind, first, v, third) + rest for v in rates]
    return out


def with_rates(figures, rates):
    """figures with each of rates in place of its rate."""
    return [figures[:2] + (r,) + figures[3:] for r in rates if r != figures[2]]


def pair_of(figures):
    """What the rate sweep keeps: every figure but the rate."""
    return figures[:2] + figures[3:]
