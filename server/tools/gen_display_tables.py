#!/usr/bin/env python3
"""Generates the display tables of the device parameters: server/model/DisplayTables.cpp, and the
release times the device shows: protocol/ReleaseTexts.h (shared with the channel-strip plug-in,
which derives its release law from them, so that the device, the mixer and the plug-in agree).

Most tables are exact scales (levels, gains, offsets). Where the device's tables are known only at
some rows, the full table is authored here once from those rows:
- frequency (compressor side chain, EQ): the 1/12-octave preferred-number series (R40) from 16 Hz;
- Q: 0.5 * 2^(i/12), two decimals;
- amp output: 40 * log10(v / 127) dB, one decimal;
- reverb filter and reverb low frequency: the 1/6-octave series (R20) from 20 Hz, shown with two
  significant digits; the filter's row 51 is the device's "7.0k";
- attack and release: geometric interpolation between the known rows; the release's rows 28, 100,
  164, 200 and 250 are those the channel strip's law gives, and only 164 (100.1 ms) differs from
  the interpolation (100.0);
- initial delay and reverb balance: linear interpolation between the known rows.
Every known row is asserted below. Run it after a change and check in the output:

    python3 server/tools/gen_display_tables.py
"""
import math
import pathlib
import sys
from decimal import ROUND_HALF_UP, Decimal

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "server/model/DisplayTables.cpp"
SHARED_OUT = ROOT / "protocol/ReleaseTexts.h"
# Tables written to SHARED_OUT and referred to from the server's: name -> C++ name of the array.
SHARED = {"Release": "lx62::protocol::kReleaseTexts"}

R40 = [100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190, 200, 212, 224, 236, 250, 265, 280, 300,
       315, 335, 355, 375, 400, 425, 450, 475, 500, 530, 560, 600, 630, 670, 710, 750, 800, 850, 900, 950]
R20 = R40[::2]


def fmt(pattern, value):
    text = pattern % value
    return "0" + text[2:] if text.startswith("-0") and float(text) == 0 else text


def steps(first, last, step, pattern, start=0.0):
    """Entries first..last of start + (i - first) * step, formatted exactly."""
    return [fmt(pattern, start + (i - first) * step) for i in range(first, last + 1)]


def interpolate(points, first, last, formatter, geometric):
    """Entries first..last through the known rows (index, value); the known rows keep their text."""
    rows = []
    for i in range(first, last + 1):
        for (x0, y0, t0), (x1, y1, t1) in zip(points, points[1:]):
            if x0 <= i <= x1:
                if i == x0:
                    rows.append(t0)
                elif i == x1:
                    rows.append(t1)
                else:
                    f = (i - x0) / (x1 - x0)
                    y = y0 * (y1 / y0) ** f if geometric else y0 + (y1 - y0) * f
                    rows.append(formatter(y))
                break
    return rows


def known(pairs):
    return [(i, float(t), t) for i, t in pairs]


def two_digits(hz):
    """Two significant digits: 22, 110, 3.6k, 16k."""
    d = Decimal(hz)
    exponent = d.adjusted() - 1
    rounded = d.scaleb(-exponent).quantize(Decimal(1), rounding=ROUND_HALF_UP).scaleb(exponent)
    value = int(rounded)
    if value < 1000:
        return str(value)
    if value < 10000:
        return f"{value / 1000:.1f}k"
    return f"{value // 1000}k"


def r40_hz(i):
    n = i + 8  # index 0 is 16 Hz
    return R40[n % 40] * 10 ** (n // 40) / 10


def r20_hz(i):
    n = i + 6  # index 0 is 20 Hz
    return R20[n % 20] * 10 ** (n // 20) / 10


def frequency_text(hz):
    if hz < 1000:
        return f"{hz:.1f}"
    if hz < 10000:
        return f"{hz / 1000:.2f}k"
    return f"{hz / 1000:.1f}k"


def level_entry(v):
    if v == 0:
        return "-INF"
    if v <= 13:
        db = -74 + (v - 1) * 2
    elif v <= 43:
        db = -49 + (v - 14)
    elif v <= 63:
        db = -19.5 + (v - 44) * 0.5
    else:
        db = -9.75 + (v - 64) * 0.25
    return fmt("%.2f", db)


def ratio_entries():
    rows = steps(0, 60, 0.05, "%.2f", 1.0)
    rows += steps(61, 70, 0.1, "%.2f", 4.1)
    rows += steps(71, 80, 0.2, "%.2f", 5.2)
    rows += steps(81, 85, 0.5, "%.2f", 7.5)
    rows += steps(86, 96, 1.0, "%.1f", 10.0)
    rows += steps(97, 106, 2.0, "%.1f", 22.0)
    rows += steps(107, 112, 5.0, "%.1f", 45.0)
    return rows + ["80.0", "90.0", "100", "150", "200", "300", "500", "INF"]


def attack_text(ms):
    return f"{ms:.3f}" if ms < 10 else f"{ms:.2f}"


RELEASE_LAW_ROWS = {28: "10.0", 100: "33.9", 164: "100.1", 200: "184.0", 250: "428.8", 300: "999.0"}


def release_entries():
    rows = interpolate(known([(24, "9.3"), (25, "9.5"), (93, "30.1"), (162, "96.7"), (231, "310.9"),
                              (299, "982.2"), (300, "999.0")]), 24, 300, lambda y: f"{y:.1f}", True)
    for index, text in RELEASE_LAW_ROWS.items():
        rows[index - 24] = text
    return rows


# name, first index, entries, unit, unit appended to the text, parameters
TABLES = [
    ("Switch", 0, ["Off", "On"], "", False,
     [0, 1, 3, 7, 8, 9, 10, 11, 17, 18, 19, 20, 25, 28, 29, 39, 40, 42, 43, 55, 64, 77, 78, 100, 101]),
    ("Phase", 0, ["Norma", "Reverse"], "", False, [2]),
    ("HpfFrequency", 0, ["40", "60", "80", "100", "120"], "Hz", False, [4]),
    ("ChannelStripInsert", 0, ["no fix", "CHSTRIP 1", "CHSTRIP 2", "CHSTRIP 3", "CHSTRIP 4"], "", False, [5, 6]),
    ("GuitarInsert", 0, ["no fx", "GUITER FX"], "", False, [175, 176]),
    ("Level", 0, [level_entry(v) for v in range(128)], "dB", False, [12, 13, 14, 21, 22, 26, 30, 31, 79, 80]),
    ("Pan", -16, [f"L{-v}" for v in range(-16, 0)] + ["C"] + [f"R{v}" for v in range(1, 17)], "", False,
     [15, 16, 23, 24, 27, 32, 33]),
    ("AuxPhonesOutput", 0, ["MIX 1 L/R", "MIX 2 L/R"], "", False, [34]),
    ("DawMeter", 0, ["DAW 1/2", "DAW 3/4"], "", False, [35]),
    ("MixBus", 0, ["MIXBUS 1", "MIXBUS 2"], "", False, [36, 37]),
    ("SampleRate", 0, ["44.1k", "48k", "88.2k", "96k", "176.4k", "192k"], "Hz", False, [38]),
    ("InputGain", 0, ["+4dBu", "-10dBV"], "", False, [41]),
    ("CompressorDrive", 0, steps(0, 200, 0.05, "%.2f"), "", False, [44]),
    ("Attack", 57, interpolate(known([(57, "0.092"), (58, "0.095"), (113, "0.491"), (170, "2.710"),
                                      (227, "14.95"), (282, "77.64"), (283, "80.00")]),
                               57, 283, attack_text, True), "ms", False, [45, 83]),
    ("Release", 24, release_entries(), "ms", False, [46, 84]),
    ("Ratio", 0, ratio_entries(), "", False, [47, 85]),
    ("Knee", 0, ["Soft", "Middle", "Hard"], "", False, [48, 86]),
    ("ThresholdOffset", 0, steps(0, 200, 0.2, "%.2f", -20.0), "dB", False, [49, 87]),
    ("MakeupOffset", 0, steps(0, 200, 0.005, "%.3f"), "", False, [50, 88]),
    ("Frequency", 0, [frequency_text(r40_hz(i)) for i in range(125)], "Hz", False,
     [51, 56, 58, 61, 89, 92, 94, 97]),
    ("Gain", 0, steps(0, 360, 0.1, "%.1f", -18.0), "dB", False, [52, 57, 59, 62, 63, 90, 93, 95, 98, 99]),
    ("Q", 0, [f"{0.5 * 2 ** (i / 12):.2f}" for i in range(61)], "", False, [53, 60, 91, 96]),
    ("ReverbType", 0, ["Hall", "Room", "Plate"], "", False, [65]),
    ("InitialDelay", 0, interpolate(known([(0, "0.1"), (1, "1.7"), (32, "50.5"), (64, "100.8"), (96, "151.2"),
                                           (126, "198.4"), (127, "200.0")]),
                                    0, 127, lambda y: f"{y:.1f}", False), "msec", False, [68]),
    ("ReverbFilter", 0, [two_digits(7000 if i == 51 else r20_hz(i)) for i in range(61)], "Hz", False, [69, 70]),
    # The high ratio (72) runs 1..10, the low one (73) on to 14: the table covers both.
    ("RatioTenth", 1, steps(1, 14, 0.1, "%.1f", 0.1), "", False, [72, 73]),
    ("ReverbBalance", 1, interpolate(known([(1, "0.0"), (2, "1.0"), (32, "24.5"), (64, "50.0"), (96, "75.0"),
                                            (126, "99.0"), (127, "100.0")]),
                                     1, 127, lambda y: f"{y:.1f}", False), "%", False, [75]),
    ("ReverbLowFrequency", 1, [two_digits(r20_hz(i)) for i in range(1, 60)], "Hz", False, [76]),
    ("AmpType", 0, ["Clean", "Crunch", "Lead", "Drive"], "", False, [102]),
    ("AmpKnob", 0, steps(0, 100, 0.1, "%.1f"), "", False,
     [103, 104, 106, 107, 108, 109, 117, 118, 122, 124, 125, 126, 127, 140, 142, 143, 144, 145, 146, 158, 160,
      161, 162, 163, 164]),
    ("Distortion", 0, ["Off"] + steps(1, 100, 0.1, "%.1f", 0.1), "", False, [105]),
    ("AmpOutput", 0, ["-INF"] + [fmt("%.1f", 40 * math.log10(v / 127)) for v in range(1, 128)], "dB", True,
     [111, 129, 147, 165]),
    ("Speaker", 0, ["Off", "UK 4x12", "US 2x12", "AC 1x12", "BS 4x10", "BC 2x12", "MD 4x12", "VN 4x12",
                    "BL 2x12", "JZ 2x12", "CB 1x8"], "", False, [113, 131, 149, 167]),
    ("MicPosition", 0, ["Center", "Edge"], "", False, [115, 133, 151, 169]),
    ("Chorus", 0, ["Cho", "Off", "Vib"], "", False, [116]),
    ("CrunchType", 0, ["Normal", "Bright"], "", False, [121]),
    ("LeadSensitivity", 0, ["High", "Low"], "", False, [139]),
    ("DriveType", 0, ["Raw1", "Raw2", "Vintage1", "Vintage2", "Modern1", "Modern2"], "", False, [157]),
]

REVERB_TIME = 66
DECIMAL = [54, 67, 71, 74, 81, 82, 110, 112, 114, 119, 120, 123, 128, 130, 132, 134, 135, 136, 137, 138, 141,
           148, 150, 152, 153, 154, 155, 156, 159, 166, 168, 170, 171, 172, 173, 174]

# Rows the device is known to show.
KNOWN = {
    "Level": {0: "-INF", 103: "0.00", 1: "-74.00", 13: "-50.00", 14: "-49.00", 43: "-20.00", 44: "-19.50",
              63: "-10.00", 64: "-9.75", 127: "6.00"},
    "Pan": {-16: "L16", 0: "C", 16: "R16"},
    "Ratio": {60: "4.00", 61: "4.10", 70: "5.00", 71: "5.20", 80: "7.00", 81: "7.50", 85: "9.50", 86: "10.0",
              96: "20.0", 97: "22.0", 106: "40.0", 107: "45.0", 112: "70.0", 120: "INF"},
    "ThresholdOffset": {0: "-20.00", 100: "0.00", 200: "20.00"},
    "MakeupOffset": {0: "0.000", 200: "1.000"},
    "CompressorDrive": {0: "0.00", 200: "10.00"},
    "Release": {24: "9.3", 25: "9.5", 93: "30.1", 162: "96.7", 231: "310.9", 299: "982.2", 300: "999.0",
                **RELEASE_LAW_ROWS},
    "Frequency": {0: "16.0", 1: "17.0", 31: "95.0", 62: "560.0", 93: "3.35k", 123: "19.0k", 124: "20.0k"},
    "Gain": {0: "-18.0", 180: "0.0", 360: "18.0"},
    "Q": {0: "0.50", 1: "0.53", 15: "1.19", 30: "2.83", 45: "6.73", 59: "15.10", 60: "16.00"},
    "ReverbFilter": {0: "20", 1: "22", 13: "90", 26: "400", 39: "1.8k", 51: "7.0k", 52: "8.0k"},
    "ReverbLowFrequency": {1: "22", 2: "25", 15: "110", 30: "630", 45: "3.6k", 58: "16k", 59: "18k"},
    "AmpOutput": {0: "-INF", 1: "-84.2", 32: "-23.9", 64: "-11.9", 96: "-4.9", 126: "-0.1", 127: "0.0"},
    "AmpKnob": {0: "0.0", 100: "10.0"},
    "Distortion": {0: "Off", 1: "0.1", 100: "10.0"},
    "RatioTenth": {1: "0.1", 10: "1.0", 11: "1.1", 14: "1.4"},
}



def check(tables):
    names = {t[0]: t for t in tables}
    for name, rows in KNOWN.items():
        _, first, entries, *_ = names[name]
        for index, text in rows.items():
            if entries[index - first] != text:
                sys.exit(f"{name}[{index}] is {entries[index - first]!r}, expected {text!r}")
    seen = {}
    for name, _, entries, _, _, params in tables:
        if len(set(entries)) != len(entries):
            sys.exit(f"{name} has equal entries")
        if name in SHARED and any(float(b) <= float(a) for a, b in zip(entries, entries[1:])):
            sys.exit(f"{name} does not rise")
        for p in params:
            if p in seen:
                sys.exit(f"parameter {p} in {seen[p]} and {name}")
            seen[p] = name
    covered = set(seen) | set(DECIMAL) | {REVERB_TIME}
    if covered != set(range(177)) or len(seen) + len(DECIMAL) + 1 != 177:
        sys.exit("every parameter needs exactly one text rule")


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    check(TABLES)
    out = ["// Generated by server/tools/gen_display_tables.py, which says how the tables were made.",
           "// Do not edit by hand.",
           "// clang-format off",
           '#include "server/model/DisplayTable.h"',
           "",
           '#include "protocol/ReleaseTimes.h"',
           "",
           "namespace lx62::server {",
           "",
           "namespace {"]
    for name, first, entries, *_ in TABLES:
        if name in SHARED:
            continue
        out.append("")
        out += array_lines(f"const char* const k{name}[]", entries)
    out += ["", "} // namespace", "", "const DisplayTable kDisplayTables[] = {"]
    for name, first, entries, unit, append, _ in TABLES:
        array = SHARED.get(name, f"k{name}")
        out.append(f"    {{\"{name}\", {first}, {len(entries)}, {array}, \"{unit}\", {'true' if append else 'false'}}},")
    out += ["};", "", "const int8_t kDisplayTableOfParam[kParamCount] = {"]
    index_of = {}
    for i, (_, _, _, _, _, params) in enumerate(TABLES):
        for p in params:
            index_of[p] = i
    values = []
    for p in range(177):
        if p == REVERB_TIME:
            values.append("kReverbTimeText")
        elif p in index_of:
            values.append(str(index_of[p]))
        else:
            values.append("kDecimalText")
    for i in range(0, 177, 8):
        out.append("    " + ", ".join(values[i:i + 8]) + ",")
    out += ["};", "", "} // namespace lx62::server", ""]
    OUT.write_text("\n".join(out), encoding="utf-8")
    write_release_texts(dict((t[0], t) for t in TABLES)["Release"])


def array_lines(declaration, entries):
    lines = [declaration + " = {"]
    line = "   "
    for text in entries:
        item = " " + c_string(text) + ","
        if len(line) + len(item) > 110:
            lines.append(line)
            line = "   "
        line += item
    return lines + [line, "};"]


def write_release_texts(table):
    _, first, entries, *_ = table
    out = ["// Generated by server/tools/gen_display_tables.py, which says how the table was made.",
           "// Do not edit by hand; protocol/ReleaseTimes.h reads it.",
           "// clang-format off",
           "#pragma once",
           "",
           "#include <cstdint>",
           "",
           "namespace lx62::protocol {",
           "",
           f"inline constexpr int32_t kReleaseFirstValue = {first};",
           f"inline constexpr int32_t kReleaseLastValue = {first + len(entries) - 1};",
           ""]
    out += array_lines(f"inline constexpr const char* kReleaseTexts[{len(entries)}]", entries)
    out += ["", "} // namespace lx62::protocol", ""]
    SHARED_OUT.write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
