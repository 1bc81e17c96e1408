// The "Cols" text and the view modes of the folder list.
#include "features/filemanager/views/ViewSettings.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

std::vector<int> Values(const TArray<int, int>& widths)
{
    std::vector<int> values;
    for (int i = 0; i < widths.GetCount(); ++i)
        values.push_back(widths[i]);
    return values;
}

} // namespace

// A 0, a negative or an unreadable number leaves that column alone (0); nothing at all gives
// the defaults.
TEST(FolderViewSettings, ColumnWidthsText)
{
    struct Row {
        const wchar_t* text;
        std::vector<int> widths;
    };
    const Row rows[] = {
        {L"", {200, 81, 104, 120}},
        {L"   ", {200, 81, 104, 120}},
        {L"150 60 90 100", {150, 60, 90, 100}},
        {L"150  60", {150, 60}},
        {L"0 -5 x7 120", {0, 0, 0, 120}},
        {L"99999999999 10", {0, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "text " << static_cast<const void*>(row.text));
        EXPECT_EQ(row.widths, Values(ParseColumnWidths(row.text)));
    }
    TArray<int, int> widths;
    widths.Add(200);
    widths.Add(81);
    EXPECT_STREQ(L"200 81", FormatColumnWidths(widths));
    EXPECT_STREQ(L"", FormatColumnWidths(TArray<int, int>()));
}

TEST(FolderViewSettings, ViewModesGiveListStyles)
{
    EXPECT_EQ(DWORD(LVS_ICON), ListStyleForViewMode(1));
    EXPECT_EQ(DWORD(LVS_SMALLICON), ListStyleForViewMode(2));
    EXPECT_EQ(DWORD(LVS_LIST), ListStyleForViewMode(3));
    for (uint32_t mode : {0u, 4u, 5u, 0xFFFFFFFFu})
        EXPECT_EQ(DWORD(LVS_REPORT), ListStyleForViewMode(mode)) << mode;
    EXPECT_TRUE(IsDetailsMode(0));
    EXPECT_FALSE(IsDetailsMode(3));
}
