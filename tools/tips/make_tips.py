#!/usr/bin/env python3
"""Writes the tip pictures of the first levels, data/art/tip_*.svg (320 x 240): small scenes
of the field drawn with the game's balls, launcher, pots, critters and buttons."""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "art")

BALLS = {  # fill, rim
    "red": ("#FF4456", "#D81E3C"),
    "blue": ("#3394FF", "#1456D6"),
    "green": ("#54CF3A", "#22982B"),
    "violet": ("#A65CF5", "#7A2FDB"),
    "yellow": ("#FFD21F", "#F5A300"),
}
ROW = ["red", "blue", "yellow", "green", "violet"]


def frame(body, title):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240" viewBox="0 0 320 240">
  <!-- Quillory 2021: tip picture: {title} -->
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="240">
      <stop offset="0" stop-color="#1E2A5C"/>
      <stop offset="1" stop-color="#4866B8"/>
    </linearGradient>
  </defs>
  <rect x="4" y="4" width="312" height="232" rx="24" fill="url(#sky)" stroke="#23305E" stroke-width="6"/>
{body}</svg>
"""


def ball(x, y, colour, r=12, opacity=1.0):
    fill, rim = BALLS[colour]
    o = f' opacity="{opacity}"' if opacity < 1 else ""
    return (f'  <g{o}><circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="{fill}" stroke="{rim}" stroke-width="2.5"/>\n'
            f'  <ellipse cx="{x - r * 0.3:.1f}" cy="{y - r * 0.38:.1f}" rx="{r * 0.42:.2f}" ry="{r * 0.24:.2f}" '
            f'transform="rotate(-30 {x - r * 0.3:.1f} {y - r * 0.38:.1f})" fill="#FFFFFF" fill-opacity="0.75"/></g>\n')


def rows(n, colours=None, y0=36, skip=()):
    out = ""
    for r in range(n):
        off = 0 if r % 2 == 0 else 13.5
        for c in range(10 if r % 2 == 0 else 9):
            if (r, c) in skip:
                continue
            col = (colours or ROW)[(c // 2 + r) % len(colours or ROW)]
            out += ball(38 + off + 27 * c, y0 + 24 * r, col)
    return out


def launcher(x=160, y=206, colour="red"):
    return (f'  <path d="M{x - 26} {y - 4} L{x + 26} {y - 4} L{x + 18} {y + 20} L{x - 18} {y + 20} Z" fill="#5B3FD0" stroke="#23305E" stroke-width="3"/>\n'
            f'  <ellipse cx="{x}" cy="{y - 4}" rx="28" ry="8" fill="#FFC93C" stroke="#9A5200" stroke-width="2.5"/>\n'
            + ball(x, y - 16, colour, 13))


def dots(points, colour="#FFFFFF"):
    return "".join(f'  <circle cx="{x:.1f}" cy="{y:.1f}" r="3.2" fill="{colour}" fill-opacity="0.85"/>\n' for x, y in points)


def line_dots(a, b, n):
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(1, n)]


def hand(x, y, s=1.0):
    # A pointing hand, its fingertip at (x, y).
    return (f'  <g transform="translate({x} {y}) scale({s})">\n'
            '    <path d="M0 0 C-4 0 -7 3 -7 7 L-7 34 C-12 30 -20 30 -22 36 C-24 41 -18 46 -12 54 C-6 62 0 68 12 68 '
            'L28 68 C38 68 44 60 44 50 L44 32 C44 27 40 24 36 24 C33 24 31 26 30 28 C30 23 26 20 22 20 '
            'C19 20 16 22 15 25 C14 21 11 18 7 18 L7 7 C7 3 4 0 0 0 Z" fill="#FFFFFF" stroke="#23305E" stroke-width="3" stroke-linejoin="round"/>\n'
            '  </g>\n')


def arrow(x1, y1, x2, y2, colour="#FFD23F"):
    a = math.atan2(y2 - y1, x2 - x1)
    hx, hy = x2 - 12 * math.cos(a), y2 - 12 * math.sin(a)
    l = (hx + 8 * math.cos(a + math.pi / 2), hy + 8 * math.sin(a + math.pi / 2))
    r = (hx + 8 * math.cos(a - math.pi / 2), hy + 8 * math.sin(a - math.pi / 2))
    return (f'  <line x1="{x1}" y1="{y1}" x2="{hx:.1f}" y2="{hy:.1f}" stroke="{colour}" stroke-width="6" stroke-linecap="round"/>\n'
            f'  <path d="M{x2} {y2} L{l[0]:.1f} {l[1]:.1f} L{r[0]:.1f} {r[1]:.1f} Z" fill="{colour}"/>\n')


def round_button(x, y, fill, rim, r=20):
    return (f'  <circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" stroke="{rim}" stroke-width="3"/>\n'
            f'  <ellipse cx="{x}" cy="{y - r * 0.45:.1f}" rx="{r * 0.6:.1f}" ry="{r * 0.25:.1f}" fill="#FFFFFF" fill-opacity="0.45"/>\n')


def pot(x, y, gold=False, label="250"):
    body = "#F2B52B" if gold else "#1FA3A8"
    rim = "#9A5200" if gold else "#0E5E66"
    return (f'  <path d="M{x - 20} {y - 14} Q{x - 26} {y + 18} {x - 14} {y + 22} L{x + 14} {y + 22} Q{x + 26} {y + 18} {x + 20} {y - 14} Z" fill="{body}" stroke="{rim}" stroke-width="3"/>\n'
            f'  <ellipse cx="{x}" cy="{y - 14}" rx="22" ry="7" fill="#3A2A10" stroke="#FFC93C" stroke-width="3"/>\n'
            f'  <rect x="{x - 13}" y="{y}" width="26" height="12" rx="4" fill="#FFF6DC"/>\n')


def critter(x, y):
    legs = "".join(f'  <line x1="{x}" y1="{y}" x2="{x + dx}" y2="{y + dy}" stroke="#1C6E5A" stroke-width="2.5" stroke-linecap="round"/>\n'
                   for dx, dy in ((-16, -8), (-17, 3), (-15, 12), (16, -8), (17, 3), (15, 12)))
    return (legs + f'  <circle cx="{x}" cy="{y}" r="11" fill="#62D9B5" stroke="#1C6E5A" stroke-width="2.5"/>\n'
            f'  <circle cx="{x - 4}" cy="{y - 2}" r="3" fill="#FFFFFF"/><circle cx="{x + 4}" cy="{y - 2}" r="3" fill="#FFFFFF"/>\n'
            f'  <circle cx="{x - 4}" cy="{y - 2}" r="1.4" fill="#23305E"/><circle cx="{x + 4}" cy="{y - 2}" r="1.4" fill="#23305E"/>\n')


def star(x, y, r, fill="#FFD23F"):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{x + rr * math.cos(a):.1f} {y + rr * math.sin(a):.1f}")
    return f'  <path d="M{" L".join(pts)} Z" fill="{fill}" stroke="#9A5200" stroke-width="2.5" stroke-linejoin="round"/>\n'


def sparkle(x, y, s=8):
    return f'  <path d="M{x} {y - s} L{x + s * 0.3} {y - s * 0.3} L{x + s} {y} L{x + s * 0.3} {y + s * 0.3} L{x} {y + s} L{x - s * 0.3} {y + s * 0.3} L{x - s} {y} L{x - s * 0.3} {y - s * 0.3} Z" fill="#FFFFFF"/>\n'


def flame(x, y):
    return (f'  <path d="M{x} {y - 34} C{x + 18} {y - 16} {x + 20} {y} {x} {y + 8} C{x - 20} {y} {x - 18} {y - 16} {x} {y - 34} Z" fill="#FF8A1F" stroke="#D84A00" stroke-width="2.5"/>\n'
            f'  <path d="M{x} {y - 18} C{x + 8} {y - 8} {x + 9} {y} {x} {y + 4} C{x - 9} {y} {x - 8} {y - 8} {x} {y - 18} Z" fill="#FFE25A"/>\n')


def rainbow(x, y, r=13):
    out = ""
    for i, col in enumerate(ROW):
        a0, a1 = i * 2 * math.pi / 5, (i + 1) * 2 * math.pi / 5
        fill = BALLS[col][0]
        out += (f'  <path d="M{x} {y} L{x + r * math.cos(a0):.1f} {y + r * math.sin(a0):.1f} '
                f'A{r} {r} 0 0 1 {x + r * math.cos(a1):.1f} {y + r * math.sin(a1):.1f} Z" fill="{fill}"/>\n')
    return out + f'  <circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#23305E" stroke-width="2.5"/>\n'


def tips():
    t = {}
    # 1: drag to aim, lift to shoot.
    t["tip_aim"] = rows(3) + dots(line_dots((160, 190), (200, 110), 7)) + launcher() + hand(214, 120, 0.8)
    # 2: the swap button.
    t["tip_swap"] = (rows(2) + launcher(150, 206, "blue") + ball(88, 212, "red", 11)
                     + arrow(104, 196, 136, 186, "#FFFFFF") + arrow(136, 222, 104, 220, "#FFFFFF")
                     + round_button(256, 190, "#4BC64B", "#1E7A2A", 24) + arrow(248, 180, 262, 172, "#FFFFFF")
                     + hand(262, 196, 0.6))
    # 3: three of a colour burst.
    t["tip_match"] = (rows(2, ["blue", "green", "violet"]) + ball(130, 120, "red") + ball(157, 120, "red")
                      + ball(184, 120, "red", 12, 0.55) + sparkle(118, 104) + sparkle(196, 104, 7)
                      + dots(line_dots((160, 190), (184, 128), 5)) + launcher(160, 206, "red"))
    # 4: free the big ball in the middle.
    body = f'  <circle cx="160" cy="100" r="34" fill="#FF6F91" stroke="#C2185B" stroke-width="3"/>\n'
    body += '  <circle cx="150" cy="92" r="5" fill="#FFFFFF"/><circle cx="170" cy="92" r="5" fill="#FFFFFF"/>\n'
    body += '  <circle cx="150" cy="93" r="2.4" fill="#23305E"/><circle cx="170" cy="93" r="2.4" fill="#23305E"/>\n'
    body += '  <path d="M150 108 Q160 116 170 108" stroke="#23305E" stroke-width="3" fill="none" stroke-linecap="round"/>\n'
    for i in range(12):
        a = i * math.pi / 6
        body += ball(160 + 52 * math.cos(a), 100 + 52 * math.sin(a), ROW[i % 5], 11, 0.6 if i in (4, 5) else 1)
    t["tip_centre"] = body + launcher(160, 214, "violet")
    # 5: bounce off the walls.
    body = '  <rect x="14" y="12" width="8" height="216" rx="3" fill="#8FA4FF"/><rect x="298" y="12" width="8" height="216" rx="3" fill="#8FA4FF"/>\n'
    body += rows(2, y0=40, skip={(1, 0), (1, 1)})
    body += dots(line_dots((160, 190), (28, 110), 9) + line_dots((28, 110), (56, 66), 4))
    t["tip_bounce"] = body + launcher(160, 206, "green")
    # 6: falling balls into the pots.
    body = rows(1) + '  <line x1="60" y1="62" x2="60" y2="62"/>\n'
    for x, y, c in ((96, 88, "yellow"), (118, 118, "blue"), (206, 100, "green")):
        body += ball(x, y, c, 11) + f'  <line x1="{x}" y1="{y - 26}" x2="{x}" y2="{y - 16}" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" stroke-opacity="0.7"/>\n'
    body += pot(70, 196) + pot(160, 196, True) + pot(250, 196) + critter(115, 200) + critter(205, 200)
    t["tip_pots"] = body
    # 7: a turning field.
    body = ""
    for i in range(10):
        a = i * math.pi / 5
        body += ball(160 + 44 * math.cos(a), 96 + 44 * math.sin(a), ROW[i % 5], 11)
    body += f'  <circle cx="160" cy="96" r="24" fill="#FF6F91" stroke="#C2185B" stroke-width="3"/>\n'
    body += '  <path d="M96 42 A80 80 0 0 1 224 42" fill="none" stroke="#FFD23F" stroke-width="6" stroke-linecap="round"/>\n'
    body += '  <path d="M224 42 L212 30 L230 28 Z" fill="#FFD23F"/>\n'
    t["tip_turning"] = body + launcher(160, 206, "yellow")
    # 8: the boosts.
    body = rows(2)
    body += round_button(70, 170, "#FF9B2F", "#B25800", 30) + '  <text/>\n'
    body += '  <path d="M58 170 L82 170 M70 158 L70 182" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>\n'
    body += round_button(160, 170, "#A65CF5", "#5B2AB0", 30) + rainbow(160, 170, 15)
    body += round_button(250, 170, "#FF4456", "#A3122A", 30) + flame(250, 178)
    t["tip_boosts"] = body.replace('  <text/>\n', '')
    # 9: a combo wakes the critters.
    body = rows(2) + sparkle(80, 110) + sparkle(160, 96, 10) + sparkle(240, 112)
    body += critter(90, 170) + critter(160, 160) + critter(230, 170)
    for k in range(3):
        body += f'  <rect x="{132 + 20 * k}" y="{198 - 10 * k}" width="14" height="{14 + 10 * k}" rx="3" fill="#FFD23F" stroke="#9A5200" stroke-width="2"/>\n'
    t["tip_combo"] = body
    # 10: moves left become bonus balls.
    body = ''
    for i, (x, y) in enumerate(((70, 60), (120, 40), (180, 52), (236, 34), (268, 80))):
        body += ball(x, y, ROW[i], 11) + dots(line_dots((160, 190), (x, y + 12), 4), "#FFE25A")
    body += star(60, 150, 16) + star(260, 150, 16)
    t["tip_bonus"] = body + launcher(160, 206, "blue")
    # 11: the fire ball burns through.
    body = rows(4, y0=34, skip={(3, 4), (2, 4), (1, 4), (0, 5), (3, 5), (2, 5)})
    body += '  <path d="M160 200 L162 40" stroke="#FF8A1F" stroke-width="16" stroke-opacity="0.45" stroke-linecap="round"/>\n'
    body += flame(162, 120)
    t["tip_fire"] = body + launcher(160, 206, "red").replace("#FF4456", "#FF7A1F")
    # 12: the colour ball takes the colour it hits.
    body = rows(2, ["green", "blue"]) + ball(150, 96, "violet") + ball(177, 96, "violet")
    body += rainbow(204, 100, 12) + sparkle(218, 84) + dots(line_dots((160, 190), (204, 112), 5))
    t["tip_colour"] = body + launcher(160, 206, "violet")
    # 13: three stars for a high score.
    body = star(100, 110, 30) + star(160, 88, 40) + star(220, 110, 30)
    body += '  <rect x="60" y="172" width="200" height="20" rx="10" fill="#23305E"/><rect x="62" y="174" width="160" height="16" rx="8" fill="#FFD23F"/>\n'
    body += sparkle(60, 60) + sparkle(262, 60) + sparkle(160, 36, 6)
    t["tip_stars"] = body
    return t


def main():
    for name, body in tips().items():
        path = os.path.join(OUT, name + ".svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(frame(body, name.replace("tip_", "").replace("_", " ")))
        print(path, file=sys.stderr)


if __name__ == "__main__":
    main()
