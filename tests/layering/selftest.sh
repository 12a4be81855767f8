#!/usr/bin/env bash
# The layering checks over small trees of their own: each rule must see the fault it is for.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() { echo "selftest: $1"; failures=$((failures + 1)); }

# tree NAME FILE=INCLUDE... : a tree with one include line per file.
tree() {
    local dir="$tmp/$1"
    shift
    mkdir -p "$dir/engine"
    echo '#include <engine/core/StoreTypes.h>' >"$dir/engine/Engine.h"
    cat >"$dir/CMakeLists.txt" <<'END'
storedesk_library(storedesk_store QT DIRS store LIBS platform engine storedesk_res)
storedesk_library(storedesk_controls QT DIRS controls LIBS storedesk_store)
storedesk_library(storedesk_entrylists QT DIRS entrylists LIBS storedesk_controls)
storedesk_library(storedesk_forms QT DIRS forms LIBS storedesk_entrylists)
storedesk_library(storedesk_diagrams QT DIRS diagrams LIBS storedesk_forms)
storedesk_library(storedesk_documents QT DIRS documents LIBS storedesk_diagrams)
storedesk_library(storedesk_schema QT DIRS schema
  LIBS storedesk_diagrams)
storedesk_library(storedesk_app QT DIRS app LIBS storedesk_documents storedesk_schema)
END
    for spec in "$@"; do
        local file=${spec%%=*} include=${spec#*=}
        mkdir -p "$dir/$(dirname "$file")"
        echo "#include <$include>" >>"$dir/$file"
    done
    echo "$dir"
}

# expect NAME STATUS PATTERN COMMAND... : the command ends with STATUS and prints PATTERN.
expect() {
    local name=$1 want=$2 pattern=$3
    shift 3
    local out rc
    out=$("$@" 2>&1)
    rc=$?
    [ "$rc" -eq "$want" ] || fail "$name: status $rc, expected $want"$'\n'"$out"
    if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
        fail "$name: no line matching '$pattern' in"$'\n'"$out"
    fi
}

# Circles: two folders, three folders, and none.
t=$(tree two store/a.h=app/b.h app/b.cpp=store/a.h)
expect "two-folder circle" 1 '^circle: store -> app -> store$' bash "$here/find_cycles.sh" "$t"
t=$(tree three forms/a.h=diagrams/b.h diagrams/b.h=documents/c.h documents/c.cpp=forms/a.h)
expect "three-folder circle" 1 '^circle: forms -> diagrams -> documents -> forms$' bash "$here/find_cycles.sh" "$t"
expect "three-folder circle names its arrows" 1 'documents -> forms: documents/c.cpp:1' bash "$here/find_cycles.sh" "$t"
t=$(tree none app/a.cpp=documents/b.h documents/b.cpp=forms/c.h forms/c.cpp=store/d.h)
expect "no circle" 0 '' bash "$here/find_cycles.sh" "$t"

# The rules of check_layers.sh.
t=$(tree clean app/a.cpp=documents/b.h documents/b.h=platform/framework.h forms/c.cpp=engine/core/StoreTypes.h)
expect "clean tree" 0 '^layering: ok$' bash "$here/check_layers.sh" "$t"
t=$(tree upward forms/a.cpp=app/StoreApp.h)
expect "an include upward" 1 'forms/a.cpp:1: forms/ includes app/StoreApp.h' bash "$here/check_layers.sh" "$t"
t=$(tree beside schema/a.cpp=documents/StoreDoc.h)
expect "documents and schema stand beside" 1 'schema/ includes documents/StoreDoc.h' bash "$here/check_layers.sh" "$t"
t=$(tree resources res/a.cpp=app/MainFrame.h)
expect "res includes no system code" 1 'res/ includes app/MainFrame.h' bash "$here/check_layers.sh" "$t"
t=$(tree platform diagrams/a.h=platform/gdi/ImageList.h)
expect "platform past its faces" 1 'diagrams/a.h:1: platform/gdi/ImageList.h' bash "$here/check_layers.sh" "$t"
t=$(tree engine documents/a.cpp=engine/dict/StoreDictDb.h)
expect "engine past its face" 1 'documents/a.cpp:1: engine/dict/StoreDictDb.h' bash "$here/check_layers.sh" "$t"

t=$(tree engine-windows engine/core/a.cpp=platform/wnd/Window.h)
expect "engine past the core types" 1 'engine/core/a.cpp:1:#include <platform/wnd/Window.h>' bash "$here/check_layers.sh" "$t"
t=$(tree engine-core engine/core/a.cpp=platform/core/Core.h)
expect "engine over the core types" 0 '^layering: ok$' bash "$here/check_layers.sh" "$t"

t=$(tree resources-engine res/a.cpp=engine/Engine.h)
expect "res stands on platform alone" 1 'res/a.cpp:1: engine/Engine.h' bash "$here/check_layers.sh" "$t"

# The libraries' order, and tests that compile production sources.
t=$(tree libraries app/a.cpp=documents/b.h)
sed -i 's/LIBS storedesk_entrylists)/LIBS storedesk_entrylists storedesk_app)/' "$t/CMakeLists.txt"
expect "a library linked out of order" 1 'expected storedesk_forms over storedesk_entrylists' bash "$here/check_layers.sh" "$t"
t=$(tree sources app/a.cpp=documents/b.h)
mkdir -p "$t/tests/x"
printf 'storedesk_test(x SOURCES a.cpp ${CMAKE_SOURCE_DIR}/forms/TextPanels.cpp LIBS storedesk_store)\n' >"$t/tests/x/CMakeLists.txt"
expect "a test that compiles a production source" 1 'tests/x/CMakeLists.txt:1:' bash "$here/check_layers.sh" "$t"
printf 'set(src ${CMAKE_SOURCE_DIR}/app)\n' >"$t/tests/x/CMakeLists.txt"
expect "a test that names a system folder's sources" 1 'tests/x/CMakeLists.txt:1:set' bash "$here/check_layers.sh" "$t"

[ $failures -eq 0 ] && echo "selftest: ok"
[ $failures -eq 0 ]
