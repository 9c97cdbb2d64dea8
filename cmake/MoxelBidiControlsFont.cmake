# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fonts that cover the directional formatting characters (LRM, RLM, the
# embeddings, overrides and isolates) with blank zero-width glyphs, made at
# build time by scripts/make-bidi-controls-font.py with Debian's fontTools
# (python3-fonttools), with a space beside them, without which HarfBuzz drops
# them from the line instead of drawing them blank. Inter has no glyph for
# them: the bundled one stands in, so the isolates around names never pull
# another font into a line.
find_program(MOXEL_FONT_PYTHON python3 HINTS /usr/bin)
if(NOT MOXEL_FONT_PYTHON)
    message(FATAL_ERROR "python3 is missing: install python3 and python3-fonttools (scripts/deps.sh)")
endif()
execute_process(COMMAND ${MOXEL_FONT_PYTHON} -c "import fontTools.fontBuilder"
    RESULT_VARIABLE moxel_font_tools_missing OUTPUT_QUIET ERROR_QUIET)
if(moxel_font_tools_missing)
    message(FATAL_ERROR "${MOXEL_FONT_PYTHON} cannot import fontTools: install python3-fonttools (scripts/deps.sh)")
endif()

set(MOXEL_BIDI_CONTROLS_FONT_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/make-bidi-controls-font.py)

# Writes `output`, a font of the family `family` whose ascent and descent are
# `ascent` and `descent` thousandths of the em.
function(moxel_bidi_controls_font output family ascent descent)
    add_custom_command(OUTPUT ${output}
        COMMAND ${MOXEL_FONT_PYTHON} ${MOXEL_BIDI_CONTROLS_FONT_SCRIPT} ${output} ${family} ${ascent} ${descent}
        DEPENDS ${MOXEL_BIDI_CONTROLS_FONT_SCRIPT}
        COMMENT "Making the font ${family}"
        VERBATIM)
endfunction()
