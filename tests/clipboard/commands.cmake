add_executable(clipboard_commands_tests ${CMAKE_CURRENT_SOURCE_DIR}/commands_test.cpp)
target_include_directories(clipboard_commands_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(clipboard_commands_tests PRIVATE zuvo_app zuvo_clipboard zuvo_platform_macos zuvo_runtime_headless
  GTest::gtest_main)
# The macOS copy target runs against the pasteboard tests' stand-in tools.
target_compile_definitions(clipboard_commands_tests PRIVATE ZUVO_STAND_INS="${CMAKE_CURRENT_SOURCE_DIR}/stand_ins")
gtest_discover_tests(clipboard_commands_tests PROPERTIES LABELS unit)
