#!/usr/bin/env bash
# Builds QV TOLM, installs the VST3 and LV2 bundles where Linux hosts look for them and starts
# the Standalone app. Safe to run again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
configure_and_build release QvTolm_All -DCMAKE_BUILD_TYPE=Release -DQVTOLM_HOST_TESTS=OFF -DQVTOLM_BENCHMARKS=OFF

artefacts="$root/build/release/QvTolm_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/QV TOLM.vst3" "$HOME/.lv2/QV TOLM.lv2"
cp -r "$artefacts/VST3/QV TOLM.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QV TOLM.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/QV TOLM.vst3 and $HOME/.lv2/QV TOLM.lv2"

if [ -x "$root/scripts/install-udev-rule.sh" ]; then
    "$root/scripts/install-udev-rule.sh" || echo "Could not install the udev rule; see README."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: not starting the Standalone app."
    exit 0
fi
exec "$artefacts/Standalone/QV TOLM"
