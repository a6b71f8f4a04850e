# Local times in the labels are those of Asia/Shanghai.
velloran_test_case(history_dlg ${exe} ENV TZ=Asia/Shanghai)
