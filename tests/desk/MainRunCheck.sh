#!/usr/bin/env bash
# Runs the main job (scripts/run-main) twice, masked, on a build tree: each run exits 0,
# prints the key lines of the road in order, and leaves no process it started alive;
# both runs print the same lines.
# Usage: MainRunCheck.sh RUN_MAIN BUILD_DIR
set -uo pipefail
run_main=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/run-check.sh" || exit 1

# The key lines, each after the one before.
expected=(
  '^run: editorial-server stand-in \(demo store\), pid <pid>, on 127\.0\.0\.1:<port>$'
  '^run: desktop-client stand-in, pid <pid>, on 127\.0\.0\.1:<port>$'
  '^run: TernCore: Logged in as user 5 \(Demo User\)$'
  '^run: TernDesk: Local service on 127\.0\.0\.1:<port>$'
  '^  RetirarPagina: ok$'
  '^run: page 11 after the check-out: EI 21 locked, EI 22 editable, EI 41 locked$'
  '^run: earlier version copies of document 301: p301-1\.indd p301-2\.indd$'
  '^  GetInfoCurDoc: m-Error 53 This document is already in the system\. \(expected: the checked-out document is the front one\)$'
  '^run: editorial stand-in: published document 301 version 2; messageCheckin answered 1$'
  '^run: companion host \(stderr\): Alert: Tern: The document you are editing has been modified\. Do you want to merge them\?$'
  '^  DepositarPagina: ok$'
  '^run: in order: 48 49 143 \(check-out\), 286 69 \(merge\), 121 140 120 53 113 277 50 \(check-in\); 112 for each of the 3 EIs; no 74$'
  '^  GetInfoCurDoc: m-Error 53 There is no active document\. \(expected: the check-in closed the document\)$'
  '^  Paginas$'
  '^run: version copies of document 301 after the check-in \(2 kept\): p301-2\.indd p301-3\.indd$'
  '^run: page 11: EI 21.s body is version 2.s \(merged\), EI 22.s caption version 1.s \(checked out, kept\)$'
  '^  unzip -l [^ ]*\.zip: .*character\.xml.*$'
  '^  pdfinfo [^ ]*_11\.pdf: Pages: 1;Page size: 600 x 800 pts$'
  '^  pdftotext [^ ]*_11\.pdf: The harbour reopened to all ships on Tuesday\.$'
  '^  gm identify: prev_[0-9_]*\.png PNG [0-9]+x[0-9]+'
  '^  xmllint --noout ei-21\.xml: well formed$'
  '^run: the companion host.s output ends with: ternhost: shut down$'
  '^  engine answer: command type 208, run status 3, no error$'
  '^  the stand-in received: 172 Get documents, 53 Synchronize document pages, 113 Get presets, 180 Put document$'
  '^  180 attachments: p301\.indd \(DocumentoInDesign\), PrevioPDF \(PDF\)'
  '^  engine answer: command type 101, run status 3, no error$'
  '^  pdfinfo PrevioPDF: Pages: 1;Page size: 600 x 800 pts$'
  '^run: the engine host.s output ends with: ternhost: shut down$'
  '^run: TernCore.s engine log ends with: \[info\] Stopping Tern Engine$'
  '^run: done$'
)

for run in 1 2; do
  mark="$$-$run-$RANDOM"
  TERN_MAIN_RUN_MARK=$mark timeout 900 "$run_main" --masked "$build" > "$out/run$run.txt" 2>&1
  status=$?
  check "run $run exits 0 (status $status)" test "$status" -eq 0
  check "run $run prints the key lines in order" in_order "$out/run$run.txt" "${expected[@]}"
  check "run $run leaves no process alive" none_alive "$mark"
  [ "$status" -eq 0 ] || sed 's/^/  | /' "$out/run$run.txt"
done
check "both runs print the same lines" diff "$out/run1.txt" "$out/run2.txt"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
