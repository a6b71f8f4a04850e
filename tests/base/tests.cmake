# Local-time tests need a known time zone; Wine takes it from TZ.
velloran_test_case(base ${exe} FILTER "-LocalTime*")
velloran_test_case(base_tz_shanghai ${exe} ENV TZ=Asia/Shanghai FILTER "LocalTimeShanghai.*:Clock.*")
velloran_test_case(base_tz_new_york ${exe} ENV TZ=America/New_York FILTER "LocalTimeNewYork.*:Clock.*")
