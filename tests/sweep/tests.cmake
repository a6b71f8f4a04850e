# The crash points in one entry and the injected faults in three, so that a
# parallel run takes them at once. Wine's Recycle Bin is the trash of the
# test home.
set(sweep_env "VELLORAN_TEST_TRASH=${VELLORAN_WINEHOME}/xdg-data/Trash/files")
set(faults "*EveryFailingCall*")
velloran_test_case(sweep_crash ${exe} FILTER "*EveryCrashPoint*" ENV "${sweep_env}")
velloran_test_case(sweep_faults_saves ${exe} ENV "${sweep_env}"
                   FILTER "${faults}/save_*:${faults}/empty_*:${faults}/append_*:${faults}/compact_*:${faults}/write_*:${faults}/store_*:${faults}/restore_*")
velloran_test_case(sweep_faults_tidy_deletes ${exe} ENV "${sweep_env}"
                   FILTER "${faults}/tidy_*:${faults}/delete_*")
velloran_test_case(sweep_faults_topics ${exe} ENV "${sweep_env}"
                   FILTER "${faults}/create_*:${faults}/rename_*:${faults}/move_*:${faults}/close_*:${faults}/reopen_*:${faults}/export_*")
