#!/usr/bin/env python3
"""Draws the flags of the language chooser as SVG art in data/art/flag_*.svg.

Each flag is a simplified picture of the country's flag, sized 96 x 64, with the ink outline and
the soft top gloss of the game's other interface pictures. Only the shapes SDL_image draws are
used (rectangles, circles, paths). Run it again after changing a flag:

    tools/flags/make_flags.py [ART_DIR]
"""
import math
import os
import sys

W, H = 96, 64
INK = "#23305E"


def star(cx, cy, r, fill, rotate=-90.0):
    """A five-pointed star as a path."""
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.382
        a = math.radians(rotate + i * 36)
        pts.append(f"{cx + rr * math.cos(a):.2f} {cy + rr * math.sin(a):.2f}")
    return f'<path d="M{" L".join(pts)} Z" fill="{fill}"/>'


def hstripes(colours, heights=None):
    heights = heights or [1] * len(colours)
    total = sum(heights)
    y, out = 0.0, []
    for c, h in zip(colours, heights):
        hh = H * h / total
        out.append(f'<rect x="0" y="{y:.2f}" width="{W}" height="{hh + 0.5:.2f}" fill="{c}"/>')
        y += hh
    return out


def vstripes(colours):
    w = W / len(colours)
    return [f'<rect x="{i * w:.2f}" y="0" width="{w + 0.5:.2f}" height="{H}" fill="{c}"/>'
            for i, c in enumerate(colours)]


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{extra}/>'


def crescent(cx, cy, r, inner_dx, inner_r, fill, ground):
    return [circle(cx, cy, r, fill), circle(cx + inner_dx, cy, inner_r, ground)]


def japan():
    return [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#FFFFFF"/>', circle(48, 32, 19, "#D7263D")]


def korea():
    out = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#FFFFFF"/>']
    # The blue circle under the red half, which dips down on the left and gives way on the right.
    out.append(circle(48, 32, 16, "#1F4EA8"))
    out.append('<path d="M32 32 A16 16 0 0 1 64 32 A8 8 0 0 0 48 32 A8 8 0 0 1 32 32 Z" fill="#D7263D"/>')
    # The four trigrams in the corners: heaven, water, fire, earth (a broken bar has a gap).
    def trigram(cx, cy, angle, pattern):
        bars = []
        for k, broken in zip((-5, 0, 5), pattern):
            pieces = [(cx - 7, 5.8), (cx + 1.2, 5.8)] if broken else [(cx - 7, 14)]
            for x, w in pieces:
                bars.append(f'<rect x="{x}" y="{cy + k - 1.5}" width="{w}" height="3" fill="#1B1B1B" '
                            f'transform="rotate({angle} {cx} {cy})"/>')
        return bars
    out += trigram(17, 13, 34, (0, 0, 0)) + trigram(79, 13, -34, (1, 0, 1))
    out += trigram(17, 51, -34, (0, 1, 0)) + trigram(79, 51, 34, (1, 1, 1))
    return out


def english():
    # The Union flag, simplified: blue ground, white and red saltires, white and red crosses.
    return [
        f'<rect x="0" y="0" width="{W}" height="{H}" fill="#1F3F8F"/>',
        f'<path d="M0 0 L{W} {H} M{W} 0 L0 {H}" stroke="#FFFFFF" stroke-width="13"/>',
        f'<path d="M0 0 L{W} {H} M{W} 0 L0 {H}" stroke="#D7263D" stroke-width="4.5"/>',
        f'<rect x="0" y="{H / 2 - 10}" width="{W}" height="20" fill="#FFFFFF"/>',
        f'<rect x="{W / 2 - 10}" y="0" width="20" height="{H}" fill="#FFFFFF"/>',
        f'<rect x="0" y="{H / 2 - 6}" width="{W}" height="12" fill="#D7263D"/>',
        f'<rect x="{W / 2 - 6}" y="0" width="12" height="{H}" fill="#D7263D"/>',
    ]


def russia():
    return hstripes(["#FFFFFF", "#1F4EA8", "#D7263D"])


def brazil():
    return [
        f'<rect x="0" y="0" width="{W}" height="{H}" fill="#1E9E4A"/>',
        '<path d="M48 6 L88 32 L48 58 L8 32 Z" fill="#FFD21F"/>',
        circle(48, 32, 15, "#1F3F8F"),
        '<path d="M34.5 27 Q48 22 61.5 33" fill="none" stroke="#FFFFFF" stroke-width="3"/>',
    ]


def indonesia():
    return hstripes(["#D7263D", "#FFFFFF"])


def philippines():
    out = hstripes(["#1F4EA8", "#D7263D"])
    out.append(f'<path d="M0 0 L{H * 0.866:.2f} 32 L0 {H} Z" fill="#FFFFFF"/>')
    out.append(circle(19, 32, 7, "#FFD21F"))
    for i in range(8):
        a = math.radians(i * 45)
        out.append(f'<path d="M{19 + 8 * math.cos(a):.2f} {32 + 8 * math.sin(a):.2f} '
                   f'L{19 + 13 * math.cos(a):.2f} {32 + 13 * math.sin(a):.2f}" stroke="#FFD21F" '
                   f'stroke-width="2.4" stroke-linecap="round"/>')
    out += [star(6, 7, 4, "#FFD21F"), star(6, 57, 4, "#FFD21F"), star(44, 32, 4, "#FFD21F")]
    return out


def thailand():
    return hstripes(["#D7263D", "#FFFFFF", "#1F3F8F", "#FFFFFF", "#D7263D"], [1, 1, 2, 1, 1])


def mexico():
    out = vstripes(["#1E8A4A", "#FFFFFF", "#D7263D"])
    # The emblem: an eagle on a cactus, as a small brown and green badge.
    out.append('<path d="M40 36 Q48 46 56 36" fill="none" stroke="#3C8A3A" stroke-width="3" stroke-linecap="round"/>')
    out.append('<ellipse cx="48" cy="29" rx="6.5" ry="8" fill="#8A5A2B"/>')
    out.append(circle(48, 21, 3.5, "#8A5A2B"))
    out.append('<path d="M41.5 28 L36 24 M54.5 28 L60 24" stroke="#8A5A2B" stroke-width="3" stroke-linecap="round"/>')
    return out


def vietnam():
    return [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#D7263D"/>', star(48, 33, 17, "#FFD21F")]


def france():
    return vstripes(["#1F3F8F", "#FFFFFF", "#D7263D"])


def germany():
    return hstripes(["#1B1B1B", "#D7263D", "#FFC81F"])


def turkey():
    out = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#D7263D"/>']
    out += crescent(37, 32, 16, 4.5, 12.8, "#FFFFFF", "#D7263D")
    out.append(star(57, 32, 7.5, "#FFFFFF", rotate=180))
    return out


def egypt():
    out = hstripes(["#D7263D", "#FFFFFF", "#1B1B1B"])
    # The golden eagle, as a gold shield with wings.
    out.append('<path d="M40 26 Q44 22 48 26 Q52 22 56 26 L54 34 Q48 40 42 34 Z" fill="#C8A030"/>')
    out.append(circle(48, 24, 2.6, "#C8A030"))
    return out


def india():
    out = hstripes(["#FF9933", "#FFFFFF", "#138808"])
    out.append(circle(48, 32, 8.5, "none", ' stroke="#1F3F8F" stroke-width="2"'))
    spokes = []
    for i in range(12):
        a = math.radians(i * 15)
        spokes.append(f"M{48 - 8 * math.cos(a):.2f} {32 - 8 * math.sin(a):.2f} "
                      f"L{48 + 8 * math.cos(a):.2f} {32 + 8 * math.sin(a):.2f}")
    out.append(f'<path d="{" ".join(spokes)}" stroke="#1F3F8F" stroke-width="1"/>')
    out.append(circle(48, 32, 2, "#1F3F8F"))
    return out


def pakistan():
    out = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#0B6B3A"/>',
           f'<rect x="0" y="0" width="24" height="{H}" fill="#FFFFFF"/>']
    out += crescent(58, 33, 15, 4.5, 12.5, "#FFFFFF", "#0B6B3A")
    out.append(star(68, 25, 5.5, "#FFFFFF", rotate=-60))
    return out


def bangladesh():
    return [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#0B6B3A"/>', circle(43, 32, 17, "#D7263D")]


FLAGS = {
    "flag_jp": ("Japan (Japanese)", japan),
    "flag_kr": ("South Korea (Korean)", korea),
    "flag_en": ("the United Kingdom (English)", english),
    "flag_ru": ("Russia (Russian)", russia),
    "flag_br": ("Brazil (Portuguese)", brazil),
    "flag_id": ("Indonesia (Indonesian)", indonesia),
    "flag_ph": ("the Philippines (Filipino)", philippines),
    "flag_th": ("Thailand (Thai)", thailand),
    "flag_mx": ("Mexico (Spanish)", mexico),
    "flag_vn": ("Vietnam (Vietnamese)", vietnam),
    "flag_fr": ("France (French)", france),
    "flag_de": ("Germany (German)", germany),
    "flag_tr": ("Turkey (Turkish)", turkey),
    "flag_eg": ("Egypt (Arabic)", egypt),
    "flag_in": ("India (Hindi)", india),
    "flag_pk": ("Pakistan (Urdu)", pakistan),
    "flag_bd": ("Bangladesh (Bengali)", bangladesh),
}


def svg(title, shapes):
    body = "\n  ".join(shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f'  <!-- Quillory 2021: the language chooser\'s flag of {title} -->\n'
            f'  {body}\n'
            f'  <rect x="4" y="3" width="{W - 8}" height="9" rx="4.5" fill="#FFFFFF" fill-opacity="0.22"/>\n'
            f'  <rect x="1.5" y="1.5" width="{W - 3}" height="{H - 3}" fill="none" stroke="{INK}" '
            f'stroke-width="3"/>\n'
            f'</svg>\n')


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "art")
    for name, (title, draw) in FLAGS.items():
        with open(os.path.join(art, name + ".svg"), "w") as f:
            f.write(svg(title, draw()))


if __name__ == "__main__":
    main()
