#!/usr/bin/env bash
# `make run UI=1` (scripts/run-main --ui) without a reachable display: it names the
# invisible display it started, the capture command it prints takes a 1280 x 1024 capture
# of the client, the lines it prints for a person are the README's word for word, and
# ended from outside it leaves no process alive.
# Usage: RunPersonCheck.sh RUN_MAIN BUILD_DIR README
set -uo pipefail
run_main=$1
build=$2
readme=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/run-check.sh" || exit 1

mark="$$-person-$RANDOM"
DISPLAY=unset: TERN_MAIN_RUN_MARK=$mark "$run_main" --ui "$build" > "$out/run.txt" 2>&1 &
run_pid=$!
# The run's last line for a person, then the host on its display.
deadline=$((SECONDS + 120))
until grep -q '^The close box' "$out/run.txt" || ! kill -0 "$run_pid" 2> /dev/null || [ "$SECONDS" -ge "$deadline" ]; do
  sleep 0.2
done
check "the run prints its lines for a person" grep -q '^The close box' "$out/run.txt"
display=$(sed -n -E 's/^run: no display could be reached, so the client runs on an invisible display of its own: (:[0-9]+) \(Xvfb, 1280 x 1024\)\.$/\1/p' "$out/run.txt")
check "it names the invisible display" test -n "$display"
capture=$(sed -n 's/^run: to see it, take a capture of that display: //p' "$out/run.txt")
check "it prints the capture command for that display" test "$capture" = "DISPLAY=$display import -window root client.png"
# The printed command, run in a folder of its own, captures the client's screen.
mkdir -p "$out/shot"
(cd "$out/shot" && eval "$capture") > /dev/null 2>&1
check "the capture command takes a 1280 x 1024 capture" test "$(identify -format '%w %h' "$out/shot/client.png" 2> /dev/null)" = "1280 1024"
# The lines for a person, as the README's "Try it" shows them (indented by four).
awk '/^Try it: `make run UI=1`/ { on = 1; next } on && /^    / { print substr($0, 5); seen = 1; next } seen { exit }' \
  "$readme" > "$out/readme.txt"
grep -v '^run: ' "$out/run.txt" > "$out/printed.txt"
check "the README's lines are there" test -s "$out/readme.txt"
check "the lines printed for a person are the README's" diff "$out/readme.txt" "$out/printed.txt"
kill -TERM "$run_pid" 2> /dev/null
wait "$run_pid" 2> /dev/null
check "ended, it leaves no process alive" none_alive "$mark"
[ "$failures" -eq 0 ] || sed 's/^/  | /' "$out/run.txt"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
