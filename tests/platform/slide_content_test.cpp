// The form a slide's words cross the automation layer in: every text comes
// back as it went, whatever it holds, and a string of another form is refused.
#include "platform/automation/slide_content.h"

#include <gtest/gtest.h>

namespace {

using Kind = SlideTextPart::Kind;

TEST(SlideContent, EveryTextComesBackAsItWent)
{
    const SlideContent cases[] = {
        {},
        {"page1", {}, ""},
        {"Slide 2", {{Kind::title, "Fruit & counts"}, {Kind::table, "Fruit\tCount\nApples\t3"}}, "Say 3 < 5"},
        // Lengths, colons and kind letters inside the texts mean nothing.
        {"N5:x", {{Kind::text, "12:O3:abc\nT0:"}, {Kind::picture, ""}, {Kind::text, "질문을 받습니다."}}, "O9:"},
        {"", {{Kind::title, std::string("a\0b", 3)}}, "line\nline"},
    };
    for (const SlideContent& content : cases) {
        const std::string encoded = encodeSlideContent(content);
        const std::optional<SlideContent> decoded = decodeSlideContent(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, content) << encoded;
    }
    EXPECT_EQ(encodeSlideContent({"ab", {{Kind::title, "Hi"}}, "n"}), "N2:abT2:HiO1:n");
}

TEST(SlideContent, AStringOfAnotherFormIsRefused)
{
    for (const char* encoded :
         {"N", "N2", "N2:a", "N:ab", "Nx:ab", "N-1:a", "Q1:a", "N1:aT", "N99999999999999999999:a", "T1:a:"})
        EXPECT_FALSE(decodeSlideContent(encoded)) << encoded;
    EXPECT_TRUE(decodeSlideContent(""));
}

}  // namespace
