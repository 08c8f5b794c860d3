#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (`make fuzz`) for a number of seconds each, one after the
# other, and stops at the first finding with the path of its reproducer.
#
#   scripts/run_fuzzers.sh [BUILD_DIR] [SECONDS] [TARGET...]
#
# BUILD_DIR/fuzz_targets.txt lists the targets ("name max_len [dictionary]"). Per target, in
# BUILD_DIR:
# seeds/<name> the seeds (copied from the project's files at configure time), corpus/<name> the
# inputs libFuzzer found interesting (kept between runs), findings/<name> the reproducers,
# logs/<name>.log the run's output.
set -euo pipefail

build=${1:-build-fuzz}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
only=("$@")

list="$build/fuzz_targets.txt"
if [ ! -f "$list" ]; then
    echo "run_fuzzers: no $list; configure with -DVSQ_FUZZ=ON first (make fuzz)" >&2
    exit 2
fi

# Leaks are findings; a sanitizer's report ends the run so that libFuzzer keeps the input.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

mkdir -p "$build/logs"
passed=0
while read -r name max_len dictionary; do
    [ -n "$name" ] || continue
    if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then
        continue
    fi
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    log="$build/logs/$name.log"
    mkdir -p "$corpus" "$findings"
    options=()
    if [ -n "$dictionary" ]; then
        options+=("-dict=$dictionary")
    fi
    status=0
    "$build/bin/fuzz_$name" "$corpus" "$build/seeds/$name" "${options[@]}" \
        -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$findings/" -print_final_stats=1 </dev/null >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name: FINDING (exit status $status); its output: $log"
        grep -E "^(==[0-9]+==ERROR|SUMMARY|fuzz property broken)|runtime error|ERROR: libFuzzer" \
            "$log" | head -n 5 || true
        reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        if [ -n "$reproducer" ]; then
            echo "reproducer: $reproducer"
            echo "replay:     $build/bin/fuzz_$name $reproducer"
            echo "minimise:   $build/bin/fuzz_$name -minimize_crash=1 -runs=100000" \
                "-artifact_prefix=$findings/ $reproducer"
        fi
        echo "fuzz: $passed passed, 1 failed"
        exit 1
    fi
    passed=$((passed + 1))
    # The last status line: "#runs DONE cov: .. ft: .. corp: .. exec/s: ..".
    done_line=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1 || true)
    echo "fuzz_$name: ${seconds}s, no finding; ${done_line:-see $log}"
done <"$list"
echo "fuzz: $passed passed, 0 failed"
