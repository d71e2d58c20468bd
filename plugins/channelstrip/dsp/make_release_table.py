#!/usr/bin/env python3
"""Generates the compressor's release table (301 steps, 6.2 ms to 999.0 ms) in ChannelStripLaws.cpp.

The eight anchors are fixed. Between them every step is a little under 2 % above the previous one:
each value is chosen as close as possible (least squares in log terms) to the geometric
interpolation between its neighbouring anchors, rising by at least 1 % and less than 2 % per step.
Resolution is 0.1 ms from 10 ms up and 0.01 ms below, where a tenth of a millisecond is already a
step of more than 1 %. Values are written in hundredths of a millisecond:

    python3 plugins/channelstrip/dsp/make_release_table.py
"""
import math
import pathlib
import re

ANCHORS = {0: 6.2, 24: 9.3, 28: 10.0, 100: 33.9, 164: 100.1, 200: 184.0, 250: 428.8, 300: 999.0}
COUNT = 301
MIN_STEP, MAX_STEP = 1.01, 1.02
TARGET = pathlib.Path(__file__).resolve().parent / "ChannelStripLaws.cpp"


def unit(hundredths):
    return 1 if hundredths < 1000 else 10


def candidates(ideal_ms):
    centre = round(ideal_ms * 100)
    values = set()
    for delta in range(-150, 151):
        v = centre + delta
        if v > 0 and v % unit(v) == 0:
            values.add(v)
    return sorted(values)


def ideal(index):
    keys = sorted(ANCHORS)
    for a, b in zip(keys, keys[1:]):
        if a <= index <= b:
            t = (index - a) / (b - a)
            return ANCHORS[a] * (ANCHORS[b] / ANCHORS[a]) ** t
    raise ValueError(index)


def step_ok(previous, value):
    ratio = value / previous
    # Below 10 ms the lower bound gives way where the anchors rise more slowly than 1 % a step.
    return ratio < MAX_STEP and (ratio >= MIN_STEP - 1e-12 or value < 1000)


def solve():
    layers = []
    for i in range(COUNT):
        if i in ANCHORS:
            layers.append([round(ANCHORS[i] * 100)])
        else:
            layers.append(candidates(ideal(i)))
    # Dynamic programme over (index, value): least squared log error under the step rule.
    best = {v: (math.log(v / (ideal(0) * 100)) ** 2, None) for v in layers[0]}
    history = [best]
    for i in range(1, COUNT):
        target = ideal(i) * 100
        current = {}
        for v in layers[i]:
            cost = math.log(v / target) ** 2
            options = [(c + cost, p) for p, (c, _) in history[-1].items() if v > p and step_ok(p, v)]
            if options:
                current[v] = min(options)
        if not current:
            raise SystemExit(f"no table satisfies the step rule at index {i}")
        history.append(current)
    value = min(history[-1], key=lambda v: history[-1][v][0])
    table = [value]
    for i in range(COUNT - 1, 0, -1):
        value = history[i][value][1]
        table.append(value)
    table.reverse()
    for i, ms in ANCHORS.items():
        assert table[i] == round(ms * 100), i
    for a, b in zip(table, table[1:]):
        assert b > a and b / a < MAX_STEP
    return table


def main():
    table = solve()
    rows = []
    for start in range(0, COUNT, 14):
        rows.append("    " + ", ".join(f"{v}" for v in table[start:start + 14]) + ",")
    body = "constexpr int32_t kReleaseHundredths[kReleaseCount] = {\n" + "\n".join(rows) + "\n};"
    text = TARGET.read_text()
    text, n = re.subn(r"constexpr int(16|32)_t kRelease\w+\[kReleaseCount\] = \{.*?\n\};", body, text,
                      flags=re.S)
    if n != 1:
        raise SystemExit("release table not found in " + str(TARGET))
    TARGET.write_text(text)


if __name__ == "__main__":
    main()
