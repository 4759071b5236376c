#!/usr/bin/env bash
# Fuzz every target for a while: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# Each target starts from its committed corpus (fuzz/corpus/NAME) and keeps
# what it learns in BUILD_DIR/fuzz/work/NAME. A crash is kept in the committed
# corpus as a regression input (commit it with the fix), and the run goes on
# with the next target; the exit code is 1 when any target crashed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(ls "$here/corpus"))
crashed=()
for t in "${targets[@]}"; do
  bin="$build/bin/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no $bin (build it with make fuzz)"; exit 2; }
  work="$build/fuzz/work/$t"
  found="$build/fuzz/crashes/$t"
  rm -rf "$found"
  mkdir -p "$work" "$found"
  echo "fuzz: $t for ${seconds} s"
  if ! "$bin" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
       -artifact_prefix="$found/" "$work" "$here/corpus/$t" 2>"$build/fuzz/$t.log"; then
    tail -n 40 "$build/fuzz/$t.log"
    for a in "$found"/*; do
      [ -f "$a" ] || continue
      cp "$a" "$here/corpus/$t/"
      echo "fuzz: $t: kept $(basename "$a") as a regression input in fuzz/corpus/$t"
    done
    crashed+=("$t")
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "$build/fuzz/$t.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#crashed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${crashed[*]} (logs in $build/fuzz/)"
  exit 1
fi
echo "fuzz: no crash in ${#targets[@]} targets"
