#!/usr/bin/env bash
# Layering rules of the code base, checked over the source tree (docs/architecture.md states
# them).
set -u
root=${1:?source root}
here=$(cd "$(dirname "$0")" && pwd)
cd "$root" || exit 2
status=0
system_dirs="store app controls entrylists forms diagrams documents schema res tools/storedesk-demo"
engine_and_system="engine $system_dirs"

report() { echo "layering: $1"; echo "$2" | sed 's/^/  /'; status=1; }

# 1. Qt is used only inside platform/.
hits=$(for d in $engine_and_system; do [ -d "$d" ] && grep -rnE '#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$d" --include='*.h' --include='*.cpp'; done)
[ -n "$hits" ] && report "Qt header included outside platform/" "$hits"

# 2. platform/ never includes the engine or system code.
hits=$(grep -rnE '#\s*include\s*[<"](engine|store|app|controls|entrylists|forms|diagrams|documents|schema)/' platform --include='*.h' --include='*.cpp')
[ -n "$hits" ] && report "platform/ includes engine or system code" "$hits"

# 3. The engine never includes system code, and reaches platform/ only through its core types
# (platform/core/Core.h), never its window layers.
hits=$(grep -rnE '#\s*include\s*[<"]((store|app|controls|entrylists|forms|diagrams|documents|schema|res)/|platform/)' engine --include='*.h' --include='*.cpp' | grep -vE '[<"]platform/core/Core\.h[>"]')
[ -n "$hits" ] && report "engine/ includes system code or platform/ past its core types" "$hits"

# 4. User-visible texts come from the string catalogue, not literals in message calls.
hits=$(for d in $system_dirs; do [ -d "$d" ] && grep -rnE '(AfxMessageBox|MessageBox|SetWindowText)\s*\(\s*(u|_T\()"' "$d" --include='*.cpp'; done)
[ -n "$hits" ] && report "literal user-visible text (use the string catalogue)" "$hits"

# The includes of system code, one per line: "file:line:folder/rest" (folder/rest: the header).
includes_of() {
    for d in "$@"; do
        [ -d "$d" ] && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z_]+/' "$d" --include='*.h' --include='*.cpp'
    done | sed -E 's/^([^:]*:[0-9]+):[^<"]*[<"]([^>"]*)[>"].*$/\1:\2/'
}

# 5. A system folder includes only itself, the folders below it and res/; documents/ and
# schema/ stand beside each other and include neither the other. res/ includes no system code.
# tools/storedesk (the program's main) stands on top.
hits=$(includes_of store controls entrylists forms diagrams documents schema app res | awk -F: '
    BEGIN {
        split("store controls entrylists forms diagrams documents schema app", order, " ")
        rank["store"] = 1; rank["controls"] = 2; rank["entrylists"] = 3; rank["forms"] = 4
        rank["diagrams"] = 5; rank["documents"] = 6; rank["schema"] = 6; rank["app"] = 7
        rank["res"] = 0
    }
    {
        from = $1; sub(/\/.*/, "", from)
        to = $3; sub(/\/.*/, "", to)
        if (!(to in rank) || to == from) next
        if (from == "res" || (to != "res" && rank[to] >= rank[from]))
            print $1 ":" $2 ": " from "/ includes " $3
    }')
[ -n "$hits" ] && report "a folder includes a folder that is not below it" "$hits"

# 6. System code reaches platform/ only through its faces.
platform_faces='platform/framework.h platform/dlg/dlg.h platform/disp/disp.h platform/res/Resources.h platform/res/ids.h platform/res/Images.h platform/res/MenuTable.h'
hits=$(includes_of $system_dirs tools/storedesk | awk -F: -v faces="$platform_faces" '
    BEGIN { n = split(faces, f, " "); for (i = 1; i <= n; i++) face[f[i]] = 1 }
    $3 ~ /^platform\// && !($3 in face) { print $1 ":" $2 ": " $3 }')
[ -n "$hits" ] && report "platform/ reached past its faces (${platform_faces})" "$hits"

# 7. System code reaches the engine only through its face: engine/Engine.h and the public
# headers it gathers. The demo writer is for the demo tool alone.
engine_face=$(grep -oE '#include <engine/[^>]+>' engine/Engine.h | sed -E 's/#include <(.*)>/\1/' | tr '\n' ' ')
hits=$(includes_of store controls entrylists forms diagrams documents schema app res tools/storedesk | awk -F: -v faces="engine/Engine.h $engine_face" '
    BEGIN { n = split(faces, f, " "); for (i = 1; i <= n; i++) face[f[i]] = 1 }
    $3 ~ /^engine\// && !($3 in face) { print $1 ":" $2 ": " $3 }')
hits+=$(includes_of tools/storedesk-demo | awk -F: '$3 ~ /^engine\// && $3 !~ /^engine\/(demo\/StoreDemo\.h|core\/StoreRuntime\.h)$/ { print $1 ":" $2 ": " $3 }')
[ -n "$hits" ] && report "the engine reached past its face (engine/Engine.h)" "$hits"

# 5b. res/ stands on platform/ alone: it includes nothing of the engine.
hits=$(includes_of res | awk -F: '$3 ~ /^engine\// { print $1 ":" $2 ": " $3 }')
[ -n "$hits" ] && report "res/ includes the engine" "$hits"

# 8. No circle between the system folders (and res/) in the include graph.
hits=$(bash "$here/find_cycles.sh" . store controls entrylists forms diagrams documents schema app res)
[ -n "$hits" ] && report "circle between folders" "$hits"

# 9. Each system folder is a library linked to the one under it only, in the order of the
# layers (the top CMakeLists.txt).
expected="store:platform engine storedesk_res
controls:storedesk_store
entrylists:storedesk_controls
forms:storedesk_entrylists
diagrams:storedesk_forms
documents:storedesk_diagrams
schema:storedesk_diagrams
app:storedesk_documents storedesk_schema"
hits=""
declared=$([ -f CMakeLists.txt ] && tr '\n' ' ' <CMakeLists.txt | grep -oE 'storedesk_library\(storedesk_[a-z]+[^)]*\)' |
    sed -E 's/^storedesk_library\(storedesk_([a-z]+).*LIBS ([^)]*)\)$/\1:\2/; s/ +$//; s/  +/ /g')
while IFS= read -r want; do
    grep -qxF -- "$want" <<<"$declared" || hits+="expected storedesk_${want%%:*} over ${want#*:}"$'\n'
done <<<"$expected"
hits=$(printf '%s' "$hits")
[ -n "$hits" ] && report "the system's libraries are not in the order of the layers" "$hits"

# 10. Tests and benchmarks link the libraries: they compile no source of the system or the engine.
hits=$(for f in tests/*/CMakeLists.txt bench/*/CMakeLists.txt; do
    [ -f "$f" ] && grep -nHE '((\$\{[A-Za-z_]+\}|\.\.)/(store|controls|entrylists|forms|diagrams|documents|schema|app|engine|res)/[^ )]*\.cpp|\$\{CMAKE_SOURCE_DIR\}/(store|controls|entrylists|forms|diagrams|documents|schema|app|engine|res)([/ )]|$))' "$f"
done)
[ -n "$hits" ] && report "a test compiles production sources (link the folder's library)" "$hits"

[ $status -eq 0 ] && echo "layering: ok"
exit $status
