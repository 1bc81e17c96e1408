// The colour changes of the tool bar's hot and disabled images, and which systems get alpha
// icons. Expected levels were worked out by hand from the level formula.
#include "ui/xmldialog/XmlDialogImages.h"
#include "core/system/WindowsVersion.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(XmlDialogImages, LevelTablesDarkenHotAndPaleDisabled)
{
    struct Row {
        int level, hot, pale;
    } rows[] = {
        {0, 0, 0}, {1, 0, 16}, {128, 108, 181}, {200, 188, 226}, {254, 254, 254}, {255, 255, 255},
    };
    uint8_t hot[256], pale[256];
    MakeLevelTable(0.8, hot);
    MakeLevelTable(2.0, pale);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(row.hot, hot[row.level]);
        EXPECT_EQ(row.pale, pale[row.level]);
    }
}

TEST(XmlDialogImages, PixelsKeepAlphaAndChangeEachChannel)
{
    struct Row {
        uint32_t pixel, hot, disabled;
    } rows[] = {
        // pure red turns grey 76 (76.245), paled to 139; the hot copy keeps the extremes
        {0xFFFF0000u, 0xFFFF0000u, 0xFF8B8B8Bu},
        // the grey level is rounded: 149.685 gives 150, paled to 196 (149 would give 195)
        {0x8000FF00u, 0x8000FF00u, 0x80C4C4C4u},
        {0x000000FFu, 0x000000FFu, 0x00565656u},
        // white stays white in both builds: the weights add up to one, and a sum that comes out
        // a hair below 255 (x87 arithmetic) still rounds to 255
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        // 123.81 rounds to 124, paled to 178
        {0x400AC81Eu, 0x4004BC12u, 0x40B2B2B2u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixel);
        uint32_t hot = row.pixel, disabled = row.pixel;
        MakeHotPixels(&hot, 1);
        MakeDisabledPixels(&disabled, 1);
        EXPECT_EQ(row.hot, hot);
        EXPECT_EQ(row.disabled, disabled);
    }
}

TEST(XmlDialogImages, AlphaIconsFromXPOnTheNTLine)
{
    struct Row {
        int version;
        bool alpha;
    } rows[] = {
        {WINVER_CODE_98_SE, false}, {WINVER_CODE_ME, false}, {WINVER_CODE_2000, false},
        {WINVER_CODE_XP_HOME, true}, {WINVER_CODE_2003, true}, {WINVER_CODE_VISTA, true}, {WINVER_CODE_10, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(row.alpha, DrawsAlphaIcons(row.version));
    }
}
