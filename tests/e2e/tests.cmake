# The whole program, driven from Linux (see program_test.py).
find_program(VELLORAN_PYTHON3 python3 REQUIRED)
add_test(NAME e2e_program
         COMMAND "${VELLORAN_PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/program_test.py"
                 --exe "$<TARGET_FILE:velloran>"
                 --wine-run "${CMAKE_BINARY_DIR}/wine/wine-run.sh"
                 --display-file "${VELLORAN_WINEHOME}/display"
                 --shots "${CMAKE_BINARY_DIR}/gui-shots")
# PYTHONDONTWRITEBYTECODE: no __pycache__ beside the shared driver in the source tree.
set_tests_properties(e2e_program PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK x_display TIMEOUT 900
                     ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
