# Writes OUTPUT, a C++ source with one byte array and its length per image file of
# ICONS_DIR: for "ei-checked-out.png", OvIconData::ei_checked_out_png and
# OvIconData::ei_checked_out_pngSize. Run at build time (cmake -P).
file(GLOB files ${ICONS_DIR}/*.png ${ICONS_DIR}/*.gif)
list(SORT files)
set(text "// Generated from ${ICONS_DIR} at build time; do not edit.\n#include <cstddef>\n\nnamespace OvIconData {\n")
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER ${name} symbol)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND text "extern const unsigned char ${symbol}[] = {\n    ${bytes}};\n"
                     "extern const size_t ${symbol}Size = ${size};\n")
endforeach()
string(APPEND text "} // namespace OvIconData\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
