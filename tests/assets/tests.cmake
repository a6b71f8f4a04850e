# The Recycle Bin of Wine is the XDG trash of the test home; the link
# fixtures are made fresh before each run.
set(assets_links "${CMAKE_BINARY_DIR}/fixtures/assets-links")
add_test(NAME assets_link_fixtures COMMAND sh "${area_dir}/link_fixtures.sh" "${assets_links}")
set_tests_properties(assets_link_fixtures PROPERTIES FIXTURES_SETUP assets_links)
velloran_test_case(assets ${exe}
                   ENV "VELLORAN_TEST_TRASH=${VELLORAN_WINEHOME}/xdg-data/Trash/files"
                       "VELLORAN_TEST_LINKS=${assets_links}")
set_tests_properties(assets PROPERTIES FIXTURES_REQUIRED "wine;assets_links")
