# The link fixtures are made fresh before each run.
set(migrate_links "${CMAKE_BINARY_DIR}/fixtures/migrate-links")
add_test(NAME migrate_link_fixtures COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/link_fixtures.sh" "${migrate_links}")
set_tests_properties(migrate_link_fixtures PROPERTIES FIXTURES_SETUP migrate_links)
velloran_test_case(migrate ${exe} ENV "VELLORAN_TEST_LINKS=${migrate_links}")
set_tests_properties(migrate PROPERTIES FIXTURES_REQUIRED "wine;migrate_links")
