#!/usr/bin/env bash
# Every text the mixer's code marks for translation has its Japanese entry: the translation tool
# reads mixer/ into a copy of tr_ja.ts, and any text it had to add, or finds without a translation,
# is named. A text left out shows in English under a Japanese locale.
#   JapaneseTextsTest.sh LUPDATE REPOSITORY
set -uo pipefail
lupdate=$1 repository=$2
work=${LX62_TEST_WORK:?run through cmake/run-test.sh}
copy=$work/tr_ja.ts
cp "$repository/mixer/app/translations/tr_ja.ts" "$copy" || exit 1
if ! "$lupdate" -no-obsolete -locations none -I "$repository" "$repository/mixer" -ts "$copy" >"$work/lupdate.log" 2>&1; then
    echo "FAILED: lupdate failed:" >&2
    cat "$work/lupdate.log" >&2
    exit 1
fi
# A warning means a text whose context the tool could not tell: its entry would not be found.
if grep -q 'Qualifying with unknown\|Ignoring definition\|Cannot' "$work/lupdate.log"; then
    echo "FAILED: lupdate could not tell every text's context:" >&2
    grep 'Qualifying with unknown\|Ignoring definition\|Cannot' "$work/lupdate.log" >&2
    exit 1
fi
# The texts without a finished Japanese entry, each with its context.
missing=$(awk '
    /<name>/ { context = $0; gsub(/.*<name>|<\/name>.*/, "", context) }
    /<source>/ { source = $0; gsub(/.*<source>|<\/source>.*/, "", source) }
    /<translation/ && (/type="unfinished"/ || /<translation><\/translation>/ || /<translation\/>/) {
        print "  " context ": " source
    }' "$copy")
if [ -n "$missing" ]; then
    echo "FAILED: texts without a Japanese entry in mixer/app/translations/tr_ja.ts:" >&2
    echo "$missing" >&2
    exit 1
fi
echo "every translated text has its Japanese entry ($(grep -c '<source>' "$copy") texts)"
