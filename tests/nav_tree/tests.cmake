# Closed-group labels and tooltips are in local time: a zone east of UTC
# moves a late-March closing into the second quarter. The link fixtures are
# the topic tests' own.
velloran_test_case(nav_tree ${exe} ENV TZ=Asia/Shanghai "VELLORAN_TEST_LINKS=${CMAKE_BINARY_DIR}/fixtures/topics-links")
set_tests_properties(nav_tree PROPERTIES FIXTURES_REQUIRED "wine;topics_links")
