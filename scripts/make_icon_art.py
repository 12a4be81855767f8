#!/usr/bin/env python3
"""Writes the artwork of the built-in item icons (res/artwork/icons): one 32x32 SVG per icon id
of the catalogue, each category drawn as one shape in a run of colours, and the resource file
that lists them. Run it from the top of the tree after changing the catalogue."""
import colorsys
import os

CATEGORIES = [
    [(25000, 25004), (25092, 25094), (25005, 25010), (25012, 25012)],
    [(25073, 25073), (25119, 25132)],
    [(25013, 25028)],
    [(25133, 25147)],
    [(25029, 25032), (25034, 25034), (25036, 25040)],
    [(25148, 25163)],
    [(25097, 25097), (25176, 25200), (25207, 25209), (25201, 25206)],
    [(25044, 25053)],
    [(25064, 25064), (25095, 25096), (25164, 25167), (25065, 25072)],
    [(25110, 25110), (25168, 25173), (25111, 25118)],
    [(25074, 25084), (25174, 25175), (25085, 25091)],
]

SHAPES = [
    '<rect x="4" y="4" width="24" height="24" rx="3" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<circle cx="16" cy="16" r="12" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<polygon points="16,3 29,16 16,29 3,16" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<polygon points="16,4 29,28 3,28" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<polygon points="16,3 19.5,12 29,12 21.5,18 24.5,28 16,22 7.5,28 10.5,18 3,12 12.5,12" fill="{f}" '
    'stroke="{s}" stroke-width="1.2"/>',
    '<polygon points="9,4 23,4 30,16 23,28 9,28 2,16" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<polygon points="3,12 17,12 17,5 29,16 17,27 17,20 3,20" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<path d="M6 29 V3 M6 4 H26 L21 10 L26 16 H6" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<path d="M7 3 H20 L26 9 V29 H7 Z M20 3 V9 H26" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<path d="M3 9 H12 L15 6 H29 V26 H3 Z" fill="{f}" stroke="{s}" stroke-width="1.5"/>',
    '<path d="M16 3 A13 13 0 1 1 15.9 3 Z M10 16 L14 21 L23 11" fill="{f}" stroke="{s}" stroke-width="2"/>',
]


def colour(i, n, light):
    r, g, b = colorsys.hls_to_rgb(i / max(n, 1), light, 0.65)
    return '#%02x%02x%02x' % (int(r * 255), int(g * 255), int(b * 255))


def main():
    out = os.path.join('res', 'artwork', 'icons')
    os.makedirs(out, exist_ok=True)
    names = []
    for c, runs in enumerate(CATEGORIES):
        ids = [i for a, b in runs for i in range(a, b + 1)]
        for k, icon in enumerate(ids):
            body = SHAPES[c].format(f=colour(k, len(ids), 0.62), s=colour(k, len(ids), 0.3))
            mark = '<text x="16" y="20" font-size="10" font-family="sans-serif" text-anchor="middle" ' \
                   'fill="#202020">%d</text>' % (k + 1)
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                   + body + mark + '</svg>\n')
            name = '%d.svg' % icon
            with open(os.path.join(out, name), 'w') as f:
                f.write(svg)
            names.append(name)
    # the cursor of the tree list's connectors: a bracket that spans a group
    cursor = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
              '<path d="M12 4 H8 V28 H12" fill="none" stroke="#ffffff" stroke-width="4"/>'
              '<path d="M12 4 H8 V28 H12" fill="none" stroke="#000000" stroke-width="2"/>'
              '<path d="M8 16 H20 M16 12 L20 16 L16 20" fill="none" stroke="#000000" stroke-width="2"/></svg>\n')
    with open(os.path.join(out, 'level_cursor.svg'), 'w') as f:
        f.write(cursor)
    names.append('level_cursor.svg')
    with open(os.path.join(out, 'icons.qrc'), 'w') as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/icons">\n')
        for name in sorted(names):
            f.write('    <file>%s</file>\n' % name)
        f.write('  </qresource>\n</RCC>\n')
    print(len(names), 'files')


if __name__ == '__main__':
    main()
