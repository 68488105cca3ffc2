#!/usr/bin/env bash
# Runs the main road on screen (scripts/run-ui) twice, masked, on a build tree: each run
# exits 0, prints each step's line, leaves no process it started alive, and each step's
# capture matches its fixture in FIXTURES (at most 0.5 % of the pixels differ at 10 % fuzz);
# both runs print the same lines. Captures go to $TERN_OUTPUT_DIR/ui/run-N when set.
# Usage: MainRunUiCheck.sh RUN_UI BUILD_DIR FIXTURES
set -uo pipefail
run_ui=$1
build=$2
fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/run-check.sh" || exit 1

# Each step's line, in order.
expected=(
  '^run ui: 01 palettes: Object Properties 3 documents, Digital Assets 10 binaries, EI Content 4 EIs, Annotations open \(<s>\); <out>/01-palettes\.png$'
  '^run ui: 02 check-out: commands 133 Get pages to checkout, 48 Checkout, 49 Download documents, 143 Check deleted object; progress window "Check out" shown and closed; p301\.indd in the layout view \(<s>\); <out>/02-check-out\.png$'
  '^run ui: 03 content: EI 21.s tree \(1 fetch of its content\); Photo 1 \(903\) on EI 22.s photo frame, photo-1\.jpg beside the page; "ships" bound, with tag marks; a note typed \(<s>\); <out>/03-content\.png$'
  '^run ui: 04 check-in: EI 21 Writing -> Ready \(53 Synchronize document pages\), check-in \(50 Checkin\) with p301\.indd \(PaginaInDesign\), .*p301\.zip \(AdjuntoContenido\), p301_11\.pdf \(PrevioPDF\), .*p301_12\.pdf \(PrevioPDF\).*; document closed, no progress window left \(<s>\); <out>/04-check-in\.png$'
  '^run ui: 05 sent-files: unzip: character\.xml paragraph\.xml content\.xml content\.pdf; content\.pdf [0-9]+ page\(s\); p301_11\.pdf 1 page with EI 21.s body; 3 previews \(gm\); 3 EI contents \(xmllint\); EI 21 BODY "ships", EI 22 photo binary 903; dump of p301\.indd: "ships" in EI 21.s text, EI 22.s graphic frame linked to photo-1\.jpg, the note.s text; the screen after the check-in beside p301_11\.pdf.s page \(<s>\); <out>/05-sent-files\.png$'
  '^run ui: done$'
)
# like FIXTURE CAPTURE: at most 0.5 % of the pixels differ at 10 % fuzz.
like() {
  local differing total
  [ -f "$2" ] || { echo "  no capture $2"; return 1; }
  differing=$(compare -metric AE -fuzz 10% "$1" "$2" "$2.diff.png" 2>&1 >/dev/null)
  total=$(identify -format '%w %h' "$1" | awk '{ print $1 * $2 }')
  echo "  $(basename "$2"): $differing of $total pixels differ"
  [[ $differing =~ ^[0-9]+$ ]] && [ "$((differing * 1000))" -le "$((total * 5))" ]
}

for run in 1 2; do
  mark="$$-$run-$RANDOM"
  TERN_MAIN_RUN_MARK=$mark TERN_OUTPUT_DIR="$out/$run" timeout 600 "$run_ui" --masked "$build" > "$out/run$run.txt" 2>&1
  status=$?
  check "run $run exits 0 (status $status)" test "$status" -eq 0
  check "run $run prints each step's line in order" in_order "$out/run$run.txt" "${expected[@]}"
  check "run $run leaves no process alive" none_alive "$mark"
  for fixture in "$fixtures"/*.png; do
    check "run $run: $(basename "$fixture") as its fixture" like "$fixture" "$out/$run/run/$(basename "$fixture")"
  done
  [ "$status" -eq 0 ] || sed 's/^/  | /' "$out/run$run.txt"
  if [ -n "${TERN_OUTPUT_DIR:-}" ]; then
    mkdir -p "$TERN_OUTPUT_DIR/ui/run-$run" && cp "$out/$run/run/"* "$TERN_OUTPUT_DIR/ui/run-$run/" 2>/dev/null
  fi
done
check "both runs print the same lines" diff "$out/run1.txt" "$out/run2.txt"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
