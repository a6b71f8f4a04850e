# Closed-group labels and tooltips are in local time: a zone east of UTC
# moves a late-March closing into the second quarter. The link fixtures are
# made afresh in a folder of this program's own: the topic tests move topics
# in theirs while these run.
set(nav_tree_links "${CMAKE_BINARY_DIR}/fixtures/nav-tree-links")
add_test(NAME nav_tree_link_fixtures
         COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/assets/link_fixtures.sh" "${nav_tree_links}")
set_tests_properties(nav_tree_link_fixtures PROPERTIES FIXTURES_SETUP nav_tree_links)
velloran_test_case(nav_tree ${exe} FILTER "-TargetedRefresh.*"
                   ENV TZ=Asia/Shanghai "VELLORAN_TEST_LINKS=${nav_tree_links}")
set_tests_properties(nav_tree PROPERTIES FIXTURES_REQUIRED "wine;nav_tree_links")
# The change reports of the file system come from Wine's server, which a
# fully loaded machine starves for seconds: these cases run on their own.
velloran_test_case(nav_tree_folder_watch ${exe} FILTER "TargetedRefresh.*")
set_tests_properties(nav_tree_folder_watch PROPERTIES RUN_SERIAL TRUE)
