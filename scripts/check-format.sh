#!/usr/bin/env bash
# Fails, listing them, when tracked C++ files differ from what clang-format makes of them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed" >&2
    exit 1
fi

differing=()
while IFS= read -r -d '' file; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
        differing+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if (( ${#differing[@]} > 0 )); then
    echo "These files differ from the format in .clang-format (run clang-format -i on them):"
    printf '  %s\n' "${differing[@]}"
    exit 1
fi

echo "Formatting checked: every C++ file follows .clang-format."
