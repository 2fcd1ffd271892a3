// What Copy puts on the clipboard and what Paste reads back from either of its forms.
#include "programs/program_clip.h"

#include "program_builders.h"
#include "programs/program_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ClipboardCopy, PasteReadsTheImageOrElseTheTextOfACopy)
{
    const CProgramSet set =
        test::MakeSet({{0, {1}, {}},
                       {0, {2}, test::Join({test::Move(3, MK_ATTACK), test::If(9, MK_UP)})},
                       {1, {}, test::Move(0, MK_BACK)}});
    const std::optional<std::vector<uint8_t>> image = CopySubtree(set, 1);
    ASSERT_TRUE(image);
    const ClipboardCopy copy = EncodeClipboardCopy(*image);
    EXPECT_EQ(copy.image, *image);
    ASSERT_FALSE(copy.text.empty());

    const std::vector<uint8_t> none;
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        std::string text;
        std::vector<uint8_t> pasted;
    } cases[] = {
        {"both forms: the image wins", *image, "not program text", *image},
        {"text alone, as a copy wrote it", none, copy.text, *image},
        {"text that is no program", none, "hello", none},
        {"nothing", none, "", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeClipboardCopy(c.image, c.text), c.pasted) << c.name;

    // An image that is no program file has no text form, and is passed on for Paste to refuse.
    const std::vector<uint8_t> junk{1, 2, 3};
    EXPECT_TRUE(EncodeClipboardCopy(junk).text.empty());
    EXPECT_EQ(DecodeClipboardCopy(junk, copy.text), junk);
}
