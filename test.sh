#!/usr/bin/env bash
# Installs what is missing, builds into build/debug and runs every test on the offscreen platform.
# Extra arguments go to ctest (for example: ./test.sh -R platform_core).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
mkdir -p build
configure_and_build build/debug Debug
# Tests never touch the user's settings: private configuration, runtime and data directories.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/storedesk-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/runtime" "$scratch/data" "$scratch/home"
chmod 700 "$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data"
export STORE_HOME="$scratch/home"
export TMPDIR="$scratch"
say "running tests"
ctest --test-dir build/debug --output-on-failure -j "$(nproc)" "$@"
