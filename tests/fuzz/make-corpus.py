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
