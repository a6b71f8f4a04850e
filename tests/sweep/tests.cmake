# Two entries, so that a parallel run takes the crash points and the
# injected faults at once.
velloran_test_case(sweep_crash ${exe} FILTER "*EveryCrashPoint*")
velloran_test_case(sweep_faults ${exe} FILTER "*EveryFailingCall*")
