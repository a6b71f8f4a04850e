add_executable(panic_probe "${CMAKE_CURRENT_LIST_DIR}/panic_probe.cc")
target_link_libraries(panic_probe PRIVATE velloran_ui)
set_target_properties(panic_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/panic_probe")
add_dependencies(${exe} panic_probe velloran)
velloran_test_case(app ${exe} ENV "VELLORAN_PANIC_PROBE=Z:${CMAKE_BINARY_DIR}/tests/panic_probe/panic_probe.exe"
                                  "VELLORAN_EXE=Z:$<TARGET_FILE:velloran>")

find_program(VELLORAN_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME app_imports COMMAND "${CMAKE_CURRENT_LIST_DIR}/imports.sh" "${VELLORAN_OBJDUMP}" "$<TARGET_FILE:velloran>")
