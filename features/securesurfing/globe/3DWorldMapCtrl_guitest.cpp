// The globe with the stand-in component library beside the test program: the scene it builds,
// its frames, its markers and how the library is loaded and freed.
#include "features/securesurfing/globe/3DWorldMapCtrl.h"
#include "features/securesurfing/globe/ComponentLibraries.h"
#include "features/securesurfing/globe/GlobeTesting.h"
#include "ui/testing/TestWindows.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <shlobj.h>

using namespace Velmorak;
using namespace Velmorak::GlobeTesting;
using namespace Velmorak::SecureSurfing;

namespace {

struct CGlobeHost {
    CGlobeHost()
    {
        RECT r = {0, 0, 525, 206};
        host.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
        globe.reset(new C3DWorldMapCtrl());
        window = globe->Create(host, r);
    }
    ~CGlobeHost()
    {
        globe.reset();
        DestroyWindow(host);
    }
    Zuli::CWnd host;
    std::unique_ptr<C3DWorldMapCtrl> globe;
    HWND window = nullptr;
};

std::string Id(const std::string& line, size_t at)
{
    size_t end = line.find_first_of(" ]", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The ids ("#n") of the earth and of the server group, read from the log of the scene's making.
void FindEarthAndGroup(const std::vector<std::string>& lines, std::string& earth, std::string& group)
{
    const int model = FindLine(lines, "earth.dat\" = 0 ");
    ASSERT_GE(model, 0);
    const std::string modelId = Id(lines[size_t(model)], lines[size_t(model)].rfind('#'));
    const int widget = FindLine(lines, "Widget.21 " + modelId + " ");
    ASSERT_GE(widget, 0);
    earth = Id(lines[size_t(widget)], 0);
    const int firstChild = FindLine(lines, earth + " EntityContainer.17 ");
    ASSERT_GE(firstChild, 0);
    group = Id(lines[size_t(firstChild)], lines[size_t(firstChild)].find("17 ") + 3);
}

// The earth's children after its last change, in drawing order ("#a #b").
std::string LastChildren(const std::vector<std::string>& lines, const std::string& earth)
{
    std::string list;
    for (const std::string& line : lines)
        if (line.rfind(earth + " EntityContainer.", 0) == 0)
            list = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
    return list;
}

} // namespace

TEST(GlobeWindow, BuildsTheSceneAndDrawsEveryTwentyMilliseconds)
{
    SkipWithoutOpenGL();
    CCallLog log(L"scene");
    CGlobeHost host;
    ASSERT_TRUE(host.window);
    EXPECT_EQ(DWORD(GetWindowLongW(host.window, GWL_STYLE)),
              DWORD(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(SendMessageW(host.window, WM_ERASEBKGND, 0, 0), 1);

    std::vector<std::string> lines = log.Lines();
    char bind[64];
    std::snprintf(bind, sizeof(bind), "View.8 0x%lx 0 = 0", static_cast<unsigned long>(ULONG_PTR(host.window)));
    const int attached = FindLine(lines, bind);
    ASSERT_GE(attached, 0);
    const int root = FindLine(lines, "Scene.14 0.788 0.859 0.945 1.000 = 0", attached);
    EXPECT_GT(root, attached);
    const int projection = FindLine(lines, "Camera.19 1 = 0", attached);
    const int position = FindLine(lines, "Camera.8 0.800 0.000 0.000 = 0", projection);
    const int target = FindLine(lines, "Camera.17 0.000 0.000 0.000 = 0", position);
    EXPECT_GT(projection, root);
    EXPECT_GT(position, projection);
    EXPECT_GT(target, position);
    // the first frame is drawn at once
    EXPECT_GT(FindLine(lines, "View.5 ", target), target);
    // the crosshair's animation
    EXPECT_GE(FindLine(lines, "Animation.7 0.000 0.000 0.000 1.000, 0.000 1.000 0.000 -0.000 = 0"), 0);

    // then one frame per tick of timer 606
    const size_t before = lines.size();
    const DWORD start = GetTickCount();
    TestWindows::PumpUntil([&] { return GetTickCount() - start >= 1000; });
    const DWORD elapsed = GetTickCount() - start;
    lines = log.Lines();
    std::vector<unsigned long> ticks;
    for (size_t i = before; i < lines.size(); ++i) {
        unsigned long tick = 0;
        const size_t at = lines[i].find("View.5 ");
        if (at != std::string::npos && std::sscanf(lines[i].c_str() + at + 7, "%lu", &tick) == 1)
            ticks.push_back(tick);
    }
    EXPECT_LE(ticks.size(), size_t(elapsed / 15 + 2));
    EXPECT_GE(ticks.size(), size_t(elapsed / 200));
    EXPECT_TRUE(KillTimer(host.window, C3DWorldMapCtrl::FRAME_TIMER));
}

TEST(GlobeWindow, MarkersKeepTheFastestTimeAndTheCrosshairStaysLast)
{
    SkipWithoutOpenGL();
    CCallLog log(L"markers");
    CGlobeHost host;
    ASSERT_TRUE(host.window);
    // no messages are pumped here: every line below comes from the calls themselves
    std::string earth, group;
    FindEarthAndGroup(log.Lines(), earth, group);
    ASSERT_FALSE(earth.empty());
    EXPECT_EQ(LastChildren(log.Lines(), earth), group);

    host.globe->AddServer(-49, 2, 300, 1);
    std::vector<std::string> lines = log.Lines();
    std::string children = LastChildren(lines, earth);
    EXPECT_EQ(children.substr(children.rfind('#')), group);
    EXPECT_EQ(std::count(children.begin(), children.end(), '#'), 2);
    EXPECT_GE(FindLine(lines, "Widget.14 0.300 1.000 0.000 1.000 = 0"), 0);

    const struct {
        const char* name;
        int latitude, longitude, time, add;
        const char* colour; // the marker's new colour, or null when nothing may change
        int markers;        // the earth's children besides the group
    } steps[] = {
        {"a faster time is taken", -49, 2, 250, 1, "Widget.14 0.250 1.000 0.000 1.000 = 0", 1},
        {"a slower one is not", -49, 2, 300, 1, nullptr, 1},
        {"no time changes nothing", -49, 2, 0, 1, nullptr, 1},
        {"an unknown server is not added without add", -35, 139, 500, 0, nullptr, 1},
        {"a new server", -35, 139, 2000, 1, "Widget.14 1.000 0.000 0.000 1.000 = 0", 2},
        {"a new server without a time is white", 34, 151, 0, 1, "Widget.14 1.000 1.000 1.000 1.000 = 0", 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = log.Lines().size();
        host.globe->AddServer(step.latitude, step.longitude, step.time, step.add);
        lines = log.Lines();
        if (!step.colour) {
            EXPECT_EQ(lines.size(), before);
            continue;
        }
        EXPECT_GE(FindLine(lines, step.colour, int(before)), 0);
        children = LastChildren(lines, earth);
        EXPECT_EQ(children.substr(children.rfind('#')), group);
        EXPECT_EQ(std::count(children.begin(), children.end(), '#'), step.markers + 1);
    }

    host.globe->Clear();
    EXPECT_EQ(LastChildren(log.Lines(), earth), group);
}

TEST(GlobeWindow, TwoGlobesShareTheLibraryUntilTheLastGoes)
{
    SkipWithoutOpenGL();
    ASSERT_EQ(C3DWorldMapCtrl::LiveGlobes(), 0);
    auto first = std::make_unique<CGlobeHost>();
    ASSERT_TRUE(first->window);
    // the table holds the four classes, each entry keeping the library
    EXPECT_EQ(LoadedComponentLibraries(), 4);
    auto second = std::make_unique<CGlobeHost>();
    ASSERT_TRUE(second->window);
    EXPECT_EQ(LoadedComponentLibraries(), 4);
    first.reset();
    EXPECT_TRUE(GetModuleHandleW(L"3d.dll"));
    second->globe->AddServer(10, 10, 100, 1);
    second.reset();
    EXPECT_EQ(LoadedComponentLibraries(), 0);
    EXPECT_FALSE(GetModuleHandleW(L"3d.dll"));
}

TEST(GlobeWindow, LibrariesComeFromTheProgramFolderOnly)
{
    SkipWithoutOpenGL();
    ASSERT_EQ(LoadedComponentLibraries(), 0);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder = program;
    folder.erase(folder.find_last_of(L'\\'));
    const std::wstring library = folder + L"\\3d.dll";

    // A settings file in the all-users folder that names the real library: a class without a
    // path is still not made from it.
    wchar_t common[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, common), S_OK);
    const std::wstring ini = std::wstring(common) + L"\\QormCOM.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Software/Qorm/Classes/Qorm.Tirvok.View", L"location", library.c_str(),
                                           ini.c_str()));
    // and a copy of the library outside the program folder
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring elsewhere = std::wstring(temp) + L"qorm3d-elsewhere";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    const std::wstring copy = elsewhere + L"\\3d.dll";
    ASSERT_TRUE(CopyFileW(library.c_str(), copy.c_str(), FALSE));

    const struct {
        const char* name;
        std::wstring id;
        int result;
    } rows[] = {
        {"no path", L"|Qorm.Tirvok.View", Qorm::QORM_E_NOOBJECT},
        {"no bar", L"Qorm.Tirvok.View", Qorm::QORM_E_NOOBJECT},
        {"another folder", copy + L"|Qorm.Tirvok.View", Qorm::QORM_E_NOOBJECT},
        {"up and back down", folder + L"\\..\\" + folder.substr(folder.find_last_of(L'\\') + 1) +
                                  L"-x\\3d.dll|Qorm.Tirvok.View", Qorm::QORM_E_NOOBJECT},
        {"no such library", folder + L"\\missing3d.dll|Qorm.Tirvok.View", Qorm::QORM_E_NOOBJECT},
        {"no such class", library + L"|Qorm.Tirvok.Teapot", Qorm::QORM_E_NOOBJECT},
        {"the program's own", library + L"|Qorm.Tirvok.View", Qorm::QORM_OK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Qorm::Interface::Unknown* object = nullptr;
        EXPECT_EQ(CreateComponent(row.id.c_str(), &object), row.result);
        EXPECT_EQ(object != nullptr, row.result == Qorm::QORM_OK);
        if (object) {
            auto* view = CastComponent<Qorm::Tirvok::Interface::View>(object);
            EXPECT_TRUE(view);
            // a failed cast is no view
            EXPECT_FALSE(CastComponent<Qorm::Tirvok::Interface::Animation>(object));
            if (view)
                view->Release();
            EXPECT_EQ(object->Release(), 0);
        }
    }
    FreeComponentLibraries();
    EXPECT_FALSE(GetModuleHandleW(L"3d.dll"));
    DeleteFileW(ini.c_str());
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(elsewhere.c_str());
}

// Run by the next test in a copy of this program that has no usable library beside it.
TEST(GlobeWithoutLibrary, DISABLED_IsNotCreatedHere)
{
    CGlobeHost host;
    EXPECT_FALSE(host.window);
    EXPECT_EQ(LoadedComponentLibraries(), 0);
    EXPECT_FALSE(GetModuleHandleW(L"3d.dll"));
}

TEST(GlobeWithoutLibrary, IsNotCreatedWithoutTheLibraryOrOneOfItsExports)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder = program;
    folder.erase(folder.find_last_of(L'\\'));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const struct {
        const wchar_t* name;
        const wchar_t* library; // copied in as 3d.dll; null: none
    } rows[] = {
        {L"no-library", nullptr},
        {L"no-reference-count", L"3d-noreferencecount.dll"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        const std::wstring place = std::wstring(temp) + L"globe-" + row.name;
        CreateDirectoryW(place.c_str(), nullptr);
        const std::wstring copy = place + L"\\globe.exe";
        ASSERT_TRUE(CopyFileW(program, copy.c_str(), FALSE));
        const std::wstring library = place + L"\\3d.dll";
        if (row.library)
            ASSERT_TRUE(CopyFileW((folder + L"\\" + row.library).c_str(), library.c_str(), FALSE));
        std::wstring command = L"\"" + copy +
                               L"\" --gtest_also_run_disabled_tests --gtest_filter=GlobeWithoutLibrary.DISABLED_IsNotCreatedHere";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessW(copy.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, place.c_str(),
                                   &startup, &process));
        EXPECT_EQ(WaitForSingleObject(process.hProcess, TestPatience(60000)), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        DeleteFileW(library.c_str());
        DeleteFileW(copy.c_str());
        RemoveDirectoryW(place.c_str());
    }
}
