# The link fixtures are made fresh before each run.
set(sys_links "${CMAKE_BINARY_DIR}/fixtures/sys-links")
add_test(NAME sys_link_fixtures COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/assets/link_fixtures.sh" "${sys_links}")
set_tests_properties(sys_link_fixtures PROPERTIES FIXTURES_SETUP sys_links)
velloran_test_case(sys ${exe} ENV "VELLORAN_TEST_LINKS=${sys_links}")
set_tests_properties(sys PROPERTIES FIXTURES_REQUIRED "wine;sys_links")
