/*
 * Checks which characters count as part of a word and which as space, one code point at a time,
 * well beyond ASCII.
 */
#include "editor/char_class.h"

#include <gtest/gtest.h>

namespace {

TEST(CharClass, WordCharactersAreLettersDigitsAndUnderscore) {
    struct Case {
        char32_t c;
        bool word;
    } cases[] = {
        {U'a', true},           {U'Z', true},   {U'0', true},   {U'_', true},      {U'-', false},
        {U' ', false},          {U'é', true},   {U'ß', true},   {U'中', true},     {U'〇', true},  // Nl
        {U'٣', true},           {U'½', true},   {U'Ⅻ', true},   {U'\u0345', true},  // Other_Alphabetic
        {U'\u0301', false},     {U'。', false}, {U'，', false}, {U'😀', false},     {U'\U00020000', true},
        {U'\U0010FFFF', false}, {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::is_word_char(c.c), c.word) << std::hex << static_cast<unsigned>(c.c);
    // The wide ideographic space separates words like a plain one, while the zero-width space does
    // not count as space despite its name.
    EXPECT_TRUE(editor::is_space_char(U'\u3000'));
    EXPECT_FALSE(editor::is_space_char(U'\u200B'));
}

}  // namespace
