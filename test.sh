#!/usr/bin/env bash
# Builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh

# Quick checks of the sources before the long build: every writer-facing text
# is translatable, and every source is formatted (IW_SKIP_FORMAT_CHECK=1
# skips the latter).
python3 tools/check_texts_test.py
python3 tools/check_translations_test.py
python3 tools/check_texts.py
python3 tools/check_stringbuilder.py
tools/check_format.sh

# The tests build in a folder of their own, unoptimised with line tables
# only (IW_TEST_BUILD): a third of the compile time of the product's build,
# which ./run.sh makes in build/ (the benchmarks are run from there). The
# product's code in it is compiled with AddressSanitizer and
# UndefinedBehaviorSanitizer (IW_SANITIZE), so every suite, and the programs
# the suites and the checks below start, run under them: any report fails
# its test. The programs start with leak checks off (Qt keeps some
# allocations for the whole run on purpose).
build_dir=${IW_TEST_BUILD_DIR:-build-test}
jobs=${IW_TEST_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIW_TEST_BUILD=ON -DIW_SANITIZE=ON \
  -DIW_WERROR=ON
cmake --build "$build_dir" --parallel "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"

# The desktop program itself, as a writer starts it, on a virtual X display:
# it captures its window on the sample project to a PNG of the window's size
# that is not one flat colour, and its self-test passes. Settings and data go
# to a temporary folder (the server makes the sample project there).
check_dir=$(mktemp -d "${TMPDIR:-/tmp}/iw-desktop-check.XXXXXX")
trap 'rm -rf "$check_dir"' EXIT
check_env=(env XDG_CONFIG_HOME="$check_dir/config" XDG_DATA_HOME="$check_dir/data")
"${check_env[@]}" "$build_dir/server/inkwarden-mcp" --sample </dev/null 2>/dev/null
sample="$check_dir/data/Brackenfold Games/Inkwarden MCP/Sample Project"
xvfb_run=(xvfb-run -a -s "-screen 0 1600x1000x24")
"${xvfb_run[@]}" "${check_env[@]}" "$build_dir/desktop/inkwarden" --capture "$check_dir/shot.png" "$sample"
python3 tools/check_capture.py "$check_dir/shot.png" 1280 800
# The same in Spanish, from the catalogue built into the program.
"${xvfb_run[@]}" "${check_env[@]}" "$build_dir/desktop/inkwarden" --lang es --capture "$check_dir/shot_es.png" "$sample"
python3 tools/check_capture.py "$check_dir/shot_es.png" 1280 800
"${xvfb_run[@]}" "${check_env[@]}" QT_LOGGING_RULES="inkwarden.selftest.info=false" \
  "$build_dir/desktop/inkwarden" --selftest-dialogs
