# The font's glyphs, pinned by their digest (taken from unifont 1:15.0.01-2):
# another Unifont would change the pictures' letters, and the generator stops
# the build saying so. Shared by the native and the web build.
set(UNIFONT_GLYPHS_SHA256 e3d7383a0f34eb77ba0069e51d0a48d85ded3d948563752d40c2b20071e1eacd)
execute_process(COMMAND dpkg-query -W "-f=\${Version}" unifont
  OUTPUT_VARIABLE UNIFONT_VERSION ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT UNIFONT_VERSION)
  set(UNIFONT_VERSION "of unknown version")
endif()
