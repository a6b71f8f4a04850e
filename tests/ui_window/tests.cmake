velloran_test_case(ui_window ${exe})
# Its error boxes must not meet the boxes the GUI tests look for by title.
set_tests_properties(ui_window PROPERTIES RESOURCE_LOCK x_display)

# The real program's main window, driven from Linux with xdotool.
if(TARGET velloran)
  find_program(VELLORAN_PYTHON3 python3 REQUIRED)
  add_test(NAME ui_window_gui
           COMMAND "${VELLORAN_PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/window_gui_test.py"
                   --exe "$<TARGET_FILE:velloran>"
                   --wine-run "${CMAKE_BINARY_DIR}/wine/wine-run.sh"
                   --display-file "${VELLORAN_WINEHOME}/display")
  # PYTHONDONTWRITEBYTECODE: no __pycache__ in the source tree.
  set_tests_properties(ui_window_gui PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK x_display TIMEOUT 600
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endif()
