// The globe: its scene in the component library, its markers and the frame drawn every 20 ms.
#include "features/securesurfing/globe/3DWorldMapCtrl.h"
#include "features/securesurfing/globe/ComponentLibraries.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>

using namespace Qorm::Tirvok::Interface;

namespace Velmorak::SecureSurfing {

namespace {

int s_liveGlobes = 0;

const Quaternion IDENTITY = {0, 0, 0, 1};
const Colour WHITE = {1, 1, 1, 1};
const Colour ROOT_COLOUR = {0.788f, 0.859f, 0.945f, 1};
const Colour EARTH_DIM = {0.8f, 0.8f, 0.8f, 1};
const Colour BACKGROUND_DIM = {0, 0.25f, 0.5f, 1};
// the slow spin of the inactive earth, radians a second
const float SPIN = 0.125f;

Qorm::Vector4 Point(float x, float y, float z)
{
    return {x, y, z, 1};
}

float Clamped(float value)
{
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

// The orientation, or 0, 0, 0, 0 when it cannot be read.
Quaternion CurrentOrientation(Widget* widget)
{
    Quaternion turn = {0, 0, 0, 0};
    if (!widget || widget->GetOrientation(&turn) < 0)
        return {0, 0, 0, 0};
    return turn;
}

} // namespace

C3DWorldMapCtrl::C3DWorldMapCtrl()
    : m_earthFrom(EarthOrientation(0, 0)), m_earthTo(m_earthFrom), m_groupFrom(GroupOrientation(0, 0)),
      m_groupTo(m_groupFrom), m_turnStart(GetTickCount()), m_fadeStart(m_turnStart)
{
    ++s_liveGlobes;
}

C3DWorldMapCtrl::~C3DWorldMapCtrl()
{
    // the library's objects go before the library itself can
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    ReleaseScene();
    if (--s_liveGlobes == 0)
        FreeComponentLibraries();
}

int C3DWorldMapCtrl::LiveGlobes()
{
    return s_liveGlobes;
}

HWND C3DWorldMapCtrl::Create(HWND parent, const RECT& rect)
{
    RECT r = rect;
    return Zuli::CWnd::Create(parent, &r, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

template <class I>
I* C3DWorldMapCtrl::CreateObject(const wchar_t* className)
{
    TQormPtr<Qorm::Interface::Unknown> object;
    if (CreateComponent((m_libraryPrefix + className).c_str(), object.Receive()) < 0 || !object)
        return nullptr;
    return CastComponent<I>(object.Get()); // the cast holds its own reference
}

Widget* C3DWorldMapCtrl::CreateWidget(ModelFactory* factory, const wchar_t* modelFile)
{
    Widget* widget = CreateObject<Widget>(L"Qorm.Tirvok.Widget.Eclectic");
    if (widget && factory && modelFile) {
        TQormPtr<Model> model;
        if (factory->LoadModel((m_folder + modelFile).c_str(), model.Receive()) >= 0 && model)
            (void)widget->SetModel(model.Get()); // a widget without its model is still placed
    }
    return widget;
}

LRESULT C3DWorldMapCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    m_folder.assign(path, n < MAX_PATH ? n : 0);
    m_folder.erase(std::min(m_folder.size(), m_folder.find_last_of(L'\\')));
    m_libraryPrefix = m_folder + L"\\3d.dll|";

    m_view.Reset(CreateObject<View>(L"Qorm.Tirvok.View"));
    if (!m_view)
        return -1;
    if (m_view->Attach(m_hWnd, 0) < 0) {
        m_view.Reset();
        return -1;
    }
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    BuildScene();
    SetTimer(m_hWnd, FRAME_TIMER, FRAME_INTERVAL, nullptr);
    (void)m_view->Draw(GetTickCount()); // a failed frame is drawn again 20 ms later
    return 0;
}

void C3DWorldMapCtrl::BuildScene()
{
    TQormPtr<ModelFactory> factory;
    factory.Reset(CreateObject<ModelFactory>(L"Qorm.Tirvok.ModelFactory"));
    // Every step below leaves out what failed and goes on with the rest.
    TQormPtr<EntityContainer> root;
    if (m_view->GetScene(root.Receive()) >= 0 && root) {
        (void)root->SetColour(ROOT_COLOUR);   // else the engine's own background colour shows

        TQormPtr<Widget> background;
        background.Reset(CreateWidget(factory.Get(), L"/background.dat"));
        if (background) {
            // a widget keeps the model's own placement and colour where a setting fails
            (void)background->SetPosition(Point(-2, 0, 0));
            (void)background->SetScale(Point(2.548f, 1, 1));
            (void)background->SetColour(WHITE);
            (void)background->SetOrientation(Multiply(AxisAngle(0, 1, 0, float(GLOBE_PI / 2)),
                                                      AxisAngle(0, 0, 1, float(GLOBE_PI / 2))));
            m_background.Reset(CastComponent<Widget>(background.Get()));
            int handle = -1;
            (void)root->AddChild(background.Get(), &handle);   // a scene without it shows the globe alone
        }

        m_earth.Reset(CreateWidget(factory.Get(), L"/earth.dat"));
        if (factory)
            (void)factory->LoadModel((m_folder + L"/server.dat").c_str(), m_serverModel.Receive());   // no model: no markers
        if (m_earth) {
            // as the background's
            (void)m_earth->SetPosition(Point(0, 0, 0));
            (void)m_earth->SetScale(Point(0.9f, 0.9f, 0.9f));
            (void)m_earth->SetColour(WHITE);
            (void)m_earth->SetOrientation(m_earthFrom);
        }

        m_serverGroup.Reset(CreateWidget(nullptr, nullptr));
        if (m_serverGroup) {
            // as the background's
            (void)m_serverGroup->SetPosition(Point(0, 0, 0));
            (void)m_serverGroup->SetScale(Point(1, 1, 1));
            (void)m_serverGroup->SetOrientation(m_groupFrom);
        }

        m_crosshair.Reset(CreateWidget(factory.Get(), L"/crosshair.dat"));
        if (m_crosshair) {
            // as the background's
            (void)m_crosshair->SetPosition(Point(0, 0.51f, 0));
            (void)m_crosshair->SetScale(Point(0.12f, 0.12f, 0.12f));
            (void)m_crosshair->SetColour(WHITE);
            TQormPtr<Animatable> animatable;
            animatable.Reset(CastComponent<Animatable>(m_crosshair.Get()));
            TQormPtr<Animation> animation;
            if (animatable)
                animation.Reset(CreateObject<Animation>(L"Qorm.Tirvok.Animation.Linear"));
            if (animation) {
                // a crosshair whose animation fails stands still
                (void)animation->SetBackAndForth(1);
                (void)animation->SetRepeat(1);
                (void)animation->SetDuration(2.0f);
                (void)animation->SetKeys(IDENTITY, AxisAngle(0, 1, 0, float(GLOBE_PI)));
                int handle = -1;
                (void)animatable->AddAnimation(animation.Get(), 2, &handle);   // likewise
            }
        }

        int handle = -1;
        if (m_serverGroup && m_crosshair)
            (void)m_serverGroup->AddChild(m_crosshair.Get(), &handle);   // the globe turns without it
        if (m_earth && m_serverGroup && m_earth->AddChild(m_serverGroup.Get(), &handle) >= 0)
            m_groupHandle = handle;
        if (m_earth)
            (void)root->AddChild(m_earth.Get(), &handle);   // an empty scene shows the background
    }

    TQormPtr<Camera> camera;
    if (m_view->GetCamera(camera.Receive()) >= 0 && camera) {
        // the engine's default camera looks at the centre too, from farther away
        (void)camera->SetProjection(1);
        (void)camera->SetPosition(Point(0.8f, 0, 0));
        (void)camera->SetTarget(Point(0, 0, 0));
    }
}

void C3DWorldMapCtrl::ReleaseScene()
{
    m_markers.clear();
    m_childHandles.clear();
    m_serverModel.Reset();
    m_earth.Reset();
    m_serverGroup.Reset();
    m_crosshair.Reset();
    m_background.Reset();
    if (m_view) {
        (void)m_view->Detach();   // the window goes either way
        m_view.Reset();
    }
}

LRESULT C3DWorldMapCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    KillTimer(m_hWnd, FRAME_TIMER);
    Clear();
    ReleaseScene();
    return 0;
}

LRESULT C3DWorldMapCtrl::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

LRESULT C3DWorldMapCtrl::OnTimer(UINT, WPARAM, LPARAM, BOOL&)
{
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

void C3DWorldMapCtrl::DrawFrame(DWORD now)
{
    const DWORD sinceFade = now - m_fadeStart, sinceTurn = now - m_turnStart;
    float fade = Clamped(sinceFade / 1000.0f);
    if (!m_active)
        fade = 1 - fade;
    const float spinTime = sinceFade / 1000.0f;
    const float eased = EaseTurn(Clamped(sinceTurn / 1000.0f));
    // a setting refused now shows the previous frame's, and the next frame tries again

    if (m_crosshair)
        (void)m_crosshair->SetColour({1, 1, 1, sinceTurn > 1000 ? fade : fade / 2});   // see above
    if (m_earth)
        (void)m_earth->SetColour(BlendColour(EARTH_DIM, WHITE, fade));   // see above
    if (m_background)
        (void)m_background->SetColour(BlendColour(BACKGROUND_DIM, WHITE, fade));   // see above
    if (m_serverGroup)
        (void)m_serverGroup->SetOrientation(Slerp(m_groupFrom, m_groupTo, eased));   // see above
    if (m_earth) {
        Quaternion earth = Slerp(m_earthFrom, m_earthTo, eased);
        if (!m_active)
            earth = Multiply(earth, AxisAngle(0, 1, 0, -SPIN * spinTime));
        (void)m_earth->SetOrientation(earth);   // see above
    }
}

LRESULT C3DWorldMapCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    const DWORD now = GetTickCount();
    DrawFrame(now);
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    if (m_view)
        (void)m_view->Draw(now); // a failed frame is drawn again on the next tick
    EndPaint(m_hWnd, &ps);
    return 0;
}

int C3DWorldMapCtrl::SelectLocation(int latitude, int longitude, int immediate)
{
    if (!m_hWnd || !IsWindow(m_hWnd))
        return 0;
    if (latitude == m_latitude && longitude == m_longitude)
        return 1;
    m_latitude = latitude;
    m_longitude = longitude;
    m_groupFrom = CurrentOrientation(m_serverGroup.Get());
    m_groupTo = GroupOrientation(latitude, longitude);
    m_earthFrom = CurrentOrientation(m_earth.Get());
    const Quaternion target = EarthOrientation(latitude, longitude);
    // not immediately: the earth turns two thirds of the way, the crosshair all of it
    m_earthTo = immediate ? target : Slerp(m_earthFrom, target, 0.666f);
    m_turnStart = GetTickCount();
    return 1;
}

void C3DWorldMapCtrl::SetActive(int active)
{
    if ((active ? 1 : 0) == m_active)
        return;
    m_active = active ? 1 : 0;
    if (m_serverModel)
        (void)m_serverModel->SetActive(m_active);   // the markers only keep their look
    if (!m_active)
        (void)SelectLocation(0, 0, 1);   // 0 only without a window, which a fade does not need
    m_fadeStart = GetTickCount();
}

void C3DWorldMapCtrl::AddServer(int latitude, int longitude, int responseTime, int add)
{
    const Colour colour = MarkerColour(responseTime);
    for (CMarker& marker : m_markers) {
        if (marker.latitude != latitude || marker.longitude != longitude)
            continue;
        if (responseTime != 0 && (marker.responseTime == 0 || marker.responseTime > responseTime)) {
            marker.responseTime = responseTime;
            if (marker.widget)
                (void)marker.widget->SetColour(colour);   // the marker keeps its old colour
        }
        return;
    }
    if (!add || !m_earth)
        return;
    TQormPtr<Widget> holder;
    holder.Reset(CreateWidget(nullptr, nullptr));
    if (!holder)
        return;
    // as in BuildScene: a widget keeps the model's own placement and colour where a setting fails
    (void)holder->SetPosition(Point(0, 0, 0));
    (void)holder->SetScale(Point(1, 1, 1));
    (void)holder->SetOrientation(GroupOrientation(latitude, longitude));
    CMarker marker = {latitude, longitude, responseTime, {}};
    marker.widget.Reset(CreateWidget(nullptr, nullptr));
    if (marker.widget) {
        if (m_serverModel)
            (void)marker.widget->SetModel(m_serverModel.Get());   // a marker without it is not drawn
        // as the holder's
        (void)marker.widget->SetPosition(Point(0, 0.505f, 0));
        (void)marker.widget->SetScale(Point(0.12f, 0.12f, 0.12f));
        (void)marker.widget->SetColour(colour);
        (void)marker.widget->SetOrientation(IDENTITY);
        int handle = -1;
        (void)holder->AddChild(marker.widget.Get(), &handle);   // an empty holder draws nothing
    }
    int handle = -1;
    if (m_earth->AddChild(holder.Get(), &handle) >= 0)
        m_childHandles.push_back(handle);
    // the server group goes to the end again, so the crosshair is drawn over every marker
    if (m_serverGroup) {
        if (m_groupHandle >= 0)
            (void)m_earth->RemoveChild(m_groupHandle);   // the handle is taken anew below
        m_groupHandle = m_earth->AddChild(m_serverGroup.Get(), &handle) >= 0 ? handle : -1;
    }
    m_markers.push_back(std::move(marker));
}

void C3DWorldMapCtrl::Clear()
{
    if (m_earth)
        for (int handle : m_childHandles)
            (void)m_earth->RemoveChild(handle);   // the earth is emptied either way: its handles are forgotten
    m_childHandles.clear();
    m_markers.clear();
}

} // namespace Velmorak::SecureSurfing
