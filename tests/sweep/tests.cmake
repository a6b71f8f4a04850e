# Two entries, so that a parallel run takes the crash points and the
# injected faults at once. Wine's Recycle Bin is the trash of the test home.
foreach(part IN ITEMS crash faults)
  if(part STREQUAL "crash")
    set(filter "*EveryCrashPoint*")
  else()
    set(filter "*EveryFailingCall*")
  endif()
  velloran_test_case(sweep_${part} ${exe} FILTER "${filter}"
                     ENV "VELLORAN_TEST_TRASH=${VELLORAN_WINEHOME}/xdg-data/Trash/files")
endforeach()
