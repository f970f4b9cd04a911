# shellcheck shell=bash
# What the bench/*-series scripts share; each sources it after `set -euo
# pipefail`. SERIES names the script in its messages.
SERIES=$(basename "$0")

# Stops with a hint when one of the tools named has not been built.
needs_tools() {
  local tool
  for tool in "$@"; do
    [[ -x $tool ]] || { echo "$SERIES: $tool not found; run make bench first" >&2; exit 1; }
  done
}

# Makes the run's temporary folder, $work, removed when the script ends; its
# path has no "." (quorvane's output paths must have none).
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/series-XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# The value of the "KEY: value" line of a run's output ($work/out by default).
field() { sed -n "s/^$1: //p" "${2:-$work/out}"; }

# The seconds since a start taken with `date +%s%N`, to the millisecond.
seconds_since() { awk -v ns=$(($(date +%s%N) - $1)) 'BEGIN { printf "%.3f", ns / 1e9 }'; }

# A count as it fits in a table: past 30 digits, its first 12 digits and its
# number of digits.
short() {
  if ((${#1} > 30)); then
    printf '%s... (%s digits)' "${1:0:12}" "${#1}"
  else
    printf '%s' "$1"
  fi
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# a / b to two decimals, or "-" when either is not a positive number.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }

# Why a run under `timeout "${TIMEOUT:-$1}"` ended with the status $2: it ran
# out of time, or it failed (the last line of $work/err).
stop_reason() {
  if (($2 == 124)); then
    printf 'stopped after %s s' "${TIMEOUT:-$1}"
  else
    printf 'failed (exit %s): %s' "$2" "$(tail -n 1 "$work/err")"
  fi
}
