#!/usr/bin/env bash
# Builds the two programs (not the tests nor the benchmarks) and starts one: the desktop application, or with
# --mcp the MCP server.
#
#   ./run.sh [project path]          the desktop program, inkwarden
#   ./run.sh --mcp [project path]    the MCP server, inkwarden-mcp
#
# Without a project path the desktop reopens the last project (on the first
# run, its own copy of the sample project), and the server works on a copy of
# the sample project in its per-user data folder ("Sample Project" under
# ${XDG_DATA_HOME:-~/.local/share}/Brackenfold Games/Inkwarden MCP), made on
# first use and kept, with the edits made to it, on later runs.
set -euo pipefail
cd "$(dirname "$0")"

program=desktop
if [[ ${1:-} == --mcp ]]; then
  program=mcp
  shift
fi
# Without a display Qt would end with its platform error after the whole build.
if [[ $program == desktop && -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "No display to open the window on: start it under a virtual one with 'xvfb-run -a ./run.sh [project]', or start the MCP server with './run.sh --mcp [project]'." >&2
  exit 1
fi

tools/deps.sh

build_dir=${IW_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIW_TEST_BUILD=OFF >&2
cmake --build "$build_dir" --parallel "${IW_BUILD_JOBS:-$(nproc)}" --target inkwarden inkwarden-mcp >&2

if [[ $program == mcp ]]; then
  if (($# == 0)); then
    set -- --sample
  fi
  exec "$build_dir/server/inkwarden-mcp" "$@"
fi
exec "$build_dir/desktop/inkwarden" "$@"
