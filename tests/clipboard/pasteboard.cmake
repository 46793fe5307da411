# The pasteboard writers and the text copy, run against the stand-in tools in stand_ins/, which
# take the place of the system's osascript and pbcopy through the search path.
add_executable(clipboard_pasteboard_tests ${CMAKE_CURRENT_LIST_DIR}/pasteboard_test.cpp)
target_link_libraries(clipboard_pasteboard_tests PRIVATE zuvo_clipboard_pasteboard GTest::gtest_main)
target_compile_definitions(clipboard_pasteboard_tests PRIVATE
  ZUVO_STAND_INS="${CMAKE_CURRENT_LIST_DIR}/stand_ins")
gtest_discover_tests(clipboard_pasteboard_tests PROPERTIES LABELS unit)
