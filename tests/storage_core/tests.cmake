# The read-only case cannot be shown where writes to read-only files succeed
# (Wine run as root): it is an entry of its own so that ctest reports it as
# skipped there instead of passed.
velloran_test_case(storage_core ${exe} FILTER "-AtomicWrite.ReadOnlyTargetFailsAndIsKept")
velloran_test_case(storage_core_read_only ${exe} FILTER "AtomicWrite.ReadOnlyTargetFailsAndIsKept")
set_tests_properties(storage_core_read_only PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
