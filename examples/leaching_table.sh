#!/bin/sh
# The same as leaching_table.py with the text and CSV formats:
#   leaching_table.sh DATABASE DESCRIPTION TABLE.csv   (KVBATCH names the program)
set -eu
kvbatch=${KVBATCH:-kvbatch}
runs=$("$kvbatch" --yes create-runs "$1" "$2" | cut -f1)
"$kvbatch" --yes calculate --jobs 2 "$1" $runs >/dev/null || echo "some runs failed" >&2
first=$(echo "$runs" | head -n 1)
project=$("$kvbatch" --yes runs "$1" | awk -F '\t' -v run="$first" '$3 == run { print $1 }')
# The summary's fourth column is its first result, the leaching concentration; its
# cells are codes and numbers, so a plain split on commas is safe here.
"$kvbatch" --yes --format csv summary "$1" "$project" | {
    IFS= read -r header; echo "$header"; sort -t , -k 4,4 -g -r
} > "$3"
