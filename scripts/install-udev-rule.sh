#!/usr/bin/env bash
# Installs the udev rule that lets a logged-in user open the QV TOLM unit without root.
# Never fails the caller: without root or password-less sudo it says what to run instead.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rule="$root/udev/70-qvtolm.rules"
target_dir="${QVTOLM_UDEV_RULES_DIR:-/etc/udev/rules.d}"
target="$target_dir/70-qvtolm.rules"

if [ -f "$target" ] && cmp -s "$rule" "$target"; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo_cmd=(sudo -n)
    else
        echo "To use the QV TOLM unit without root, run once:"
        echo "  sudo install -m 644 '$rule' $target && sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw"
        exit 0
    fi
fi

if ! "${sudo_cmd[@]}" mkdir -p "$target_dir" 2>/dev/null || ! "${sudo_cmd[@]}" install -m 644 "$rule" "$target" 2>/dev/null; then
    echo "Could not install $target; copy $rule there by hand to use the unit without root."
    exit 0
fi
echo "Installed $target"

# Apply it now where a udev daemon runs; otherwise it applies from the next boot or plug-in.
if command -v udevadm >/dev/null 2>&1; then
    "${sudo_cmd[@]}" udevadm control --reload-rules 2>/dev/null || true
    "${sudo_cmd[@]}" udevadm trigger --subsystem-match=hidraw 2>/dev/null || true
fi
exit 0
