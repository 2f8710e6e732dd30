#!/usr/bin/python3
"""The fallback fonts the browser build packs, cut to the characters each one draws.

    fallback-fonts.py OUT_DIR MAIN_FONT FALLBACK...

The font library draws each character with the first face of its chain that has it (the main
font, then the fallbacks in order), so a fallback's glyphs for characters an earlier face has are
never drawn: they are left out here, the rest is kept whole (outlines, hinting, layout). Writes
OUT_DIR/<name of each fallback>; the main font is packed as it is. Needs Debian's
python3-fonttools.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def characters(path):
    font = TTFont(path, lazy=True)
    try:
        return set(font.getBestCmap() or {})
    finally:
        font.close()


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out_dir, main_font, fallbacks = argv[0], argv[1], argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    covered = characters(main_font)
    for path in fallbacks:
        own = characters(path)
        keep = sorted(own - covered)
        covered |= own
        if not keep:
            sys.stderr.write(f"fallback-fonts: {path} draws nothing the faces before it lack\n")
            return 1
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = True
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=keep)
        subsetter.subset(font)
        out = os.path.join(out_dir, os.path.basename(path))
        subset.save_font(font, out + ".new", options)
        os.replace(out + ".new", out)
        print(f"fallback-fonts: {os.path.basename(path)}: {len(keep)} of {len(own)} characters, "
              f"{os.path.getsize(path)} -> {os.path.getsize(out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
