#!/usr/bin/env bash
# The manual's pictures of the plug-ins' editors, drawn as the build draws them: the manual's list
# gives a picture of each editor's size; a list that states a value the plug-in does not read is
# refused with the value named, and leaves no picture.
#   ManualFiguresTest.sh DRAW FIGURES VST3DIR HOST DEVICE REGSVR PARMLINK USBBULK
set -uo pipefail
draw=$1 figures=$2
shift 2
work=${LX62_TEST_WORK:?run through cmake/run-test.sh}
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The width and height a PNG's header gives.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}

if ! "$draw" "$figures" "$work/drawn" "$@" 2>"$work/drawn.err"; then
    fail "the manual's list was refused: $(cat "$work/drawn.err")"
fi
for wanted in velora-strip:560x315 sonaris-hall:530x450 vintora-lead:691x190; do
    picture=$work/drawn/${wanted%%:*}.png
    if [ ! -f "$picture" ] || [ "$(png_size "$picture")" != "${wanted#*:}" ]; then
        fail "${wanted%%:*}.png is not the editor's ${wanted#*:} picture"
    fi
done

sed 's/^shows "Ratio" .*/shows "Ratio" 4.10/' "$figures" >"$work/wrong.txt"
if "$draw" "$work/wrong.txt" "$work/wrong" "$@" 2>"$work/wrong.err"; then
    fail "a list stating Ratio 4.10 was taken"
fi
if ! grep -q 'reads "Ratio" as "4.00" where the figure states "4.10"' "$work/wrong.err"; then
    fail "the refusal does not name the value: $(cat "$work/wrong.err")"
fi
if [ -e "$work/wrong/velora-strip.png" ]; then
    fail "a refused figure left its picture"
fi
exit $((failures > 0))
