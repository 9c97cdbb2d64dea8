#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a TrueType font that covers the directional formatting characters.

Names are wrapped in first-strong isolates (U+2068 ... U+2069), and Inter has
no glyph for any directional formatting character. Without one, Qt's font
fallback pulls the first installed font that covers them into the line, and
that font's line metrics decide the line's height. The build makes a font with
a blank, zero-width glyph for each of them and line metrics below Inter's, and
sets it as Inter's first fallback.

The font also holds a space. HarfBuzz draws the directional controls as the
font's own space glyph with no advance, and when the font has no space it
drops them from the run instead. Qt lays out a line holding a run of a
fallback font that shaped to no glyph at all wrongly: the rest of the line
loses its glyphs or takes others ("Lighting & Devices — " and a room's name
came out as "FFavoritos" and a box), so it is measured and cut wrongly too.
The space is never drawn as a space (Inter has one, and Qt asks this font
only for what Inter lacks); its advance is a space's all the same.

The tests make a second one with large line metrics, the kind of font a
machine might offer for these characters, to show that it is never asked.

Usage: make-bidi-controls-font.py OUTPUT FAMILY ASCENT DESCENT
(ascent and descent in thousandths of the em, both positive).
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# LRM, RLM; LRE, RLE, PDF, LRO, RLO; LRI, RLI, FSI, PDI.
CODE_POINTS = [0x200E, 0x200F, *range(0x202A, 0x202F), *range(0x2066, 0x206A)]
SPACE = 0x0020
UNITS_PER_EM = 1000
# Inter's space: 0.28 of the em.
SPACE_ADVANCE = 280
# A fixed date (1 January 2026) keeps the build reproducible.
TIMESTAMP = 3850243200


def build(output, family, ascent, descent):
    controls = {code: f"uni{code:04X}" for code in CODE_POINTS}
    names = {SPACE: "space", **controls}
    glyph_order = [".notdef", *names.values()]
    blank = TTGlyphPen(None).glyph()

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.font.recalcTimestamp = False
    builder.updateHead(created=TIMESTAMP, modified=TIMESTAMP)
    builder.setupGlyphOrder(glyph_order)
    builder.setupCharacterMap(names)
    builder.setupGlyf({name: blank for name in glyph_order})
    # .notdef is never drawn (Qt asks this font only for what it covers); its
    # width keeps the average character width of OS/2 defined.
    builder.setupHorizontalMetrics({
        ".notdef": (UNITS_PER_EM // 2, 0),
        "space": (SPACE_ADVANCE, 0),
        **{name: (0, 0) for name in controls.values()},
    })
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0, usWinAscent=ascent,
                     usWinDescent=descent, fsSelection=0x40)
    builder.setupPost()
    builder.save(output)


def main(arguments):
    if len(arguments) != 4:
        sys.exit("usage: make-bidi-controls-font.py OUTPUT FAMILY ASCENT DESCENT")
    output, family, ascent, descent = arguments
    build(output, family, int(ascent), int(descent))


if __name__ == "__main__":
    main(sys.argv[1:])
