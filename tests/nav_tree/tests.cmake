# Closed-group labels and tooltips are in local time: a zone east of UTC
# moves a late-March closing into the second quarter. The link fixtures are
# the topic tests' own.
velloran_test_case(nav_tree ${exe} FILTER "-TargetedRefresh.*"
                   ENV TZ=Asia/Shanghai "VELLORAN_TEST_LINKS=${CMAKE_BINARY_DIR}/fixtures/topics-links")
set_tests_properties(nav_tree PROPERTIES FIXTURES_REQUIRED "wine;topics_links")
# The change reports of the file system come from Wine's server, which a
# fully loaded machine starves for seconds: these cases run on their own.
velloran_test_case(nav_tree_folder_watch ${exe} FILTER "TargetedRefresh.*")
set_tests_properties(nav_tree_folder_watch PROPERTIES RUN_SERIAL TRUE)
