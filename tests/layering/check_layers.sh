#!/usr/bin/env bash
# Layering rules of the code base, checked over the source tree.
set -u
root=${1:?source root}
cd "$root"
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

# 3. The engine never includes system code nor the platform's window layers.
hits=$(grep -rnE '#\s*include\s*[<"]((store|app|controls|entrylists|forms|diagrams|documents|schema)/|platform/(wnd|ctl|dlg|frame|docview|oleserv|activex|gdi)/|platform/framework\.h)' engine --include='*.h' --include='*.cpp')
[ -n "$hits" ] && report "engine/ includes system code or windows" "$hits"

# 4. User-visible texts come from the string catalogue, not literals in message calls.
hits=$(for d in $system_dirs; do [ -d "$d" ] && grep -rnE '(AfxMessageBox|MessageBox|SetWindowText)\s*\(\s*(u|_T\()"' "$d" --include='*.cpp'; done)
[ -n "$hits" ] && report "literal user-visible text (use the string catalogue)" "$hits"

[ $status -eq 0 ] && echo "layering: ok"
exit $status
