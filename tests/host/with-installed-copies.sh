#!/usr/bin/env bash
# Runs the host tests with copies of another build installed where Linux hosts look for plug-ins
# (~/.lv2 and ~/.vst3 of a home made for this run): the tests must still load this build's
# bundles. The installed copies carry another name and a binary that cannot load, so a test
# that reaches one of them fails.
# Usage: with-installed-copies.sh <host test executable> <VST3 bundle> <LV2 bundle> [gtest args...]
set -euo pipefail

tests="$1" vst3="$2" lv2="$3"
shift 3

home="$(mktemp -d /tmp/qvtolm-installed-home-XXXXXX)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.lv2" "$home/.vst3"
cp -r "$lv2" "$home/.lv2/"
cp -r "$vst3" "$home/.vst3/"

installed_lv2="$home/.lv2/$(basename "$lv2")"
sed -i 's/doap:name "QV TOLM"/doap:name "QV TOLM installed copy"/' "$installed_lv2/dsp.ttl"
grep -q 'installed copy' "$installed_lv2/dsp.ttl"
find "$home" -name '*.so' -exec sh -c 'printf "not a plug-in" > "$1"' _ {} \;

HOME="$home" exec "$tests" "$@"
