#!/bin/sh
# Flies the seven start scenarios with a fixed calendar clock and keeps, for
# each, the trace, the final save and the launch report, so that two builds
# can be shown to fly byte for byte the same:
#   bench/same_flights.sh build/bin/talvor /tmp/before
#   (change, rebuild)
#   bench/same_flights.sh build/bin/talvor /tmp/after /tmp/before
# With a third argument the files are compared with it; the exit code is 1
# when any differs.
set -eu
talvor=$(realpath "$1")
out=$2
before=${3:-}
clock=1700000000
mkdir -p "$out"
for v in M C H E L S B; do
  d="$out/$v"
  rm -rf "$d"
  mkdir -p "$d"
  (cd "$d" && "$talvor" fly "talvor_$v" --quiet --clock "$clock" --trace trace.csv --save final.scn --out run >fly.txt)
  cp "$d/run/Talvor_$v/launchreport.txt" "$d/launchreport.txt"
  echo "talvor_$v: $(wc -l <"$d/trace.csv") trace rows"
done
[ -z "$before" ] && exit 0
status=0
for v in M C H E L S B; do
  for f in trace.csv final.scn launchreport.txt; do
    if cmp -s "$before/$v/$f" "$out/$v/$f"; then echo "same      $v/$f"; else echo "DIFFERENT $v/$f"; status=1; fi
  done
done
exit $status
