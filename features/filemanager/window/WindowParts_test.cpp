// The window's pieces that need no window: the splitter's arithmetic, tool-bar texts and the
// file types that are never started without a question.
#include "features/filemanager/window/FileManCtrl.h"
#include "features/filemanager/window/FileManSplitter.h"
#include "features/filemanager/window/FileManToolBar.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;

// The bar starts at 200, unless the window is too narrow to leave 100 pixels right of it.
TEST(FileManSplitterPosition, StartAndLimits)
{
    struct Row {
        int width;
        int start;
    };
    const Row starts[] = {{800, 200}, {304, 200}, {303, 199}, {250, 146}};
    for (const Row& row : starts)
        EXPECT_EQ(row.start, InitialSplitterPos(row.width, 4)) << row.width;
    // requested, width, bar, minimum, edge -> position
    EXPECT_EQ(100, ClampSplitterPos(50, 800, 4, 100, 0));
    EXPECT_EQ(100, ClampSplitterPos(103, 800, 4, 100, 4));
    EXPECT_EQ(300, ClampSplitterPos(300, 800, 4, 100, 0));
    EXPECT_EQ(696, ClampSplitterPos(750, 800, 4, 100, 0));
    EXPECT_EQ(692, ClampSplitterPos(750, 800, 4, 100, 4));
}

// A menu text keeps its mnemonic and dots; the tool bar shows neither.
TEST(FileManToolBarText, DropsMnemonicsDotsAndLineFeeds)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {L"&Open container...", L"Open container"},
        {L"Add f&older...", L"Add folder"},
        {L"Close", L"Close"},
        {L"Two\nlines", L"Two lines"},
        {L"", L""},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.shown, MakeToolBarText(row.text));
}

// A container from someone else may carry programs and scripts: those are asked about first.
TEST(FileManDangerousFiles, ProgramsScriptsAndShortcutsAreDangerous)
{
    struct Row {
        const wchar_t* path;
        bool dangerous;
    };
    const Row rows[] = {
        {L"C:/x/setup.exe", true}, {L"C:/x/run.BAT", true},  {L"C:/x/start.cmd", true},
        {L"C:/x/link.lnk", true},  {L"C:/x/script.vbs", true}, {L"C:/x/page.hta", true},
        {L"C:/x/old.com", true},   {L"C:/x/note.txt", false}, {L"C:/x/photo.jpg", false},
        {L"C:/x/noextension", false}, {L"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.dangerous, IsDangerousFile(row.path)) << static_cast<const void*>(row.path);
}
