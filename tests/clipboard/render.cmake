# The render step: sizes, both flavours read back (libpng, poppler), bounds on hostile input,
# font refresh, and zuvoctl render-svg.
if(TARGET zuvo_clipboard_render)
  pkg_check_modules(ZUVO_RENDER_TEST_DEPS REQUIRED IMPORTED_TARGET poppler-cpp libpng)
  add_executable(clipboard_render_tests
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_bounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_fonts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_worker_test.cpp
  )
  target_include_directories(clipboard_render_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(clipboard_render_tests PRIVATE zuvo_clipboard_render zuvo_clipboard_render_worker zuvo_codec
                      PkgConfig::ZUVO_RENDER_TEST_DEPS
                        GTest::gtest_main)
  gtest_discover_tests(clipboard_render_tests PROPERTIES LABELS unit)

  if(TARGET zuvoctl)
    set(_svg "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50'/></svg>")
    add_test(NAME zuvoctl.render_svg.success COMMAND sh -c
      "d=$(mktemp -d) && printf '%s' \"${_svg}\" > $d/in.svg && $<TARGET_FILE:zuvoctl> render-svg $d/in.svg $d/out.png $d/out.pdf && head -c 4 $d/out.pdf && od -An -tx1 -j16 -N8 $d/out.png; s=$?; rm -r $d; exit $s")
    # The PNG header's width and height: 512 by 256.
    set_tests_properties(zuvoctl.render_svg.success PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION
      "^%PDF 00 00 02 00 00 00 01 00\n$")
    add_test(NAME zuvoctl.render_svg.failure COMMAND sh -c
      "d=$(mktemp -d) && printf '<svg width=\"0\"/>' > $d/in.svg; $<TARGET_FILE:zuvoctl> render-svg $d/in.svg $d/out.png $d/out.pdf 2>&1; echo \"exit $?\"; ls $d; rm -r $d")
    set_tests_properties(zuvoctl.render_svg.failure PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION
      "^Failed to parse SVG: SVG has an invalid size\nexit 1\nin.svg\n$")
  endif()
endif()
