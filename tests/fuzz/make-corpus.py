#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into corpus/<target>/, in the byte
layout FuzzInput.h reads: a few of the inputs users type, the program's masks
and the values at the edges. Run it again after changing the seeds; the
fuzzers only read these folders (CI writes what it finds elsewhere)."""

import pathlib
import shutil
import struct

here = pathlib.Path(__file__).resolve().parent


def write(target, seeds):
    folder = here / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def as_float(x):
    return b"\x00" + struct.pack("<f", x)


def as_double(x):
    return b"\x01" + struct.pack("<d", x)


def as_edge(index):
    return b"\x03" + bytes([index])


# The values: figures as typed, and the edges of FuzzInput.h's table.
values = {
    "debt": as_float(10000.0),
    "rate": as_float(5.25),
    "half": as_float(0.125),
    "below-half": as_float(2.675),
    "carry": as_float(99.999),
    "negative": as_float(-1234.5),
    "tiny-negative": as_float(-0.004),
    "big": as_float(12345678.0),
    "fraction": as_double(0.1),
    "largest-extended": b"\x02" + struct.pack("<QH", 0xFFFFFFFFFFFFFFFF, 0x7FFE),
    "subnormal-extended": b"\x02" + struct.pack("<QH", 1, 0),
}
for index, name in enumerate(["zero", "minus-zero", "inf", "minus-inf", "nan", "minus-nan",
                              "float-max", "minus-float-max", "float-denorm-min"]):
    values[name] = as_edge(index)

write("textToNumber", {
    "empty": b"",
    "comma": b"1,5",
    "letters": b"12abc",
    "exponent": b"  -3.5E2",
    "hex": b"&H1F",
    "octal": b"&17",
    "binary": b"-&B1011",
    "point": b".5",
    "d-exponent": b"1.25d-3",
    "too-large": b"1E4933",
    "too-small": b"1E-4933",
    "float-max": b"3.4E+38",
    "beyond-float": b"3.5E+38",
    "long": b"123456789012345678901234567890.5",
    "long-hex": b"&HFFFFFFFFFFFFFFFFFF",
    "exponent-limit": b"1e99999",
})

mask_names = ["####### EUR", " ##.## %", "##.## %", "##### EUR", " ##", " ####", "   ##", "   ####",
              "#", "#.#", ".##", "#####.####", "no field"]
masked = {}
for value_name, value in values.items():
    mask = mask_names[len(masked) % len(mask_names)]
    masked[value_name] = value + mask.encode("ascii")
for index, mask in enumerate(mask_names):
    masked["mask-%02d" % index] = as_float(5.25) + mask.encode("ascii")
write("formatMasked", masked)

plain = {}
for value_name, value in values.items():
    plain[value_name + "-7"] = bytes([6]) + value
    plain[value_name + "-15"] = bytes([14]) + value
write("formatPlain", plain)


def extended(significand, exponent, negative=False):
    return struct.pack("<QH", significand, exponent | (0x8000 if negative else 0))


TOP, QUIET = 1 << 63, 1 << 62
ONE, SMALLEST_NORMAL = extended(TOP, 0x3FFF), extended(TOP, 1)
BELOW_ONE = extended((1 << 64) - 1, 0x3FFE)
LARGEST_SUBNORMAL = extended(TOP - 1, 0)
QUIET_NAN, SIGNALLING_NAN = extended(TOP | QUIET | 5, 0x7FFF), extended(TOP | 0xFF, 0x7FFF, True)
INFINITY, LARGEST = extended(TOP, 0x7FFF), extended((1 << 64) - 1, 0x7FFE)
TENTH, HUNDRED = extended(0xCCCCCCCCCCCCCCCD, 0x3FFB), extended(0xC8 << 56, 0x4005)
OPERATIONS = {"add": 0, "subtract": 1, "multiply": 2, "divide": 3, "less": 4, "equal": 5, "to-float": 6,
              "truncate": 7, "floor": 8, "from-float": 9, "from-integer": 10}
# Operand pairs at the edges: NaNs of both kinds, the subnormal edge, overflow.
PAIRS = {
    "tenth-hundred": (TENTH, HUNDRED),
    "nans": (QUIET_NAN, SIGNALLING_NAN),
    "subnormal-edge": (SMALLEST_NORMAL, BELOW_ONE),
    "largest-subnormal": (LARGEST_SUBNORMAL, extended(1, 0)),
    "infinities": (INFINITY, extended(TOP, 0x7FFF, True)),
    "overflow": (LARGEST, LARGEST),
    "one-below-one": (ONE, BELOW_ONE),
}
soft = {}
for operation, code in OPERATIONS.items():
    for pair, (a, b) in PAIRS.items():
        soft[operation + "-" + pair] = bytes([code]) + a + b
write("softExtended", soft)


def keys(text):
    """Key bytes: characters as themselves, {Name} for the keys FuzzInput
    reads as two bytes or as control codes."""
    named = {"Enter": b"\r", "Esc": b"\x1b", "Backspace": b"\x08", "Left": b"\x00\x4b",
             "F1": b"\x00\x3b", "Del": b"\x00\x53", "Tab": b"\t"}
    out = b""
    while text:
        if text[0] == "{":
            close = text.index("}")
            out += named[text[1:close]]
            text = text[close + 1:]
        else:
            out += text[0].encode("latin-1")
            text = text[1:]
    return out


def at(row, column):
    return bytes([row - 1, column - 1])


write("inputNumber", {
    "debt": at(6, 57) + keys("10000{Enter}"),
    "editing": at(6, 57) + keys("12{Backspace}3{Left}{Left}9{Enter}123{Esc}4{Enter}"),
    "extended": at(6, 57) + keys("5{F1}7{Enter}{Del}{Enter}"),
    "comma": at(12, 40) + keys("1,5{Enter}  -3.5E2{Enter}&H1F{Enter}"),
    "overlong": at(20, 70) + b"9" * 300 + keys("{Enter}"),
    "bottom-right": at(30, 80) + keys("123{Backspace}{Backspace}{Backspace}{Backspace}{Enter}"),
    "acting-codes": at(3, 3) + b"1\x07\x0b\x0c\x1c\x1d\x1e\x1f\x0a2" + keys("{Backspace}{Enter}"),
    "home-then-erase": at(1, 1) + b"\x0b" + keys("{Backspace}{Backspace}{Esc}{Enter}"),
})


def key_down(sym, scancode, mod=0):
    return b"\x00" + struct.pack("<iHH", sym, scancode, mod)


def text(utf8):
    data = utf8.encode("utf-8")
    return b"\x02" + bytes([len(data)]) + data


LCTRL, LALT, RALT, NUM = 0x0040, 0x0100, 0x0200, 0x1000
write("sdlKeys", {
    "typed-figure": key_down(ord("1"), 30) + text("1") + key_down(ord("."), 55) + text(".") +
                    key_down(13, 40),
    "umlauts": text("äöüß") + text("€"),
    "glyphs": text("☺♪◘♀←"),
    "ctrl-letters": key_down(ord("l"), 15, LCTRL) + text("l"),
    "alt-letters": key_down(ord("q"), 20, LALT) + text("q"),
    "altgr": key_down(ord("q"), 20, RALT) + text("@"),
    "function-keys": key_down(0x4000003A, 58) + key_down(0x40000045, 69) + key_down(0x40000050, 80),
    "keypad": key_down(0x40000059, 89, NUM) + text("1") + key_down(0x40000059, 89),
    "keypad-numlock-noted": b"\x03\x01" + key_down(0x40000059, 89) + text("1") + b"\x03\x00" +
                            key_down(0x4000005C, 92, NUM),
    "alt-enter": key_down(13, 40, LALT),
    "broken-utf8": b"\x02\x04\xc3\x28\xe2\x82",
})

write("keyScript", {
    "empty": b"",
    "loan": "1{wait}10000{Enter}5.25{Enter}500{Enter}1{Enter}2006{Enter}{wait}x{wait}x".encode("utf-8"),
    "exit": b"{Enter}{wait}{Enter}",
    "umlauts": "2ä ö ü ß ☺♪─".encode("utf-8"),
    "named-keys": b"{Esc}{Backspace}{Tab}{Left}{Right}{Up}{Down}{Home}{End}{Ins}{Del}{PgUp}{PgDn}{F1}{F10}{F12}",
    "overlong": b"1\xc0\xb1",
    "surrogate": b"1\xed\xa0\x80",
    "beyond-unicode": b"\xf4\x90\x80\x80",
    "cut-short": b"\xe2\x82",
    "lone-continuation": b"\x80",
    "foreign": "€".encode("utf-8"),
    "unknown-name": b"{Enterr}",
    "open-brace": b"1{Enter",
    "long-name": b"{" + b"x" * 300 + b"}",
})


def web_key(key, code="", modifiers=0):
    data = key.encode("utf-8") if isinstance(key, str) else key
    return bytes([modifiers, len(data)]) + data + code.encode("ascii")


SHIFT, CTRL, ALT, META, ALTGR = 1, 2, 4, 8, 16
write("webKeys", {
    "digit": web_key("1", "Digit1"),
    "umlaut": web_key("ä", "Quote"),
    "enter": web_key("Enter", "Enter"),
    "alt-enter": web_key("Enter", "NumpadEnter", ALT),
    "shift-tab": web_key("Tab", "Tab", SHIFT),
    "arrow": web_key("ArrowLeft", "ArrowLeft"),
    "f10": web_key("F10", "F10"),
    "ctrl-l": web_key("l", "KeyL", CTRL),
    "alt-q": web_key("q", "KeyQ", ALT),
    "alt-digit": web_key("1", "Digit1", ALT),
    "altgr": web_key("@", "KeyQ", CTRL | ALT | ALTGR),
    "keypad-comma": web_key(",", "NumpadDecimal"),
    "dead-key": web_key("Dead", "BracketLeft"),
    "overlong": web_key(b"\xc0\xb1", "Digit1"),
    "euro": web_key("€", "KeyE", ALTGR),
})


def f32(x):
    return b"\x00" + struct.pack("<f", x)


def whole(n):
    return b"\x01" + struct.pack("<i", n)


def hundredths(n):
    return b"\x02" + struct.pack("<h", n)


def edge(index):
    return b"\x03" + bytes([index])


write("loanSchedule", {
    "example": whole(10000) + f32(6) + whole(500) + whole(1) + whole(2006),
    "too-small-payment": whole(10000) + f32(6) + whole(50) + whole(1) + whole(2006),
    "negative-rate": whole(1000000) + hundredths(-1) + whole(1000) + whole(1) + whole(2006),
    "alternating": whole(100) + whole(-2400) + whole(1000) + whole(1) + whole(2006),
    "huge": f32(3e38) + f32(5) + f32(2e36) + whole(1) + whole(2006),
    "infinite": edge(12) + f32(-5) + edge(12) + whole(1) + whole(2006),
    "nan": edge(14) + f32(5) + whole(100) + whole(1) + whole(2006),
})


def period(end_month, years):
    """The counted mode's period from 1/2000: end month, then years."""
    return bytes([end_month - 1]) + struct.pack("<H", years)


write("savingsGrowth", {
    "example": b"\x01" + whole(1000) + f32(3.75) + whole(50) + period(1, 20),
    "one-unit-a-pass": b"\x01" + whole(1) + f32(0.0001) + whole(1) + period(1, 250),
    "across-the-top-of-a-binade": b"\x01" + whole(16777216 - 1500) + f32(0.0001) + whole(1) + period(1, 250),
    # Shrinking one unit a pass onto the bottom of the binade [2^23, 2^24).
    "onto-the-bottom-of-a-binade": b"\x01" + whole(8388608 + 3000) + f32(-0.0002) + whole(0) + period(1, 300),
    "turning-sign": b"\x01" + f32(1e6) + f32(-2400.0003) + whole(0) + period(1, 250),
    "swinging": b"\x01" + f32(2e6) + f32(-2399.9997) + whole(1) + period(1, 250),
    "to-infinity": b"\x01" + f32(3e38) + f32(0.01) + whole(1) + period(1, 1300),
    "alternates": b"\x01" + whole(1000) + whole(-2400) + whole(50) + period(5, 83),
    "any-figures": b"\x00" + whole(1000) + f32(5) + whole(10) + whole(6) + whole(2000) + whole(3) + whole(2010),
    "fraction-of-a-month": b"\x00" + whole(1000) + f32(5) + whole(10) + f32(11.5) + whole(2000) + whole(0) + whole(2001),
})
