# Shared by test.sh and run.sh: the package list and the build steps.
# Every Debian package the build, the tests and the program need, in one place.
STOREDESK_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-charts-dev qt6-multimedia-dev libgl-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  clang libclang-rt-dev
)

say() { printf '==> %s\n' "$*"; }
fail() { printf 'ERROR: %s\n' "$*" >&2; exit 1; }

ensure_packages() {
  local missing=()
  for p in "${STOREDESK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "all packages present"
    return 0
  fi
  say "installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || fail "not root and no sudo: install ${missing[*]} by hand"
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q >/dev/null || fail "apt-get update failed"
  "${sudo[@]}" apt-get install -y -q "${missing[@]}" >/dev/null || fail "apt-get install failed: ${missing[*]}"
}

# True when clang can build a libFuzzer program (the fuzz build needs it; the rest does not).
have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d "${TMPDIR:-/tmp}/storedesk-probe.XXXXXX")
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
  clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}

# configure_and_build DIR BUILD_TYPE [-DOPTION=VALUE...] [targets...]
configure_and_build() {
  local dir=$1 type=$2; shift 2
  local options=()
  while [ $# -gt 0 ] && [[ $1 == -D* ]]; do options+=("$1"); shift; done
  say "configuring $dir ($type${options[*]:+ ${options[*]}})"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; fail "cmake configure failed"; }
  say "building $dir"
  local args=()
  [ $# -gt 0 ] && args=(--target "$@")
  cmake --build "$dir" -j "$(nproc)" "${args[@]}" || fail "build failed"
}
