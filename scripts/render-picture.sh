#!/usr/bin/env bash
# Renders the README's picture of the editor (docs/editor.png) with the product's own drawing
# code: the editor test that feeds pink noise through a boosted equaliser draws it at 100 %.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
configure_and_build test qvtolm_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON

picture="$root/build/test/test-artifacts/editor-analyser-100.png"
rm -f "$picture"
"$root/build/test/tests/qvtolm_tests" --gtest_filter='EditorTest.WritesPicturesOfTheEditorShowingPinkNoise*'
mkdir -p "$root/docs"
cp "$picture" "$root/docs/editor.png"
echo "Wrote $root/docs/editor.png"
