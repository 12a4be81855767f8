#!/usr/bin/env bash
# Installs what is missing, builds StoreDesk (Release) into build/release,
# writes the demo store when it is missing and starts StoreDesk on it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
mkdir -p build
configure_and_build build/release Release storedesk storedesk-demo
store_home=${STORE_HOME:-$HOME/.local/share/storedesk}
mkdir -p "$store_home/stores"
demo="$store_home/stores/demo.store"
if [ ! -f "$demo" ]; then
  say "writing the demo store to $demo"
  build/release/tools/storedesk-demo --out "$demo" --check || fail "could not write the demo store"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  say "no display found: starting on a virtual X server (xvfb-run)"
  exec xvfb-run -a env STORE_HOME="$store_home" build/release/storedesk demo "$@"
fi
say "starting StoreDesk on the demo store"
STORE_HOME="$store_home" exec build/release/storedesk demo "$@"
