# Deletes go to Wine's Recycle Bin, the XDG trash of the test home; the link
# fixtures are made fresh before each run.
set(menus_links "${CMAKE_BINARY_DIR}/fixtures/menus-links")
add_test(NAME menus_link_fixtures COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/assets/link_fixtures.sh" "${menus_links}")
set_tests_properties(menus_link_fixtures PROPERTIES FIXTURES_SETUP menus_links)
velloran_test_case(menus ${exe}
                   ENV "VELLORAN_TEST_TRASH=${VELLORAN_WINEHOME}/xdg-data/Trash/files"
                       "VELLORAN_TEST_LINKS=${menus_links}")
set_tests_properties(menus PROPERTIES FIXTURES_REQUIRED "wine;menus_links")
