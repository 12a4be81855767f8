#!/usr/bin/env bash
# Finds circles between folders in the include graph: folder A -> folder B when a file below A
# includes a header below B. Every elementary circle is reported once, with one include that
# makes each of its arrows. Exit status 1 when there is a circle.
#
#   find_cycles.sh ROOT [FOLDER...]   (default folders: the system's own)
set -u
root=${1:?source root}
shift
cd "$root" || exit 2
folders=${*:-"store controls entrylists forms diagrams documents schema app res"}

# One line per arrow: "from to file:line".
edges=$(for f in $folders; do
    [ -d "$f" ] || continue
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z_]+/' "$f" --include='*.h' --include='*.cpp' |
        awk -v from="$f" -v list="$folders" '
            BEGIN { n = split(list, a, " "); for (i = 1; i <= n; i++) known[a[i]] = 1 }
            {
                split($0, loc, ":")
                line = $0
                sub(/^[^#]*#[[:space:]]*include[[:space:]]*[<"]/, "", line)
                to = line; sub(/\/.*/, "", to)
                if (to != from && (to in known) && !((from, to) in seen)) {
                    seen[from, to] = 1
                    print from, to, loc[1] ":" loc[2]
                }
            }'
done)

printf '%s\n' "$edges" | awk '
    NF == 3 {
        if (!($1 in node)) { node[$1] = 1; order[++nodes] = $1 }
        if (!($2 in node)) { node[$2] = 1; order[++nodes] = $2 }
        out[$1] = out[$1] " " $2
        via[$1, $2] = $3
    }
    # Depth-first walk from each start; a circle is reported from its smallest member
    # (by first appearance), so each elementary circle appears once.
    function walk(v, depth,    k, m, succ, w, i, text) {
        path[depth] = v
        onpath[v] = 1
        m = split(out[v], succ, " ")
        for (k = 1; k <= m; k++) {
            w = succ[k]
            if (w == start) {
                text = ""
                for (i = 1; i <= depth; i++)
                    text = text path[i] " -> "
                text = text start
                print "circle: " text
                for (i = 1; i < depth; i++)
                    print "  " path[i] " -> " path[i + 1] ": " via[path[i], path[i + 1]]
                print "  " path[depth] " -> " start ": " via[path[depth], start]
                found++
            } else if (!(w in onpath) && rank[w] > rank[start]) {
                walk(w, depth + 1)
            }
        }
        delete onpath[v]
    }
    END {
        for (i = 1; i <= nodes; i++) rank[order[i]] = i
        for (i = 1; i <= nodes; i++) {
            start = order[i]
            walk(start, 1)
        }
        if (found) exit 1
    }'
