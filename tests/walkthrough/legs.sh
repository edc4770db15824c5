#!/bin/sh
# Joins and cuts the walkthrough's legs (tests/walkthrough/legs/*.txt, in name order).
#
# Each leg is an input script whose times count from the leg's start, with one line "# ends N": the
# leg's length in ms. The walkthrough test checks the hero when a leg ends, waits 3000 ms and checks
# again, so the next leg starts ends + 3000 ms after this one started.
#
#   legs.sh join [N]           the legs before leg N (all legs without N) as one script, times shifted;
#                              its last line says when leg N starts
#   legs.sh cut START FILE     the events of a recording from START on, shifted to start at 0
set -eu
dir=$(dirname "$0")/legs
hold=3000

case "${1:-}" in
join)
    upto=${2:-0}
    n=0
    start=0
    echo "# seed 1234"
    for leg in "$dir"/*.txt; do
        n=$((n + 1))
        [ "$upto" -ne 0 ] && [ "$n" -ge "$upto" ] && break
        ends=$(awk '$1 == "#" && $2 == "ends" { print $3 }' "$leg")
        [ -n "$ends" ] || { echo "legs.sh: $leg has no '# ends N' line" >&2; exit 1; }
        echo "# leg $n: $(basename "$leg") at $start"
        awk -v at="$start" '/^[0-9]/ { $1 = $1 + at; print }' "$leg"
        start=$((start + ends + hold))
    done
    echo "# the next leg starts at $start"
    ;;
cut)
    [ $# -eq 3 ] || { echo "usage: legs.sh cut START FILE" >&2; exit 2; }
    awk -v at="$2" '/^[0-9]/ && $1 >= at { $1 = $1 - at; print }' "$3"
    ;;
*)
    echo "usage: legs.sh join [N] | legs.sh cut START FILE" >&2
    exit 2
    ;;
esac
