# Without a window manager Wine waits two seconds for one each time a
# captioned window is hidden. These tests need none: Wine is told to leave
# this program's windows unmanaged before it runs.
add_test(NAME platform_windows_unmanaged
         COMMAND "${CMAKE_BINARY_DIR}/wine/wine-run.sh" reg add
                 "HKCU\\Software\\Wine\\AppDefaults\\${exe}.exe\\X11 Driver" /v Managed /d N /f)
set_tests_properties(platform_windows_unmanaged PROPERTIES FIXTURES_REQUIRED wine FIXTURES_SETUP platform_windows)

velloran_test_case(platform ${exe})
# Its windows take the keyboard focus: never beside a GUI test.
set_tests_properties(platform PROPERTIES RESOURCE_LOCK x_display FIXTURES_REQUIRED "wine;platform_windows")
