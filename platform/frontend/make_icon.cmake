# Writes the window icon's source: the upright module of assets/module.txt (its [module]
# section), so that the window shows the game's own craft.
#   cmake -DMODULE_TXT=... -DOUT=... -P make_icon.cmake
file(STRINGS ${MODULE_TXT} lines)
set(in_module FALSE)
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[")
    if(line STREQUAL "[module]")
      set(in_module TRUE)
    else()
      set(in_module FALSE)
    endif()
  elseif(in_module AND line MATCHES "^[.#o]+$")
    string(APPEND rows "    \"${line}\",\n")
  endif()
endforeach()
if(rows STREQUAL "")
  message(FATAL_ERROR "no [module] picture in ${MODULE_TXT}")
endif()
file(WRITE ${OUT}.new "// Made at build time from assets/module.txt by platform/frontend/make_icon.cmake.\n"
  "#include \"platform/frontend/icon.h\"\n\nnamespace platform {\n\n"
  "const std::vector<std::string_view> ICON_ROWS = {\n${rows}};\n\n}  // namespace platform\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
