// The main dialog over the globe, in the program whose folder has the stand-in 3D library beside
// it: what the globe does is read from the library's call log, and the library draws nothing
// (QORM3D_WITHOUT_OPENGL), so that this runs on displays without OpenGL as well.
#include "features/securesurfing/service/DlgSecureSurfingTesting.h"
#include "features/securesurfing/globe/GlobeTesting.h"
#include <cstdlib>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfing::Testing;

namespace {

using SecureSurfingMainDlgGlobe = CMainDlgTest;

// The object id ("#n") a call-log line starts with.
std::string LeadingId(const std::string& line)
{
    return line.substr(0, line.find(' '));
}

// The object id the line ends with (a made or loaded object).
std::string TrailingId(const std::string& line)
{
    return line.substr(line.rfind('#'));
}

// The red parts of the colours given to the object, in call order.
std::vector<double> RedParts(const std::vector<std::string>& lines, const std::string& object, size_t from)
{
    std::vector<double> reds;
    const std::string call = object + " Widget.14 ";
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(call, 0) == 0)
            reds.push_back(std::atof(lines[i].c_str() + call.size()));
    return reds;
}

// The views of the library, without OpenGL, for the scope's life.
class CWithoutOpenGL {
public:
    CWithoutOpenGL() { SetEnvironmentVariableW(L"QORM3D_WITHOUT_OPENGL", L"1"); }
    ~CWithoutOpenGL() { SetEnvironmentVariableW(L"QORM3D_WITHOUT_OPENGL", nullptr); }
    CWithoutOpenGL(const CWithoutOpenGL&) = delete;
    CWithoutOpenGL& operator=(const CWithoutOpenGL&) = delete;
};

// Switching the proxy off keeps the globe in the dialog and fades it: its servers' model goes
// inactive and the earth's colour goes from full to dim over the following frames (the 2D map
// would be hidden instead).
TEST_F(SecureSurfingMainDlgGlobe, SwitchingOffFadesTheGlobe)
{
    AddManyServers();
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    CurrentProxy(L"paris");
    CShowGlobeItem showGlobe(m_product.get()->GetConfig());
    showGlobe.WriteUser(1);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"Active", 1), 0);
    GlobeTesting::CCallLog log(L"maindlg-fade");
    CWithoutOpenGL withoutOpenGL;
    std::string earth, servers;
    size_t switchedAt = 0;
    bool globe = false, lit = false, faded = false;
    std::vector<double> fading;
    Run(0, {[&](HWND) {
                globe = m_dialog->UsesGlobe();
                const std::vector<std::string> lines = log.Lines();
                const int earthModel = GlobeTesting::FindLine(lines, "earth.dat\" = 0 #");
                const int serverModel = GlobeTesting::FindLine(lines, "server.dat\" = 0 #");
                ASSERT_GE(earthModel, 0);
                ASSERT_GE(serverModel, 0);
                servers = TrailingId(lines[size_t(serverModel)]);
                const int earthWidget =
                    GlobeTesting::FindLine(lines, "Widget.21 " + TrailingId(lines[size_t(earthModel)]) + " ");
                ASSERT_GE(earthWidget, 0);
                earth = LeadingId(lines[size_t(earthWidget)]);
            },
            [&](HWND) {
                // on: the globe is lit once its fade-in is over
                const std::vector<std::string> lines = log.Lines();
                const std::vector<double> reds = RedParts(lines, earth, 0);
                if (Active() != 1 || reds.empty() || reds.back() < 0.9995) {
                    CModalDriver::Again();
                    return;
                }
                lit = true;
                switchedAt = lines.size();
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND dialog) {
                const std::vector<std::string> lines = log.Lines();
                fading = RedParts(lines, earth, switchedAt);
                if (Active() != 0 || fading.empty() || fading.back() > 0.8005) {
                    CModalDriver::Again();
                    return;
                }
                faded = true;
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF));
                EXPECT_GE(GlobeTesting::FindLine(lines, servers + " Model.6 0 = 0", int(switchedAt)), 0);
                m_ui->m_yes = 1;
                Close(dialog);
            }});
    EXPECT_TRUE(globe);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(faded);
    // frame by frame from full to dim, never back
    for (size_t i = 1; i < fading.size(); ++i)
        EXPECT_LE(fading[i], fading[i - 1]) << i;
}

} // namespace
