// Velmorak::SecureSurfing::C3DWorldMapCtrl: the turning 3D globe with the servers as markers,
// drawn by the outside component library "3d.dll" beside the program.
#pragma once
#include "features/securesurfing/globe/GlobeMath.h"
#include "features/securesurfing/globe/QormPtr.h"
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"
#include <string>
#include <vector>

namespace Velmorak::SecureSurfing {

// Inactive it is grey and spins slowly; active it turns to the server in use and shows the
// crosshair over it. Everything moving is computed from tick counts at paint time, on a 20 ms
// timer. Creation fails when the library or its view cannot be had: the owner then shows the
// 2D map instead.
class C3DWorldMapCtrl : public Zuli::CWnd {
public:
    static constexpr UINT_PTR FRAME_TIMER = 606;
    static constexpr UINT FRAME_INTERVAL = 20;

    C3DWorldMapCtrl();
    ~C3DWorldMapCtrl() override;
    ZULI_DECLARE_WND_CLASS(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    // A visible child window; null when the scene cannot be made.
    HWND Create(HWND parent, const RECT& rect);
    void SetActive(int active);
    // Turns to the location (whole degrees, north negative); 0 when the window does not exist.
    [[nodiscard]] int SelectLocation(int latitude, int longitude, int immediate);
    // Adds a marker, or lowers a known one's response time; with add 0 only known markers change.
    void AddServer(int latitude, int longitude, int responseTime, int add);
    void Clear();

    // How many globes live in the process; the last one frees the libraries.
    [[nodiscard]] static int LiveGlobes();

    ZULI_BEGIN_MSG_MAP(Zuli::CWnd)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    ZULI_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_END_MSG_MAP()

private:
    struct CMarker {
        int latitude;
        int longitude;
        int responseTime; // 0: not measured
        TQormPtr<Qorm::Tirvok::Interface::Widget> widget;
    };

    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // A new object of the class from the library beside the program, as interface I.
    template <class I>
    I* CreateObject(const wchar_t* className);
    // A widget with a model file of the program folder (none when it cannot be loaded).
    Qorm::Tirvok::Interface::Widget* CreateWidget(Qorm::Tirvok::Interface::ModelFactory* factory,
                                                  const wchar_t* modelFile);
    void BuildScene();
    void ReleaseScene();
    void DrawFrame(DWORD now);

    TQormPtr<Qorm::Tirvok::Interface::View> m_view;
    TQormPtr<Qorm::Tirvok::Interface::Widget> m_earth;
    TQormPtr<Qorm::Tirvok::Interface::Widget> m_serverGroup;
    TQormPtr<Qorm::Tirvok::Interface::Widget> m_crosshair;
    TQormPtr<Qorm::Tirvok::Interface::Model> m_serverModel;
    TQormPtr<Qorm::Tirvok::Interface::Widget> m_background;
    std::wstring m_folder;        // the program folder, without the last backslash
    std::wstring m_libraryPrefix; // the folder, "\3d.dll" and "|"
    Quaternion m_earthFrom, m_earthTo;
    Quaternion m_groupFrom, m_groupTo;
    DWORD m_turnStart;
    DWORD m_fadeStart;
    int m_latitude = 0;
    int m_longitude = 0;
    int m_groupHandle = -1;
    BYTE m_active = 0;
    std::vector<int> m_childHandles;
    std::vector<CMarker> m_markers;
};

} // namespace Velmorak::SecureSurfing
