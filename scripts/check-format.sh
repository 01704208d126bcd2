#!/usr/bin/env bash
# Checks that every C++ file under src/ tests/ tools/ bench/ fuzz/ is laid out as .clang-format says, with Debian's
# clang-format (scripts/install-deps.sh installs it). Lists the files that drift, shows how the first few would
# change and exits 1; with -i rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  -i) fix=1 ;;
  "") ;;
  *) echo "usage: $0 [-i]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "clang-format is missing: bash scripts/install-deps.sh" >&2; exit 2; }

dirs=(src tests tools bench fuzz)
pattern='\.(cpp|cc|cxx|h|hh|hpp)$'
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; build folders are ignored.
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z --cached --others --exclude-standard -- "${dirs[@]}" | grep -zE "$pattern" | sort -zu)
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find "${dirs[@]}" -type f -print0 | grep -zE "$pattern" | sort -z)
fi

jobs="$(nproc)"
if [ "$fix" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "$jobs" clang-format -i
  echo "format: rewrote ${#files[@]} files with $(clang-format --version)"
  exit 0
fi

mapfile -t drifting < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 1 -P "$jobs" sh -c 'clang-format "$1" | cmp -s - "$1" || printf "%s\n" "$1"' sh | sort)
if [ "${#drifting[@]}" -eq 0 ]; then
  echo "format: ${#files[@]} C++ files match .clang-format"
  exit 0
fi

echo "format: ${#drifting[@]} of ${#files[@]} C++ files differ from .clang-format ($(clang-format --version)):"
printf '  %s\n' "${drifting[@]}"
for f in "${drifting[@]:0:3}"; do
  clang-format "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -n 40 || true
done
echo "format: run 'bash scripts/check-format.sh -i' to rewrite them"
exit 1
