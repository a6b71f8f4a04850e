velloran_test_case(settings_dlg ${exe})
# Its dialogs take the keyboard focus and show error boxes: never beside a GUI test.
set_tests_properties(settings_dlg PROPERTIES RESOURCE_LOCK x_display)
