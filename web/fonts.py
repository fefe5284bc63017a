#!/usr/bin/env python3
"""The web page's fonts: the Noto faces the game opens, cut down to the characters its texts use.

    python3 web/fonts.py SOURCE_ROOT OUT_DIR [FONT_DIR...]

Reads every text the game ships (the translations in i18n/ and the files in data/), adds the
characters numbers, dates and Arabic shaping produce at run time, and cuts each face that has any
of them, under the face's own file name (the game looks faces up by name). Faces that draw none of
the characters are left out. A collection (.ttc) stays a collection with its faces in the same
order.

OUT_DIR/packed/ is packed with the program: the Latin, Greek and Cyrillic faces, the symbol faces
and the small faces whole, and of each large script face (Arabic, CJK, Devanagari ...) only the
glyphs of the language chooser's names, so that it names every language before any face is
fetched. OUT_DIR/fetched/ holds those script faces whole, fetched when a language needs them, and
OUT_DIR/packed/fetch.txt lists them with the characters each draws (hexadecimal code points and
ranges). Prints the faces and their sizes on stderr.
"""
import unicodedata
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
# Always packed whole: the main face and the symbol faces every language falls back on.
PACKED = re.compile(r"^NotoSans(Symbols2?|Math)?-")
# A script face larger than this is fetched when needed; a smaller one is packed whole.
FETCH_ABOVE = 16 * 1024
# The CJK collection keeps only what HarfBuzz applies to horizontal text (the game asks for no
# other feature): its optional and vertical forms would double its size.
CJK = re.compile(r"^NotoSansCJK-")
HORIZONTAL_FEATURES = ["abvm", "blwm", "ccmp", "locl", "mark", "mkmk", "rlig", "calt", "clig", "curs",
                       "dist", "kern", "liga", "rclt", "frac", "numr", "dnom", "rvrn", "ltra", "ltrm"]


def parts_of(cp):
    """The characters a character decomposes into, canonically or by compatibility, all the way."""
    out = set()
    for word in unicodedata.decomposition(chr(cp)).split():
        if not word.startswith("<"):
            part = int(word, 16)
            out.add(part)
            out |= parts_of(part)
    return out


def game_characters(root):
    """The characters drawn (with the ranges above) and those of the texts alone."""
    chars = set()
    for folder, exts in (("i18n", (".cpp", ".h", ".txt")), ("data", (".txt", ".svg"))):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(exts):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    # The parts shapers split characters into (the Thai and Lao sara am, Indic two-part vowels).
    for c in list(chars):
        chars.update(parts_of(c))
    texts = set(chars)
    for lo, hi in RANGES:
        chars.update(range(lo, hi + 1))
    return chars, texts


def chooser_characters(root):
    """The characters of the languages' own names (the language chooser's rows), with the Arabic
    presentation forms of their letters (the game draws Arabic shaped into those forms)."""
    with open(os.path.join(root, "i18n", "window_texts.cpp"), encoding="utf-8") as f:
        source = f.read()
    table = re.search(r"kNames\{\{(.*?)\}\};", source, re.S)
    if not table:
        sys.exit("fonts: the table of the languages' own names was not found in i18n/window_texts.cpp")
    chars = {ord(c) for text in re.findall(r'"([^"]*)"', table.group(1)) for c in text}
    for cp in list(range(0xFB50, 0xFE00)) + list(range(0xFE70, 0xFF00)):
        base = unicodedata.decomposition(chr(cp)).split()
        letters = [int(b, 16) for b in base if not b.startswith("<")]
        if base and base[0].startswith("<") and letters and all(b in chars for b in letters):
            chars.add(cp)
    return chars


def ranges_of(codepoints):
    """Sorted code points as "lo-hi" and "cp" words in hexadecimal."""
    out, run = [], None
    for cp in sorted(codepoints):
        if run and cp == run[1] + 1:
            run[1] = cp
        else:
            if run:
                out.append(run)
            run = [cp, cp]
    if run:
        out.append(run)
    return " ".join(f"{lo:x}" if lo == hi else f"{lo:x}-{hi:x}" for lo, hi in out)


def options(features=None):
    o = subset.Options()
    # Shaping (Indic conjuncts, Arabic joining) needs every feature of a script's face.
    o.layout_features = features or ["*"]
    o.name_IDs = ["*"]
    o.notdef_outline = True
    o.glyph_names = False
    o.hinting = False  # the glyphs are rasterised at the output's scale, unhinted
    o.drop_tables += ["DSIG"]
    return o


def cut(font, chars, features=None):
    s = subset.Subsetter(options(features))
    s.populate(unicodes=chars)
    s.subset(font)


def load(path):
    if not path.endswith(".ttc"):
        return TTFont(path)
    coll = TTCollection(path)
    # The game opens the CJK faces by their place (Japanese, Korean, simplified and traditional
    # Chinese, Hong Kong: 0 to 4); the monospaced faces after them are never drawn with.
    coll.fonts = [f for f in coll.fonts if "Mono" not in (f["name"].getDebugName(1) or "")]
    return coll


def cmap_of(font):
    faces = font.fonts if isinstance(font, TTCollection) else [font]
    return set().union(*(set(f.getBestCmap() or {}) for f in faces))


def cut_all(font, chars, name):
    features = HORIZONTAL_FEATURES if CJK.match(name) else None
    for f in font.fonts if isinstance(font, TTCollection) else [font]:
        cut(f, chars, features)


def save(font, target):
    if isinstance(font, TTCollection):
        font.save(target, shareTables=True)
    else:
        font.save(target)
    return os.path.getsize(target)


def main():
    root, out = sys.argv[1], sys.argv[2]
    dirs = sys.argv[3:] or ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"]
    chars, texts = game_characters(root)
    names = chooser_characters(root)
    # A face other than the main one is kept for what the main one cannot draw.
    main_face = next((os.path.join(d, "NotoSans-Regular.ttf") for d in dirs
                      if os.path.exists(os.path.join(d, "NotoSans-Regular.ttf"))), None)
    covered = set(TTFont(main_face).getBestCmap()) if main_face else set()
    needed = texts - covered
    packed, fetched = os.path.join(out, "packed"), os.path.join(out, "fetched")
    os.makedirs(packed, exist_ok=True)
    os.makedirs(fetched, exist_ok=True)
    totals = {"packed": 0, "fetched": 0}
    fetch_list = []
    for d in dirs:
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            if not FACE.match(name) or UI_FACES.search(name):
                continue
            path = os.path.join(d, name)
            font = load(path)
            if not name.startswith("NotoSans-") and not (cmap_of(font) & needed):
                continue
            cut_all(font, chars, name)
            whole = os.path.join(fetched, name)
            size = save(font, whole)
            if PACKED.match(name) or size <= FETCH_ABOVE:
                os.replace(whole, os.path.join(packed, name))
                totals["packed"] += size
                print(f"fonts: {name} {size // 1024} KiB, packed", file=sys.stderr)
                continue
            totals["fetched"] += size
            fetch_list.append(f"{name} {ranges_of(cmap_of(load(whole)))}")
            # The chooser's glyphs of it, packed under the same name.
            part = load(path)
            if cmap_of(part) & names:
                cut_all(part, names, name)
                part_size = save(part, os.path.join(packed, name))
                totals["packed"] += part_size
                print(f"fonts: {name} {size // 1024} KiB, fetched; its chooser glyphs "
                      f"{part_size // 1024} KiB packed", file=sys.stderr)
            else:
                print(f"fonts: {name} {size // 1024} KiB, fetched", file=sys.stderr)
    with open(os.path.join(packed, "fetch.txt"), "w", encoding="ascii") as f:
        f.write("# The faces fetched when needed, and the characters each draws (web/fonts.py).\n")
        f.write("".join(line + "\n" for line in fetch_list))
    print(f"fonts: {totals['packed'] // 1024} KiB packed, {totals['fetched'] // 1024} KiB fetched",
          file=sys.stderr)


if __name__ == "__main__":
    main()
