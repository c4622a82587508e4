# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's icons, written at build time by the icon writer
# (tools/icon_to_png.cpp) from the scalable flask, with the classic 32 x 32
# flask as it is: one PNG per size in KALVIT_ICON_DIR (the desktop's icon
# theme, the Windows .ico) and every size as pixel words in
# KALVIT_ICON_PIXELS, a source file of the window program (app/gui).
set(KALVIT_ICON_SVG ${PROJECT_SOURCE_DIR}/app/desktop/icons/kalvit.svg)
set(KALVIT_ICON_DIR ${PROJECT_BINARY_DIR}/app/desktop/icons)
set(KALVIT_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KALVIT_ICON_PIXELS ${KALVIT_ICON_DIR}/icon_pixels.cpp)

# kalvit_write_icons(): the command that writes them; sets KALVIT_ICON_PNGS to
# the PNGs' paths, smallest first. A cross build runs a writer built for the
# building machine with its own Qt (the target's may have no SVG module, and
# its programs do not run here).
function(kalvit_write_icons)
  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(host_dir ${CMAKE_CURRENT_BINARY_DIR}/host)
    set(writer ${host_dir}/tools/kalvit_icon_png)
    ExternalProject_Add(kalvit_host_tools
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${host_dir}
      CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DKALVIT_TESTS=OFF
      BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target kalvit_icon_png
      BUILD_BYPRODUCTS ${writer}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    set(writer_target kalvit_host_tools)
  else()
    set(writer $<TARGET_FILE:kalvit_icon_png>)
    set(writer_target kalvit_icon_png)
  endif()
  set(pngs)
  foreach(size IN LISTS KALVIT_ICON_SIZES)
    list(APPEND pngs ${KALVIT_ICON_DIR}/kalvit-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${pngs} ${KALVIT_ICON_PIXELS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVIT_ICON_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${writer} ${KALVIT_ICON_DIR} ${KALVIT_ICON_SVG}
            ${KALVIT_ICON_PIXELS} ${KALVIT_ICON_SIZES}
    DEPENDS ${writer_target} ${KALVIT_ICON_SVG}
    COMMENT "Writing the program icons, 16 to 256 pixels"
    VERBATIM)
  set(KALVIT_ICON_PNGS ${pngs} PARENT_SCOPE)
endfunction()
