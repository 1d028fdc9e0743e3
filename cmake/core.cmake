# The libraries that both builds make from the same folders, the native
# program and the web edition alike: the number rules, the scenes, the
# drawing core, the seekable path, the demo, the rules of the options both
# doors take and the texts both write. The includer sets VGA_ROOT (the
# source tree), FONT_TABLE (the generated font source, with the rule that
# makes it) and VGA_JSON (its target of nlohmann-json).

# Numbers: the store rounding, integer conversion and the pacing loop.
set(NUMERIC_SOURCES ${VGA_ROOT}/numeric/numeric.cpp ${VGA_ROOT}/numeric/double_double.cpp)
add_library(vga_numeric STATIC ${NUMERIC_SOURCES})
target_include_directories(vga_numeric PUBLIC ${VGA_ROOT})
# The pixels depend on every extended-precision operation being rounded as
# written: no contraction into fused multiply-adds, no fast-math
# reassociation. Public, so that everything that evaluates the number rules
# (the scenes, the display's hand-over, the tests) is built the same way.
target_compile_options(vga_numeric PUBLIC -ffp-contract=off -fno-fast-math)
# The web edition's double-double, natively too when asked for (it is
# chosen by itself in WebAssembly).
if(VGA_DOUBLE_DOUBLE)
  target_compile_definitions(vga_numeric PUBLIC VGA_DOUBLE_DOUBLE=1)
endif()

# The scenes: plain code over the display services.
file(GLOB SCENE_SOURCES CONFIGURE_DEPENDS ${VGA_ROOT}/scenes/*.cpp)
add_library(vga_scenes STATIC ${SCENE_SOURCES})
target_link_libraries(vga_scenes PUBLIC vga_numeric)

# The drawing core: surface, raster, text and font, keyboard queue, virtual
# clock, the session with its drawing log; the wall-clock pace is a header.
set(DISPLAY_SOURCES ${VGA_ROOT}/display/display.cpp ${VGA_ROOT}/display/session.cpp
  ${VGA_ROOT}/display/cp437.cpp ${VGA_ROOT}/display/shown_text.cpp ${VGA_ROOT}/display/raster.cpp
  ${VGA_ROOT}/display/text.cpp ${VGA_ROOT}/display/keyboard.cpp
  ${VGA_ROOT}/display/drawing_log.cpp ${VGA_ROOT}/display/timeline.cpp ${VGA_ROOT}/display/call_pixels.cpp
  ${VGA_ROOT}/display/call_site.cpp
  ${FONT_TABLE})
add_library(vga_display STATIC ${DISPLAY_SOURCES})
target_link_libraries(vga_display PUBLIC vga_numeric)

# The seekable path: a producer ahead of the pace, keyframes and the drawing
# log, any frame drawn again, typed keys entering the path. The window runs
# the producer on a thread; the page runs it in slices between its frames.
set(PLAYER_SOURCES ${VGA_ROOT}/player/path_frames.cpp ${VGA_ROOT}/player/frame_cursor.cpp
  ${VGA_ROOT}/player/producer.cpp ${VGA_ROOT}/player/path_player.cpp ${VGA_ROOT}/player/controls.cpp
  ${VGA_ROOT}/player/transport.cpp ${VGA_ROOT}/player/key_mapping.cpp ${VGA_ROOT}/player/frame_calls.cpp
  ${VGA_ROOT}/player/picture_fit.cpp ${VGA_ROOT}/player/front.cpp)
add_library(vga_player STATIC ${PLAYER_SOURCES})
target_link_libraries(vga_player PUBLIC vga_display)

# The demo: the scenes in their order with the skip key, the path's
# timeline from a quick headless run, and the places where the path without
# keys can be taken up again (demo/foreseen_demo.hpp).
set(DEMO_SOURCES ${VGA_ROOT}/demo/sequence.cpp ${VGA_ROOT}/demo/path_timeline.cpp
  ${VGA_ROOT}/demo/foreseen_demo.cpp)
add_library(vga_demo STATIC ${DEMO_SOURCES})
target_link_libraries(vga_demo PUBLIC vga_scenes vga_display)

# The rules of the options that both doors take, the command line and the
# page's address: which options go together, a point on the path, the
# timeline's table.
set(OPTION_RULES_SOURCES ${VGA_ROOT}/command_line/option_rules.cpp ${VGA_ROOT}/command_line/where.cpp
  ${VGA_ROOT}/command_line/timeline_table.cpp)
add_library(vga_option_rules STATIC ${OPTION_RULES_SOURCES})
target_link_libraries(vga_option_rules PUBLIC vga_player vga_scenes vga_display)

# The texts that both builds write: the stats' JSON, the lines of --calls
# and the inspector, the shortest float that reads back the same. The
# includer names its JSON library (nlohmann-json) in VGA_JSON.
set(STATS_TEXT_SOURCES ${VGA_ROOT}/stats/stats_json.cpp ${VGA_ROOT}/stats/call_lines.cpp
  ${VGA_ROOT}/stats/shortest_float.cpp)
add_library(vga_stats_text STATIC ${STATS_TEXT_SOURCES})
target_link_libraries(vga_stats_text PUBLIC vga_display ${VGA_JSON})
