#!/usr/bin/env python3
"""Writes ReverbTypeTables.cpp: the per-type character tables of the reverb's parameter layer.

The device's own values are not known; these are authored once from the few known rows (Hall
TS rows 0 and 69, RL rows 0 and 31, DT row 0, EL row 31) and a simple model of the network:

- RL (stage lengths by Room Size): end rows per type, geometric interpolation per entry.
- EL/ER (early and late taps by Room Size): a row at Room Size 31 per type, scaled to the other
  sizes by the room factor of the reverb-time display (0.965 per step below the type's reference
  size, 1.035 per step above), so that the late loop grows with the room as the display says.
- TS (stages by Reverb Time): end rows per type, interpolated on the logarithm of the base reverb
  time T (stage feedbacks as loop gains, see stages); the late-line feedback gains (columns 20,
  21) follow the loop model g = 10^(-3 tau / RT), tau the feedback tap at the reference room
  size and RT growing with T from 0.34 s to the time at which g reaches 0.75 (the known Hall
  maximum; a little more for the shorter Room and Plate loops), see model_time.
- TG (late tap gains by Reverb Time): per tap a signed amplitude times the same decay envelope
  10^(-3 d / RT) at the tap's delay d, so the taps sample one smooth decay.
- DT (early offsets and gains by Decay): end rows per type, linear interpolation.

Before writing, the script checks that the gain around every late chain stays below 0.9 at every
step, with the low shelf at its largest boost, so that every tail decays.

Run it from this folder (python3 make_reverb_type_tables.py) after changing the model; the
output is checked in. Every constraint of the layout is checked by the reverb's unit tests.
"""

import cmath
import math

HALL, ROOM, PLATE = 0, 1, 2
NAMES = ["Hall", "Room", "Plate"]
REFERENCE_ROOM = [30, 19, 15]

# Base reverb time T by Reverb Time step, seconds.
T = [(3 + s) / 10 for s in range(48)] + [5.5 + 0.5 * s for s in range(10)] + [11 + s for s in range(10)] + [25, 30]
assert len(T) == 70


def room_factor(kind, size):
    n = REFERENCE_ROOM[kind] - size
    return 0.965 ** n if n > 0 else 1.035 ** (-n)


def time_position(step):
    """0 at step 0, 1 at step 69, linear in log T."""
    return math.log(T[step] / T[0]) / math.log(T[69] / T[0])


def rounded(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


# --- RL: 18 stage lengths (10 us) by Room Size ------------------------------------------------
RL_ENDS = {
    HALL: ([100, 168, 0, 295, 517, 5456, 7272, 5152, 907, 91, 143, 0, 268, 517, 6365, 7272, 5454, 1816],
           [995, 1637, 0, 2830, 5007, 24544, 13331, 3937, 9982, 864, 1349, 0, 2576, 5007, 26068, 13939, 3939,
            11819]),
    ROOM: ([71, 113, 53, 211, 389, 3301, 4409, 3107, 547, 67, 97, 41, 191, 389, 3889, 4423, 3301, 1103],
           [613, 1009, 467, 1747, 3089, 15149, 8231, 2437, 6163, 541, 839, 379, 1597, 3089, 16091, 8609, 2441,
            7297]),
    PLATE: ([43, 71, 31, 149, 281, 2203, 2909, 2053, 367, 47, 67, 29, 137, 281, 2593, 2927, 2203, 733],
            [331, 547, 251, 941, 1669, 8179, 4447, 1319, 3331, 293, 451, 211, 859, 1669, 8693, 4651, 1321,
             3943]),
}


def stage_lengths(kind):
    first, last = RL_ENDS[kind]
    rows = []
    for r in range(32):
        row = []
        for a, b in zip(first, last):
            row.append(0 if a == 0 else rounded(a * (b / a) ** (r / 31)))
        rows.append(row)
    return rows


# --- EL/ER: 4 early and 13 late taps (10 us) at Room Size 31; Room and Plate use 12 late taps -----
TAPS_31 = {
    HALL: ([7449, 9723, 14077, 3991, 6603, 12989, 15093, 23800, 30259, 38821, 3991, 9796, 16689, 23438, 39909,
            43320, 44916],
           [7127, 10331, 13619, 4273, 7019, 13337, 16411, 24763, 31541, 40427, 4261, 10177, 17401, 24979, 41113,
            44651, 46387]),
    ROOM: ([3011, 4219, 5813, 1997, 2741, 5309, 6113, 9607, 12289, 15731, 1613, 3967, 6779, 9511, 16189, 17581,
            0],
           [3313, 4507, 5987, 2203, 2851, 5501, 6337, 9949, 12721, 16273, 1723, 4111, 7001, 9859, 16747, 18199,
            0]),
    PLATE: ([1213, 2017, 4111, 6007, 2113, 4003, 4789, 7417, 9461, 12113, 1307, 3061, 5233, 7349, 12487, 13567,
             0],
            [1409, 2203, 4327, 6311, 2237, 4129, 4973, 7681, 9769, 12517, 1381, 3203, 5417, 7561, 12919, 14029,
             0]),
}


def taps(kind, side):
    last = TAPS_31[kind][side]
    return [[rounded(v * room_factor(kind, r) / room_factor(kind, 31)) for v in last] for r in range(32)]


# --- Loop model shared by TS and TG -------------------------------------------------------------
HALL_MIN_GAIN = 16 / 32768  # Hall TS row 0, columns 20 and 21
# Largest late-line feedback per type: Hall's is its TS row 69; the shorter Room and Plate loops
# need more to ring as long.
MAX_GAIN = [0.75, 0.9, 0.92]


def loop_delay(kind):
    """Seconds of the left feedback tap (A[52]) at the type's reference room size."""
    return taps(kind, 0)[REFERENCE_ROOM[kind]][9] * 1e-5


RT_SHORTEST = 3 * loop_delay(HALL) / -math.log10(HALL_MIN_GAIN)


def model_time(kind, step):
    """Reverb time (s) that the late loop alone gives at this step, from RT_SHORTEST at T[0] to the
    longest the loop allows at T[69]. Hall's long late chains add much of its tail, so its loop
    time grows as a power of T; Room and Plate rely on the loop, whose time follows T at first and
    levels off (1/RT = 1/(a T) + 1/L)."""
    longest = 3 * loop_delay(kind) / -math.log10(MAX_GAIN[kind])
    if kind == HALL:
        return RT_SHORTEST * (longest / RT_SHORTEST) ** time_position(step)
    a = (1 / T[0] - 1 / T[69]) / (1 / RT_SHORTEST - 1 / longest)
    inverse_limit = 1 / longest - 1 / (a * T[69])
    return 1 / (1 / (a * T[step]) + inverse_limit)


def decay_gain(kind, step, delay):
    return 10 ** (-3 * delay / model_time(kind, step))


# --- TS: 22 stage values by Reverb Time -----------------------------------------------------------
TS_ENDS = {
    HALL: ([0, 0, 16302, -655, -16367, 999, 15892, -327, 16384, 0, -1638, 1638, 16367, -1359, -16367, 737, 15892,
            -1638, 16384, 0, -16, -16],
           [-8192, 6553, 11059, -10698, 7159, -6488, 10240, -9633, 16384, 0, -6553, 5242, 10092, -10502, 10420,
            -8929, 8536, -8585, 16384, 0, -24576, -24576]),
    ROOM: ([0, 0, 16302, -655, -16367, 999, 15892, -327, 16384, 0, -1638, 1638, 16367, -1359, -16367, 737, 15892,
            -1638, 16384, 0, 0, 0],
           [-6553, 5242, 11796, -11206, 8192, -7536, 11141, -10485, 13107, -11796, -5242, 4587, 10813, -10272, 9830,
            -8519, 9830, -9339, 13107, -11796, 0, 0]),
    PLATE: ([0, 0, 16302, -655, -16367, 999, 15892, -327, 16384, 0, -1638, 1638, 16302, -655, -16367, 999, 15892,
             -327, 16384, 0, 0, 0],
            [-9830, 7864, 10485, -9961, 6553, -6226, 9830, -9339, 12451, -11206, -7864, 6553, 10158, -9650, 9830,
             -9339, 8847, -8405, 12451, -11206, 0, 0]),
}


# (a, b) column pairs of the two-input stages: a weights the stage input, b feeds the line back.
STAGE_PAIRS = [(2, 3), (4, 5), (6, 7), (8, 9), (12, 13), (14, 15), (16, 17), (18, 19)]


def decay_law(v0, v1, kind, step):
    """v0 at step 0 to v1 at step 69 (same sign), with log|v| linear in 1/RT as a loop gain is."""
    q0 = 1 / model_time(kind, 0)
    q1 = 1 / model_time(kind, 69)
    w = (q0 - 1 / model_time(kind, step)) / (q0 - q1)
    return math.copysign(math.exp(math.log(abs(v0)) + (math.log(abs(v1)) - math.log(abs(v0))) * w), v0)


def stages(kind):
    """End rows interpolated on log T. A stage's feedback (b) that keeps its sign follows the loop
    decay law; one that changes sign stays near -a times a ratio moving from the short end's to
    the long end's, so that no stage on the way gains much more than an allpass would (the late
    chains stay stable with the low shelf's boost)."""
    first, last = TS_ENDS[kind]
    rows = []
    for t in range(70):
        x = time_position(t)
        row = [rounded(a + (b - a) * x) for a, b in zip(first, last)]
        for a_col, b_col in STAGE_PAIRS:
            if first[a_col] == 16384 and last[a_col] == 16384:
                continue
            a = (first[a_col] + (last[a_col] - first[a_col]) * x) / 16384
            if first[b_col] * last[b_col] > 0:
                row[b_col] = rounded(decay_law(first[b_col], last[b_col], kind, t))
                continue
            ratio0 = 0.0 if first[a_col] == 16384 else -first[b_col] / first[a_col]
            ratio1 = -last[b_col] / last[a_col]
            ratio = ratio0 + (ratio1 - ratio0) * x
            row[b_col] = rounded(-16384 * a * ratio)
        g = -rounded(32768 * decay_gain(kind, t, loop_delay(kind)))
        row[20] = row[21] = max(g, -32768)
        rows.append(row)
    if kind == HALL:
        rows[0], rows[69] = list(first), list(last)
    return rows


def stage_peak(a, b):
    """Largest |H| of a two-input stage y = a x + (1 + |a|) d, w = (1 - |a|) x + b d around its delay
    line (a, b as fractions of 16384): a Moebius map of the unit circle, extreme at z = +-1."""
    n = 1 - a * a - a * b
    return max(abs(a + n) / abs(1 - b), abs(a - n) / abs(1 + b))


def late_chain_loop_bound(row, shelf_gain):
    """Upper bound of the gain around a late chain (outer feedback, nested stages, damping and the
    low shelf at its largest boost); it must stay below 1 for the tail to decay."""
    import cmath
    worst = 0.0
    for outer, nested, inner, last in (((2, 3), (4, 5), (6, 7), (8, 9)), ((12, 13), (14, 15), (16, 17), (18, 19))):
        k = [v / 16384 for v in row]
        inner_peak = 1.0 if row[inner[0]] == 16384 else stage_peak(k[inner[0]], k[inner[1]])
        kb, bb = k[nested[0]], k[nested[1]]
        nested_peak = max(abs(kb + (1 - kb * kb) * g / (1 - bb * g))
                          for g in (inner_peak * cmath.exp(1j * math.pi * d / 180) for d in range(360)))
        last_peak = 1.0 if row[last[0]] == 16384 else stage_peak(k[last[0]], k[last[1]])
        worst = max(worst, abs(k[outer[1]]) * nested_peak * last_peak * shelf_gain)
    return worst


# --- TG: late tap gains by Reverb Time ------------------------------------------------------------
# (side, tap column of EL/ER or None for the tank output itself, amplitude) per TG column.
TG_COLUMNS = [
    (0, None, 0.90), (0, 4, 0.84), (0, 5, -0.78),                                   # C134..C136 (mL)
    (0, 6, 0.90), (0, 7, -0.84), (0, 8, 0.78), (0, 9, -0.72),                       # C137..C140 (tL)
    (0, 10, 0.81), (0, 11, -0.75),                                                  # C141, C142 (mR)
    (0, 12, 0.78), (0, 13, -0.72), (0, 14, 0.66), (0, 15, -0.60),                   # C143..C146 (mR)
    (1, None, 0.90), (1, 4, 0.84), (1, 5, -0.78),                                   # C149..C151 (mR)
    (1, 6, 0.90), (1, 7, -0.84), (1, 8, 0.78), (1, 9, -0.72),                       # C152..C155 (tR)
    (1, 10, 0.81), (1, 11, -0.75),                                                  # C156, C157 (mL)
    (1, 12, 0.78), (1, 13, -0.72), (1, 14, 0.66), (1, 15, -0.60),                   # C158..C161 (mL)
    (0, 16, 0.54), (1, 16, -0.54),                                                  # C147, C162 (Hall)
]


def tap_gains(kind):
    reference = [taps(kind, 0)[REFERENCE_ROOM[kind]], taps(kind, 1)[REFERENCE_ROOM[kind]]]
    rows = []
    for t in range(70):
        row = []
        for column, (side, tap, amplitude) in enumerate(TG_COLUMNS):
            if column >= 26 and kind != HALL:
                row.append(0)
                continue
            delay = 0.0 if tap is None else reference[side][tap] * 1e-5
            row.append(rounded(32768 * amplitude * decay_gain(kind, t, delay)))
        rows.append(row)
    return rows


# --- DT: early offsets (10 us) and gains by Decay --------------------------------------------------
DT_ENDS = {
    HALL: ([-3980, 21298, 5898, 3276, 4915, -5941, 20643, 6553, 3276, 4915],
           [4013, 9830, 11468, 8192, 7864, 3011, 9175, 12124, 8519, 7864]),
    ROOM: ([-1990, 22937, 6553, 4096, 3276, -2617, 22282, 7208, 3932, 3276],
           [2011, 11468, 11141, 8847, 6553, 1493, 11141, 11796, 8519, 6553]),
    PLATE: ([-1213, 24575, 4915, 2621, 1966, -1409, 23920, 5242, 2621, 1966],
            [1987, 13107, 9830, 7208, 5898, 1499, 12451, 10485, 7536, 5898]),
}


def decay_rows(kind):
    first, last = DT_ENDS[kind]
    return [[rounded(a + (b - a) * d / 63) for a, b in zip(first, last)] for d in range(64)]


# --- Output ----------------------------------------------------------------------------------------
def emit_table(out, ctype, name, note, per_type, width):
    out.append(f"// {note}")
    dims = f"[{len(per_type[0])}][{width}]"
    out.append(f"const {ctype} {name}[kTypeCount]{dims} = {{")
    for kind in (HALL, ROOM, PLATE):
        out.append(f"    {{ // {NAMES[kind]}")
        for row in per_type[kind]:
            assert len(row) == width
            out.append("        {" + ", ".join(str(v) for v in row) + "},")
        out.append("    },")
    out.append("};")
    out.append("")


def check(value, ctype):
    low, high = {"int16_t": (-32768, 32767), "uint16_t": (0, 65535)}[ctype]
    assert low <= value <= high, value


def main():
    tables = [
        ("int16_t", "kTapGains", "TG: late tap gains (raw) by Reverb Time step.", [tap_gains(k) for k in range(3)], 28),
        ("int16_t", "kStages", "TS: tank stage values (raw) by Reverb Time step.", [stages(k) for k in range(3)], 22),
        ("uint16_t", "kStageLengths", "RL: stage lengths (10 us) by Room Size step.",
         [stage_lengths(k) for k in range(3)], 18),
        ("uint16_t", "kLeftTaps", "EL: left early and late taps (10 us) by Room Size step.",
         [taps(k, 0) for k in range(3)], 17),
        ("uint16_t", "kRightTaps", "ER: right early and late taps (10 us) by Room Size step.",
         [taps(k, 1) for k in range(3)], 17),
        ("int16_t", "kDecay", "DT: early offsets (10 us) and early gains (raw) by Decay step.",
         [decay_rows(k) for k in range(3)], 10),
    ]
    out = [
        "// Generated by make_reverb_type_tables.py (authored values, see the script); do not edit by hand.",
        "// clang-format off",
        '#include "plugins/reverb/dsp/ReverbTypeTables.h"',
        "",
        "namespace ReverbTypeTables {",
        "",
    ]
    # Low Ratio boosts the late chains' low shelf by up to 2 dB (Hall) or 1 dB (Room, Plate).
    for kind, shelf_db in ((HALL, 2.0), (ROOM, 1.0), (PLATE, 1.0)):
        for row in stages(kind):
            assert late_chain_loop_bound(row, 10 ** (shelf_db / 20)) < 0.9, (NAMES[kind], row)
    for ctype, name, note, per_type, width in tables:
        for rows in per_type:
            for row in rows:
                for v in row:
                    check(v, ctype)
        emit_table(out, ctype, name, note, per_type, width)
    out.append("} // namespace ReverbTypeTables")
    with open("ReverbTypeTables.cpp", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
