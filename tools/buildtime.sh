#!/usr/bin/env bash
# Times ./test.sh the way a new developer or CI meets it: in a fresh clone,
# pinned to two cores. Prints the configure, build and test times
#   off:  with ccache off, then the rebuild after editing one .cpp file;
#   warm: with a warm ccache, in a new fresh clone at the same path, after a
#         first build (not timed, not pinned) has filled the cache.
# The ccache runs use a temporary cache and an empty configuration file, so
# the user's cache and settings are neither used nor touched: whatever ccache
# needs to hit must come from the project itself.
#
# Usage: tools/buildtime.sh [revision]     (default: the committed HEAD)
# Environment: IW_BUILDTIME_PARTS (default "off warm"), IW_BUILDTIME_CPUS
# (default 0,1), IW_BUILDTIME_EDIT names the .cpp file to edit,
# IW_BUILDTIME_KEEP=1 keeps the temporary folder.
# The figures are wall-clock times: on a loaded machine they are noisy, the
# CPU time beside them less so.
set -euo pipefail

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
revision=$(git -C "$repo" rev-parse "${1:-HEAD}")
cpus=${IW_BUILDTIME_CPUS:-0,1}
edit_file=${IW_BUILDTIME_EDIT:-core/project/project.cpp}

work=$(mktemp -d "${TMPDIR:-/tmp}/iw-buildtime.XXXXXX")
if [[ ${IW_BUILDTIME_KEEP:-0} != 1 ]]; then
  trap 'rm -rf "$work"' EXIT
fi
src=$work/inkwarden
cache=$work/ccache
: >"$work/ccache.conf"
mkdir -p "$cache"

fresh_clone() {
  rm -rf "$src"
  git clone --quiet --no-local "$repo" "$src"
  git -C "$src" -c advice.detachedHead=false checkout --quiet "$revision"
}

# Runs ./test.sh, stamping each output line, and splits the wall time at the
# points where CMake finishes configuring and where CTest starts. A test.sh
# that builds more than one folder gets each phase summed over the folders.
timed_test_sh() {
  local label=$1
  local log="$work/${label// /-}.log"
  shift
  local start=$EPOCHREALTIME status
  # bash's times builtin, after test.sh, gives the CPU time of all it ran.
  set +e
  (cd "$src" && env "$@" taskset -c "$cpus" bash -c './test.sh 2>&1; s=$?; times >&3; exit $s' 3>"$work/cpu") |
    while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$log"
  status=${PIPESTATUS[0]}
  set -e
  local end=$EPOCHREALTIME
  if ((status)); then
    echo "$label: ./test.sh failed, see $log" >&2
    trap - EXIT
    exit 1
  fi
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); sum += t[1] * 60 + t[2] } }
             END { printf "%.0f", sum }' "$work/cpu")
  awk -v start="$start" -v end="$end" -v label="$label" -v cpu="$cpu" '
    function close_phase(t) { spent[phase] += t - since; since = t }
    BEGIN { phase = "configure"; since = start }
    / -- Configuring done$/ && phase != "configure" { close_phase($1); phase = "configure" }
    / -- Build files have been written to: / { close_phase($1); phase = "build" }
    / Test project / { close_phase($1); phase = "test" }
    / tests passed, / { last_result = substr($0, index($0, " ") + 1) }
    END {
      close_phase(end)
      printf "%-13s configure %6.1f s  build %6.1f s  test %6.1f s  total %6.1f s  (CPU %s s; %s)\n",
             label, spent["configure"], spent["build"], spent["test"], end - start, cpu, last_result
    }' "$log"
}

echo "Inkwarden build times: revision $(git -C "$repo" rev-parse --short "$revision"), cpus $cpus ($(taskset -c "$cpus" nproc) cores)"
echo "load before: $(uptime | sed 's/.*load average/load average/')"

parts=${IW_BUILDTIME_PARTS:-off warm}

if [[ $parts == *off* ]]; then
  fresh_clone
  timed_test_sh "ccache off" CCACHE_DISABLE=1

  # An edit that changes the file's content, so nothing can be reused for it.
  echo "// edited by tools/buildtime.sh" >>"$src/$edit_file"
  start=$EPOCHREALTIME
  (cd "$src" && CCACHE_DISABLE=1 taskset -c "$cpus" cmake --build build-test --parallel "$(taskset -c "$cpus" nproc)") \
    >"$work/rebuild.log" 2>&1
  printf '%-13s build %6.1f s  (after editing %s; %s compile steps, %s link steps)\n' "rebuild" \
    "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')" "$edit_file" \
    "$(grep -c 'Building CXX' "$work/rebuild.log" || true)" "$(grep -c 'Linking CXX' "$work/rebuild.log" || true)"
fi

if [[ $parts == *warm* ]]; then
  ccache_env=(CCACHE_DIR="$cache" CCACHE_CONFIGPATH="$work/ccache.conf")
  fresh_clone
  # The warm-up runs ./test.sh itself, so the cache holds everything it
  # builds, with the same options.
  (cd "$src" && env "${ccache_env[@]}" ./test.sh) >"$work/warm-up.log" 2>&1
  fresh_clone
  env "${ccache_env[@]}" ccache --zero-stats >/dev/null
  timed_test_sh "ccache warm" "${ccache_env[@]}"
  echo "warm ccache: $(env "${ccache_env[@]}" ccache --print-stats | awk -F'\t' '
    $1 == "direct_cache_hit" { d = $2 } $1 == "preprocessed_cache_hit" { p = $2 }
    $1 == "cache_miss" { m = $2 } $1 == "could_not_use_precompiled_header" { u = $2 }
    END { printf "%d hits (%d direct, %d preprocessed), %d misses, %d refused for the precompiled header", d + p, d, p, m, u }')"
fi
echo "load after: $(uptime | sed 's/.*load average/load average/')"
