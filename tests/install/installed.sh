#!/bin/sh
# An installation made by `cmake --install` into a temporary prefix, used from
# a fresh temporary folder far from the source and build trees: a short
# flight, its report, a one-launch sweep and its summary, and the flight deck
# started, asked to save and stopped.
#   installed.sh BUILD_DIR
set -eu
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/talvor-installed.XXXXXX")
trap 'kill "${deck:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
talvor="$work/prefix/bin/talvor"
mkdir "$work/here" && cd "$work/here"

"$talvor" fly talvor_C --for 20 --clock 1700000000 --quiet --trace trace.csv --out flight >fly.txt 2>&1 \
  || fail "talvor fly: $(cat fly.txt)"
grep -q "Talvor-C (Talvor_C)" fly.txt || fail "talvor fly did not fly the installed talvor_C: $(cat fly.txt)"
[ "$(wc -l <trace.csv)" -gt 15 ] || fail "talvor fly wrote a short trace"

"$talvor" report flight >report.txt 2>&1 || fail "talvor report: $(cat report.txt)"
grep -q "flight-data" flight/report.html || fail "the report page carries no flight data"

cat >one.toml <<'TOML'
[sweep]
countdown_s = 10
time_limit_s = 60
[axes]
variant = "C"
payload_t = 5
TOML
"$talvor" sweep one.toml --out one.csv >sweep.txt 2>&1 || fail "talvor sweep: $(cat sweep.txt)"
[ "$(wc -l <one.csv)" -eq 2 ] || fail "talvor sweep: expected a header and one launch in one.csv"
"$talvor" sweep summary one.csv >summary.txt 2>&1 || fail "talvor sweep summary: $(cat summary.txt)"
grep -q "sweep-data" one.html || fail "the summary page carries no sweep data"

"$talvor" deck talvor_C --speed paused --out deckrun >deck.txt 2>&1 &
deck=$!
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^the flight deck: \([^ ]*\).*/\1/p' deck.txt)
  [ -n "$url" ] && break
  kill -0 "$deck" 2>/dev/null || fail "talvor deck ended: $(cat deck.txt)"
  sleep 0.1
done
[ -n "$url" ] || fail "talvor deck printed no address: $(cat deck.txt)"
grep -q "flying $work/prefix/scenarios/talvor_C.scn" deck.txt || fail "talvor deck did not take the installed scenario: $(cat deck.txt)"
python3 - "$url" <<'PY' || fail "the deck did not answer"
import json, re, sys, urllib.parse, urllib.request
url = sys.argv[1]
page = urllib.request.urlopen(url, timeout=20).read().decode()
token = re.search(r'<meta name="deck-token" content="([0-9a-f]+)">', page).group(1)
origin = "http://" + urllib.parse.urlparse(url).netloc
req = urllib.request.Request(origin + "/api/save", data=b"{}", method="POST",
                             headers={"X-Deck-Token": token, "Origin": origin, "Content-Type": "application/json"})
print(json.loads(urllib.request.urlopen(req, timeout=20).read()))
PY
kill -TERM "$deck"
wait "$deck" || fail "talvor deck did not end cleanly: $(cat deck.txt)"
deck=""
ls deckrun/*.scn >/dev/null 2>&1 || fail "the deck saved nothing into its run folder"
echo "installed talvor: fly, report, sweep, sweep summary and deck work from $work/here"
