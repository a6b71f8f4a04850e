# The bar's window tests share the main window's fixture, and take the
# program's manifest so that their controls are those of common controls 6
# (cue banners), as in the program.
target_sources(${exe} PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../ui_window/window_fixture.cpp"
                              "${CMAKE_SOURCE_DIR}/src/app/res/velloran.rc")
target_include_directories(${exe} PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../ui_window")
velloran_test_case(find_bar ${exe})
# Its windows take the keyboard focus: never beside a GUI test.
set_tests_properties(find_bar PROPERTIES RESOURCE_LOCK x_display)
