velloran_test_case(migration_dlg ${exe})
# Its boxes and progress window must not meet the windows the GUI tests look for.
set_tests_properties(migration_dlg PROPERTIES RESOURCE_LOCK x_display)
