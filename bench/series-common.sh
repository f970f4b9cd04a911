# shellcheck shell=bash
# What the bench/*-series scripts share; each sources it after `set -euo
# pipefail`. SERIES names the script in its messages.
SERIES=$(basename "$0")

# The runs that failed (`limited` counts those that failed or ran out of
# time, a series those that fail a check of its own): a series that had any
# exits with 1 once it is done (see make_work).
failures=0
# The process of the run under way, if any.
running=

# Stops with a hint when one of the tools named has not been built.
needs_tools() {
  local tool
  for tool in "$@"; do
    [[ -x $tool ]] || { echo "$SERIES: $tool not found; run make bench first" >&2; exit 1; }
  done
}

# Makes the run's temporary folder, $work, removed when the script ends; its
# path has no "." (quorvane's output paths must have none). From then on, a
# series that ends normally after a failed run says so and exits with 1, and
# Ctrl-C (SIGINT) or SIGTERM stops the run under way and the series, with
# exit code 130 or 143.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/series-XXXXXX")
  # The series' own standard error: a trap runs under the redirections of the
  # command it interrupts.
  exec {series_err}>&2
  trap 'end_series' EXIT
  trap 'interrupted INT 130' INT
  trap 'interrupted TERM 143' TERM
}

end_series() {
  local status=$?
  rm -rf "$work"
  if ((status == 0 && failures > 0)); then
    echo "$SERIES: $failures run(s) failed (see the rows above)" >&2
    exit 1
  fi
}

interrupted() {
  if [[ -n $running ]]; then
    # timeout passes the signal on to the whole group it leads.
    kill -TERM "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  echo "$SERIES: interrupted by SIG$1" >&"$series_err"
  exit "$2"
}

# limited SECONDS COMMAND...: runs the command under `timeout` for TIMEOUT
# seconds (SECONDS when TIMEOUT is not set), its address space capped at
# $limit_kb kilobytes when the script sets it, and returns its status; a failure
# counts in `failures`. timeout leads a process group of its own, which
# Ctrl-C at the terminal does not reach: the command runs in the background
# so that the series' traps can stop it. Redirect its output around the call.
limited() {
  local seconds=${TIMEOUT:-$1} status=0
  shift
  if [[ -n ${limit_kb:-} ]]; then
    (ulimit -v "$limit_kb" && exec timeout "$seconds" "$@") &
  else
    timeout "$seconds" "$@" &
  fi
  running=$!
  wait "$running" || status=$?
  running=
  ((status == 0)) || failures=$((failures + 1))
  return "$status"
}

# generated FILE COMMAND...: writes what a model generator prints to FILE and
# returns its status. A generator that fails (a model it does not know, a
# size it refuses) counts as a failed run and leaves the reason for the
# model's row in `reason`; the series goes on with the next model.
generated() {
  local file=$1 status=0
  shift
  "$@" >"$file" 2>"$work/err" || status=$?
  if ((status != 0)); then
    failures=$((failures + 1))
    # shellcheck disable=SC2034 # read by the series
    reason="not generated (exit $status): $(tail -n 1 "$work/err")"
  fi
  return "$status"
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

# Why a run of `limited $1 ...` ended with the status $2: it ran out of time,
# or it failed (the last line of $work/err).
stop_reason() {
  if (($2 == 124)); then
    printf 'stopped after %s s' "${TIMEOUT:-$1}"
  else
    printf 'failed (exit %s): %s' "$2" "$(tail -n 1 "$work/err")"
  fi
}
