# The whole program, driven from Linux: every *_test.py here is one ctest
# entry, e2e_<name>, sharing one X display with the other GUI tests.
find_program(VELLORAN_PYTHON3 python3 REQUIRED)
file(GLOB e2e_scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*_test.py")
foreach(script IN LISTS e2e_scripts)
  get_filename_component(stem "${script}" NAME_WE)
  string(REGEX REPLACE "_test$" "" stem "${stem}")
  add_test(NAME e2e_${stem}
           COMMAND "${VELLORAN_PYTHON3}" "${script}"
                   --exe "$<TARGET_FILE:velloran>"
                   --wine-run "${CMAKE_BINARY_DIR}/wine/wine-run.sh"
                   --display-file "${VELLORAN_WINEHOME}/display"
                   --shots "${CMAKE_BINARY_DIR}/gui-shots")
  # PYTHONDONTWRITEBYTECODE: no __pycache__ beside the shared driver in the source tree.
  set_tests_properties(e2e_${stem} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK x_display TIMEOUT 900
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endforeach()
