#!/usr/bin/env bash
# Runs one test of the thread-sanitizer build and fails it when the sanitizer reported anything: in the test's own
# process, or in a program the test started (the station as a program of its own, which a test may end with SIGKILL
# before its exit code could say so, and whose output the test reads itself). Every report of the run is written
# into a folder of the test's own, emptied first, and printed once the test has ended.
# Usage: sanitizer-reports.sh FOLDER COMMAND [ARG...]
set -u
if [ $# -lt 2 ]; then
    echo "usage: sanitizer-reports.sh FOLDER COMMAND [ARG...]" >&2
    exit 2
fi
reports=$1
shift
rm -rf -- "$reports" && mkdir -p -- "$reports" || exit 2
# Each process of the run writes its reports into a file of its own there (report.<process id>).
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_path=$reports/report"
"$@"
result=$?
found=0
for report in "$reports"/report.*; do
    [ -e "$report" ] || continue
    found=1
    echo "the thread sanitizer reported, in process ${report##*.}:" >&2
    cat -- "$report" >&2
done
# A test that passed or was skipped fails on a report; one that failed keeps its own exit code.
if [ "$found" -eq 1 ] && { [ "$result" -eq 0 ] || [ "$result" -eq 77 ]; }; then
    exit 1
fi
exit "$result"
