velloran_test_case(platform ${exe})
# Its windows take the keyboard focus: never beside a GUI test.
set_tests_properties(platform PROPERTIES RESOURCE_LOCK x_display)
