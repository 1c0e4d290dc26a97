#!/usr/bin/env bash
# Builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh

# Quick checks of the sources before the long build: every writer-facing text
# is translatable, and every source is formatted (IW_SKIP_FORMAT_CHECK=1
# skips the latter).
python3 tools/check_texts_test.py
python3 tools/check_texts.py
tools/check_format.sh

# The tests build in a folder of their own, unoptimised with line tables
# only (IW_TEST_BUILD): a third of the compile time of the product's build,
# which ./run.sh makes in build/ (the benchmarks are run from there).
build_dir=${IW_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIW_TEST_BUILD=ON -DIW_WERROR=ON
cmake --build "$build_dir" --parallel "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"

# The storage and undo suites once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own that builds only
# what those suites use.
asan_dir=${build_dir}-asan
cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIW_TEST_BUILD=ON -DIW_SANITIZE=ON \
  -DIW_BUILD_BENCH=OFF -DIW_WERROR=ON
cmake --build "$asan_dir" --parallel "$jobs" --target test_core test_app
# Leak checks are off: Qt keeps some allocations for the whole run on purpose.
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
"$asan_dir/tests/test_core" --gtest_brief=1 --gtest_filter='UndoStack.*:CompositeCommand.*:*Commands.*'
"$asan_dir/tests/test_app" --gtest_brief=1 --gtest_filter='Workspace.*:LibraryRemount.*:FullDisk.*:SaveSafety.*:ProjectFolder.*:Bundle.*:Backup.*:WorkingCopy*:Reconcile.*:ChangeDetection.*:CrashSafety.*:ContentPack.*:WriteJsonFile.*:Assets.*:Autosave.*:ZipReader.*:ZipWriter.*:SaveFile.*:SnapshotText.*:SaveExactness.*:CheckedReplace.*:ProjectLock.*:SharedProject.*'
