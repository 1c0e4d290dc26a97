#!/usr/bin/env bash
# Builds everything and starts a program: the desktop application once it
# exists, until then the MCP server.
#
#   ./run.sh [project path]
#
# Without a project path the server works on a copy of the sample project in
# its per-user data folder ("Sample Project" under
# ${XDG_DATA_HOME:-~/.local/share}/Brackenfold Games/Inkwarden MCP), made on
# first use and kept, with the edits made to it, on later runs.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh

build_dir=${IW_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIW_TEST_BUILD=OFF >&2
cmake --build "$build_dir" --parallel "$(nproc)" >&2

if [[ -x $build_dir/desktop/inkwarden ]]; then
  exec "$build_dir/desktop/inkwarden" "$@"
fi
if [[ -x $build_dir/server/inkwarden-mcp ]]; then
  if (($# == 0)); then
    set -- --sample
  fi
  exec "$build_dir/server/inkwarden-mcp" "$@"
fi
echo "Built the libraries and tests. The programs are not there yet." >&2
exit 1
