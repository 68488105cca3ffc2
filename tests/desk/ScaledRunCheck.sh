#!/usr/bin/env bash
# The scaled stores and their road: stores of scripts/make-scaled-store made into host
# documents by make-demo-docs keep every frame inside its page and apart from the others
# at any number of frames per page; scripts/run-scaled runs the main road on one and
# prints every measured step as integer key=value lines, and refuses bad arguments.
# Usage: ScaledRunCheck.sh SCRIPTS_DIR BUILD_DIR
set -uo pipefail
scripts=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/run-check.sh" || exit 1

# frames_laid_out DUMP PAGES FRAMES: the dump (ternhost --dump) has PAGES pages of FRAMES
# frames each, every frame inside its 600 x 800 page and overlapping no other.
frames_laid_out() {
  awk -v pages="$2" -v frames="$3" '
    function check_page() {
      if (n != frames) { printf "  page %d: %d frames, not %d\n", page, n, frames; bad = 1 }
      for (i = 0; i < n; i++) {
        if (x[i] < 0 || y[i] < 0 || x[i] + w[i] > 600 || y[i] + h[i] > 800) {
          printf "  page %d: frame at %s,%s,%s,%s leaves the page\n", page, x[i], y[i], w[i], h[i]; bad = 1
        }
        for (j = i + 1; j < n; j++)
          if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
            printf "  page %d: frames %d and %d overlap\n", page, i, j; bad = 1
          }
      }
    }
    /^page / { if (page) check_page(); page++; n = 0 }
    /^  frame / { split($4, r, ","); x[n] = r[1]; y[n] = r[2]; w[n] = r[3]; h[n] = r[4]; n++ }
    END { if (page) check_page(); if (page != pages) { printf "  %d pages, not %d\n", page, pages; bad = 1 }; exit bad }
  ' "$1"
}

# Three frames an EI: one column up to six frames, a grid beyond.
for eis in 1 2 3 13 100; do
  store="$out/store-$eis"
  "$scripts/make-scaled-store" "$store" 2 "$eis" && "$build/bin/make-demo-docs" "$store" "$store/made" > "$out/made.out" 2>&1 &&
    "$build/bin/ternhost" --dump "$store/made/files/p301.indd" > "$out/dump-$eis.out" 2>&1
  check "$eis EIs a page: every frame on its page, none overlapping" frames_laid_out "$out/dump-$eis.out" 2 $((eis * 3))
done

# The road on 2 pages of 13 EIs.
"$scripts/make-scaled-store" "$out/road" 2 13 || echo "FAILED: make-scaled-store"
TERN_SCALED_LIMIT=300 "$scripts/run-scaled" "$build" "$out/road" > "$out/run.out" 2> "$out/run.err"
status=$?
check "run-scaled exits 0" test "$status" -eq 0
[ "$status" -eq 0 ] || sed 's/^/  /' "$out/run.err"
every_key() {
  local step key
  for key in pages=2 eis_per_page=13 eis=26; do
    grep -q -x "$key" "$out/run.out" || { echo "  no $key"; return 1; }
  done
  for step in checkout merge checkin make_pdf; do
    for key in wall_ms cpu_ms standin_cpu_ms peak_rss_kb; do
      grep -q -E "^${step}_${key}=[0-9]+\$" "$out/run.out" || { echo "  no ${step}_${key}"; return 1; }
    done
  done
  ! grep -v -E '^[a-z_]+=[0-9]+$' "$out/run.out"
}
check "run-scaled prints each step's figures" every_key
"$scripts/run-scaled" "$build" > /dev/null 2>&1
check "run-scaled without a store exits 2" test $? -eq 2
"$scripts/make-scaled-store" "$out/bad" 0 5 > /dev/null 2>&1
check "make-scaled-store refuses 0 pages (exit 2)" test $? -eq 2

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
