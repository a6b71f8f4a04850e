# Local times in these tests are those of UTC+8.
velloran_test_case(storage ${exe} ENV TZ=Asia/Shanghai)
