# End-to-end GUI tests. gui_tests.exe holds the scenarios (Windows side, see
# scenario.h); each *_test.py here drives some of them from Linux with
# xdotool (see driver.py). They need the display of the wine fixture, and
# since X has one keyboard focus they run one at a time, apart from any other
# test that focuses windows (RESOURCE_LOCK x_display).
find_program(VELLORAN_PYTHON3 python3 REQUIRED)
file(GLOB gui_scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*_test.py")
foreach(script IN LISTS gui_scripts)
  get_filename_component(name "${script}" NAME_WE)
  string(REGEX REPLACE "_test$" "" name "${name}")
  add_test(NAME gui_${name}
           COMMAND "${VELLORAN_PYTHON3}" "${script}"
                   --exe "$<TARGET_FILE:${exe}>"
                   --wine-run "${CMAKE_BINARY_DIR}/wine/wine-run.sh"
                   --display-file "${VELLORAN_WINEHOME}/display"
                   --shots "${CMAKE_BINARY_DIR}/gui-shots")
  # PYTHONDONTWRITEBYTECODE: no __pycache__ in the source tree.
  set_tests_properties(gui_${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK x_display TIMEOUT 600
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endforeach()
