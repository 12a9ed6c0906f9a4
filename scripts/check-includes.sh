#!/usr/bin/env bash
# Checks the include rule of the product's folders: a file includes only files of its own folder
# or of folders below it, every project include names its folder, and hardware/ and controls/
# stand side by side (neither includes the other). Lists every include that breaks the rule and
# fails when there is one. Usage: check-includes.sh [source root]
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# Folders from the bottom up; a folder may include those of a lower level only.
folders=(resources core hardware controls analyser editor plugin)
declare -A level=([resources]=0 [core]=1 [hardware]=2 [controls]=2 [analyser]=3 [editor]=4 [plugin]=5)

failures=0

# A folder the build compiles must have its place in the order.
if [[ -f "$root/CMakeLists.txt" ]]; then
    for built in $(sed -nE 's/^set\(qvtolm_source_dirs (.*)\)/\1/p' "$root/CMakeLists.txt"); do
        if [[ -z "${level[$built]+set}" ]]; then
            echo "CMakeLists.txt: $built/ is built but has no place in the folder order"
            failures=$((failures + 1))
        fi
    done
fi

for folder in "${folders[@]}"; do
    [[ -d "$root/$folder" ]] || continue
    while IFS= read -r hit; do
        file="${hit%%:*}"
        rest="${hit#*:}"
        line="${rest%%:*}"
        target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/' <<<"${rest#*:}")"
        included="${target%%/*}"

        if [[ "$target" != */* ]]; then
            # A quoted include without a folder is one of the project's, found next to the file.
            [[ "${rest#*:}" == *'"'* ]] || continue
            problem="names no folder"
        elif [[ -z "${level[$included]+set}" ]]; then
            [[ "${rest#*:}" == *'"'* ]] || continue # a system or JUCE header
            problem="is outside the product's folders"
        elif [[ "$included" == "$folder" ]]; then
            continue
        elif ((level[$included] >= level[$folder])); then
            problem="is in $included/, not below $folder/"
        else
            continue
        fi

        echo "${file#"$root"/}:$line: includes $target, which $problem"
        failures=$((failures + 1))
    done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null || true)
done

if ((failures > 0)); then
    echo "$failures break(s) of the folder order resources/ < core/ < hardware/, controls/ < analyser/ < editor/ < plugin/"
    exit 1
fi
echo "Includes follow the folder order."
