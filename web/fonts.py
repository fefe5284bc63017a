#!/usr/bin/env python3
"""The web page's fonts: the Noto faces the game opens, cut down to the characters its texts use.

    python3 web/fonts.py SOURCE_ROOT OUT_DIR [FONT_DIR...]

Reads every text the game ships (the translations in i18n/ and the files in data/), adds the
characters numbers, dates and Arabic shaping produce at run time, and writes one subset of each
face that has any of them to OUT_DIR, under the face's own file name (the game looks faces up by
name). Faces that draw none of the characters are left out. A collection (.ttc) stays a
collection with its faces in the same order. Prints the kept faces and their sizes on stderr.
"""
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# What the game renders beyond its own texts: Latin, Greek and Cyrillic, punctuation, currency
# signs, every script's digits that number formatting can choose, and the Arabic presentation
# forms that the game's Arabic shaping outputs.
RANGES = [
    (0x20, 0x7E), (0xA0, 0x24F), (0x370, 0x3FF), (0x400, 0x4FF), (0x660, 0x669), (0x6F0, 0x6F9),
    (0x966, 0x96F), (0x9E6, 0x9EF), (0xE50, 0xE59), (0x2000, 0x206F), (0x20A0, 0x20CF),
    (0x2100, 0x215F), (0x2190, 0x21FF), (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x2700, 0x27BF),
    (0xFB50, 0xFDFF), (0xFE70, 0xFEFF),
]

# The faces the game opens: the main one, each script's, the symbol faces and the CJK collection.
FACE = re.compile(r"^(NotoSans[A-Za-z0-9]*|NotoNaskhArabic|NotoLoopedThai)-(Regular|Bold)\.(ttf|ttc|otf)$")
UI_FACES = re.compile(r"UI-|Display|Mono")


def game_characters(root):
    """The characters drawn (with the ranges above) and those of the texts alone."""
    chars = set()
    for folder, exts in (("i18n", (".cpp", ".h", ".txt")), ("data", (".txt", ".svg"))):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(exts):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    texts = set(chars)
    for lo, hi in RANGES:
        chars.update(range(lo, hi + 1))
    return chars, texts


def options():
    o = subset.Options()
    o.layout_features = ["*"]  # shaping (Indic conjuncts, Arabic joining) needs every feature
    o.name_IDs = ["*"]
    o.notdef_outline = True
    o.glyph_names = False
    o.hinting = False  # the glyphs are rasterised at the output's scale, unhinted
    o.drop_tables += ["DSIG"]
    return o


def cut(font, chars):
    s = subset.Subsetter(options())
    s.populate(unicodes=chars)
    s.subset(font)


def main():
    root, out = sys.argv[1], sys.argv[2]
    dirs = sys.argv[3:] or ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"]
    chars, texts = game_characters(root)
    # A face other than the main one is kept for what the main one cannot draw.
    main_face = next((os.path.join(d, "NotoSans-Regular.ttf") for d in dirs
                      if os.path.exists(os.path.join(d, "NotoSans-Regular.ttf"))), None)
    covered = set(TTFont(main_face).getBestCmap()) if main_face else set()
    needed = texts - covered
    os.makedirs(out, exist_ok=True)
    total = 0
    for d in dirs:
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            if not FACE.match(name) or UI_FACES.search(name):
                continue
            path = os.path.join(d, name)
            target = os.path.join(out, name)
            if name.endswith(".ttc"):
                coll = TTCollection(path)
                if not any(set(f.getBestCmap() or {}) & needed for f in coll.fonts):
                    continue
                for f in coll.fonts:
                    cut(f, chars)
                coll.save(target, shareTables=True)
            else:
                font = TTFont(path)
                if not name.startswith("NotoSans-") and not (set(font.getBestCmap() or {}) & needed):
                    continue
                cut(font, chars)
                font.save(target)
            size = os.path.getsize(target)
            total += size
            print(f"fonts: {name} {size // 1024} KiB", file=sys.stderr)
    print(f"fonts: {total // 1024} KiB in all", file=sys.stderr)


if __name__ == "__main__":
    main()
