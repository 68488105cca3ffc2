# Shared by the road checks (tests/*/*Check.sh), which source it: named, counted checks,
# key lines in order, and the processes a marked run left alive.
# The sourcing script reports "$((checks - failures)) passed, $failures failed" at its end.

failures=0
checks=0
check() { # check TEXT CONDITION...: one named check, counted
  local name=$1
  shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

in_order() { # in_order FILE REGEX...: a line matching each REGEX, each after the one before
  local file=$1 line=0 regex found
  shift
  for regex in "$@"; do
    found=$(tail -n +$((line + 1)) "$file" | grep -n -E -m1 -- "$regex" | cut -d: -f1)
    if [ -z "$found" ]; then
      echo "  missing after line $line: $regex"
      return 1
    fi
    line=$((line + found))
  done
}

# none_alive MARK: no process whose environment holds TERN_MAIN_RUN_MARK=MARK is alive.
none_alive() {
  local left
  left=$(grep -l -s -z -x -F "TERN_MAIN_RUN_MARK=$1" /proc/[0-9]*/environ | paste -sd ' ')
  [ -z "$left" ] || { echo "  alive: $left"; return 1; }
}
