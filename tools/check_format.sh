#!/usr/bin/env bash
# Fails when a C++ source of core/, app/, desktop/, tests/ or bench/ differs
# from what clang-format (Debian's clang-format, .clang-format at the top)
# makes of it, and names each file with the number of lines it would change.
#
# Usage: tools/check_format.sh [file ...]   (default: every tracked .h/.cpp there)
# Environment: IW_CLANG_FORMAT names the program (default clang-format);
# IW_SKIP_FORMAT_CHECK=1 skips the check.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${IW_SKIP_FORMAT_CHECK:-0} == 1 ]]; then
  echo "Format check skipped (IW_SKIP_FORMAT_CHECK=1)"
  exit 0
fi

clang_format=${IW_CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format not found: run tools/deps.sh (package clang-format)" >&2
  exit 1
fi

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'core/*.h' 'core/*.cpp' 'app/*.h' 'app/*.cpp' \
                                       'desktop/*.h' 'desktop/*.cpp' \
                                       'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
fi

# One clang-format process per batch of files, two at a time: it reports each
# place it would change as "file:line:column: error: ...".
report=$(printf '%s\0' "${files[@]}" \
  | xargs -0 -n 50 -P 2 "$clang_format" --style=file --dry-run --Werror 2>&1 >/dev/null || true)
if [[ -z $report ]]; then
  echo "All ${#files[@]} sources are formatted"
  exit 0
fi
summary=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1,2 | sort -u | cut -d: -f1 | uniq -c)
if [[ -z $summary ]]; then
  echo "$report" >&2
  exit 1
fi
while read -r count file; do
  echo "$file: $count line(s) not formatted" >&2
done <<<"$summary"
unformatted=$(wc -l <<<"$summary")
lines=$(awk '{n += $1} END {print n}' <<<"$summary")
echo "$unformatted of ${#files[@]} files ($lines lines) are not formatted:" \
     "run $clang_format -i --style=file on them ($("$clang_format" --version | head -n 1))" >&2
exit 1
