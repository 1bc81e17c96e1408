// The stub's reader of the payload section: found through the image's own headers in both
// header forms, the records' texts and picture, and headers whose sizes or offsets reach past
// the section, which the reader refuses rather than reading beyond the image.
#include "sfx/payload/PayloadReader.h"
#include "sfx/payload/SelfExtractorPayload.h"
#include "sfx/testing/SfxTestImage.h"
#include "sfx/testing/SfxTesting.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

// An image whose last section holds the content, sized as the builder sizes it.
std::vector<uint8_t> ImageWith(const std::string& content, bool plus, const char* lastName = "_kvnq_")
{
    std::vector<uint8_t> image = MakeTestImage(
        {{".text", 0x800, 0x1000}, {lastName, uint32_t(content.size()), (uint32_t(content.size()) + 4095) / 4096 * 4096}},
        plus);
    memcpy(&image[0x2000], content.data(), content.size());
    return image;
}

std::string PlainContent(const std::string& payload)
{
    uint8_t header[kPlainHeaderSize];
    MakePlainHeader(header, uint32_t(payload.size()));
    // the builder counts 48 header bytes also for the short header
    return std::string(reinterpret_cast<char*>(header), sizeof(header)) + payload + std::string(36, '\0');
}

std::string RecordsContent(const std::string& payload, const std::string& text, const std::string& link,
                           const std::string& picture, const std::string& disclaimer)
{
    uint8_t header[kRecordsHeaderSize];
    MakeRecordsHeader(header, uint32_t(payload.size()), uint32_t(text.size() + 1), uint32_t(link.size() + 1),
                      uint32_t(picture.size()), uint32_t(disclaimer.size() + 1));
    return std::string(reinterpret_cast<char*>(header), sizeof(header)) + payload + text + '\0' + link + '\0' +
           picture + disclaimer + '\0';
}

} // namespace

TEST(SfxPayloadReader, RecordsHeaderLayout)
{
    // payload 100, text 6, link 3, picture 20, disclaimer 1: the offsets follow the block order
    uint8_t header[kRecordsHeaderSize];
    MakeRecordsHeader(header, 100, 6, 3, 20, 1);
    const uint32_t expected[12] = {48, 23, 100, 1, 20, 6, 3, 1, 48 + 100 + 6 + 3, 148, 154, 48 + 100 + 6 + 3 + 20};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ReadLE32(header + 4 * i), expected[i]) << "word " << i;
}

TEST(SfxPayloadReader, FindsTheLastSectionInBothHeaderForms)
{
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        const std::string content = PlainContent("ZUB-bytes");
        std::vector<uint8_t> image = ImageWith(content, plus);
        SfxPayloadView view;
        ASSERT_TRUE(FindPayloadSection(image.data(), view));
        EXPECT_EQ(view.header, image.data() + 0x2000);
        EXPECT_EQ(view.size, content.size());
        SfxLayoutContext context;
        ASSERT_EQ(LoadLayoutContext(view, context), RESULT_SUCCESS);
        EXPECT_EQ(context.hasRecords, 0);
        EXPECT_EQ(context.picture, nullptr);

        const std::string picture = "BM" + std::string(30, 'p');
        const std::string records = RecordsContent("ZUB", "Hello", "www.example.test", picture, "");
        image = ImageWith(records, plus);
        ASSERT_TRUE(FindPayloadSection(image.data(), view));
        ASSERT_EQ(LoadLayoutContext(view, context), RESULT_SUCCESS);
        EXPECT_EQ(context.hasRecords, 1);
        EXPECT_STREQ(context.text, "Hello");
        EXPECT_STREQ(context.link, "www.example.test");
        EXPECT_STREQ(context.disclaimer, "");
        ASSERT_EQ(context.pictureSize, picture.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(context.picture), picture.size()), picture);
    }
}

// Each row spoils one thing; the reader then finds nothing, or refuses the layout.
TEST(SfxPayloadReader, RefusesWhatDoesNotFit)
{
    const std::string records = RecordsContent("ZUB", "T", "L", "BMpicture", "D");
    struct Row {
        const char* name;
        std::string content;
        const char* lastName;
        bool found;
    } rows[] = {
        {"another last section", PlainContent("x"), ".rsrc", false},
        {"kind mark not 23", std::string("\x0C\0\0\0\x16\0\0\0\0\0\0\0", 12) + std::string(36, '\0'), "_kvnq_", false},
        {"header size 13", std::string("\x0D\0\0\0\x17\0\0\0\0\0\0\0", 12) + std::string(36, '\0'), "_kvnq_", false},
        {"section shorter than a header", std::string("\x0C\0\0\0\x17\0\0", 7), "_kvnq_", false},
        {"payload size past the section", std::string("\x0C\0\0\0\x17\0\0\0\xFF\xFF\0\0", 12) + std::string(36, '\0'),
         "_kvnq_", true},
        {"text offset past the section", records.substr(0, 36) + "\xFF\xFF\0\0" + records.substr(40), "_kvnq_", true},
        {"picture size past the section", records.substr(0, 16) + "\xFF\xFF\0\0" + records.substr(20), "_kvnq_", true},
        {"disclaimer without its zero", records.substr(0, records.size() - 1), "_kvnq_", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> image = ImageWith(row.content, false, row.lastName);
        SfxPayloadView view;
        EXPECT_EQ(FindPayloadSection(image.data(), view), row.found);
        SfxLayoutContext context;
        EXPECT_EQ(LoadLayoutContext(view, context), RESULT_ERROR);
        EXPECT_EQ(context.hasRecords, 0);
        CSfxPayloadDecryption decryption;
        if (row.found && std::string(row.name).find("payload") != std::string::npos) {
            EXPECT_EQ(decryption.Decrypt(view, nullptr, 0, nullptr), RESULT_ERROR);
        }
    }
}

// A test program carries no payload: its own image has no such section.
TEST(SfxPayloadReader, OwnImageWithoutPayload)
{
    EXPECT_EQ(FindPayloadHeader().header, nullptr);
    SfxLayoutContext context;
    EXPECT_EQ(LoadLayoutContext(context), RESULT_ERROR);
    CSfxPayloadDecryption decryption;
    EXPECT_EQ(decryption.Decrypt(FindPayloadHeader(), nullptr, 0, nullptr), RESULT_ERROR);
    EXPECT_TRUE(decryption.TemporaryFile().IsEmpty());
}
