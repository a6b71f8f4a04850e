/*
 * Checks how errors turn into one line of text and how a Result holds either a value or an error.
 */
#include "base/error.h"

#include <gtest/gtest.h>

TEST(Error, OneLineTextJoinsMessageAndCausesWithColons) {
    EXPECT_EQ(base::make_error("Failed").text(), "Failed");
    EXPECT_EQ(base::make_error("Failed to write file: \"a\"", "Access is denied").text(),
              "Failed to write file: \"a\": Access is denied");
    const base::Error inner = base::make_error("inner", "cause");
    // Wrapping puts the new message in front and keeps the whole chain behind it.
    EXPECT_EQ(base::wrap_error("outer", inner).text(), "outer: inner: cause");
}

TEST(Error, OsErrorTextNamesTheCode) {
    const std::string text = base::os_error_text(5);  // ERROR_ACCESS_DENIED
    EXPECT_NE(text.find("(os error 5)"), std::string::npos) << text;
    // The wording comes from the system, so the test asks only that there is some text besides the
    // code.
    EXPECT_GT(text.size(), std::string("(os error 5)").size());
}

TEST(Result, CarriesEitherValueOrError) {
    base::Result<int> good = 7;
    base::Result<int> bad = base::make_error("no");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "no");
    // A Status made without an error counts as success.
    base::Status done;
    base::Status failed = base::make_error("x");
    EXPECT_TRUE(done.ok());
    EXPECT_FALSE(failed.ok());
}
