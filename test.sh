#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test on the offscreen platform twice:
# build/debug (Debug), and build/asan (AddressSanitizer and UndefinedBehaviorSanitizer, any
# finding fails the test); then runs each fuzz target briefly (scripts/fuzz.sh, build/fuzz,
# where clang is installed). Extra arguments go to ctest (for example: ./test.sh -R platform_core).
# STOREDESK_TEST_BUILDS picks the parts (default "debug asan fuzz").
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
mkdir -p build
builds=" ${STOREDESK_TEST_BUILDS:-debug asan fuzz} "
# Tests never touch the user's settings: private configuration, runtime and data directories.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/storedesk-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/runtime" "$scratch/data" "$scratch/home"
chmod 700 "$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data"
export STORE_HOME="$scratch/home"
export TMPDIR="$scratch"
failed=()

if [[ $builds == *" debug "* ]]; then
  configure_and_build build/debug Debug
  say "running tests (build/debug)"
  ctest --test-dir build/debug --output-on-failure -j "$(nproc)" "$@" || failed+=("tests (build/debug)")
fi

if [[ $builds == *" asan "* ]]; then
  configure_and_build build/asan Debug -DSTOREDESK_SANITIZE=ON
  say "running tests (build/asan)"
  # Every finding stops the test program, a leak found at its exit included. The one exception
  # is scripts/lsan.supp: blocks that the media player's third-party codec library keeps inside
  # itself and never frees; nothing of ours is suppressed.
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build/asan --output-on-failure -j "$(nproc)" "$@" || failed+=("tests (build/asan)")
fi

if [[ $builds == *" fuzz "* ]]; then
  # each target replays its regression inputs, then fuzzes a few seconds from its seeds
  scripts/fuzz.sh --seconds "${STOREDESK_FUZZ_SECONDS:-5}" --work "$scratch/fuzz" || failed+=("fuzz targets")
fi

[ ${#failed[@]} -eq 0 ] || fail "failed: ${failed[*]}"
say "all passed"
