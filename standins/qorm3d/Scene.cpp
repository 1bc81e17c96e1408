// The stand-in's objects and their OpenGL drawing. Orientations turn the frame: a quaternion q
// is applied to the model as the inverse rotation, which is how the globe's turns are written
// (the location given to the earth's orientation faces a camera on the positive x axis).
#include "standins/qorm3d/Scene.h"
#include "standins/qorm3d/CallLog.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <string>

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace Qorm::Standin {

namespace {

LONG s_liveObjects = 0;
LONG s_nextId = 0;

// The background's picture fills the view exactly with this vertical angle: a quad 2 high at
// 2.8 from the camera.
const float DEFAULT_FIELD_OF_VIEW = float(2.0 * std::atan(1.0 / 2.8) * 180.0 / 3.14159265358979323846);

Quaternion Normalised(Quaternion q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0)
        return {0, 0, 0, 1};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Slerp(const Quaternion& p, Quaternion q, float t)
{
    float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    if (c < 0) {
        q = {-q.x, -q.y, -q.z, -q.w};
        c = -c;
    }
    float a = 1 - t, b = t;
    if (1 - c > 0.001f) {
        const float angle = std::acos(std::min(1.0f, c));
        a = std::sin((1 - t) * angle) / std::sin(angle);
        b = std::sin(t * angle) / std::sin(angle);
    }
    return Normalised({p.x * a + q.x * b, p.y * a + q.y * b, p.z * a + q.z * b, p.w * a + q.w * b});
}

// For tests on displays that offer no OpenGL (QORM3D_WITHOUT_OPENGL set, read when a view is
// attached): views attach without a context, keep their scene and draw nothing, so that the
// calls of a program that shows the globe can still be watched in the call log.
bool WithoutOpenGL()
{
    wchar_t value[8] = {};
    return GetEnvironmentVariableW(L"QORM3D_WITHOUT_OPENGL", value, 8) > 0;
}

} // namespace

int LiveObjects()
{
    return int(InterlockedCompareExchange(&s_liveObjects, 0, 0));
}

CRefCounted::CRefCounted() : m_id(int(InterlockedIncrement(&s_nextId)))
{
    InterlockedIncrement(&s_liveObjects);
}

CRefCounted::~CRefCounted()
{
    InterlockedDecrement(&s_liveObjects);
}

int CRefCounted::AddReference()
{
    return ++m_references;
}

int CRefCounted::Release()
{
    if (m_references <= 0)
        return QORM_E_FAIL;
    const int left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

int IdOf(Qorm::Interface::Unknown* object)
{
    auto* ours = dynamic_cast<CRefCounted*>(object);
    return ours ? ours->Id() : 0;
}

// ---- models

CModel::CModel(const wchar_t* path) : m_path(path ? path : L""), m_loaded(LoadMesh(path, m_mesh)) {}

int CModel::GetPath(wchar_t* buffer, int size)
{
    if (!buffer || size <= int(m_path.size()))
        return QORM_E_ARGUMENT;
    std::copy(m_path.begin(), m_path.end(), buffer);
    buffer[m_path.size()] = 0;
    return QORM_OK;
}

int CModel::SetActive(int active)
{
    m_active = active;
    LogCall("#%d Model.6 %d = 0", Id(), active);
    return QORM_OK;
}

void CModel::Render(const Colour& colour)
{
    if (m_mesh.indices.empty())
        return;
    if (!m_texture && !m_mesh.pixels.empty()) {
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_mesh.width, m_mesh.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     m_mesh.pixels.data());
    }
    if (m_texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glColor4f(colour.x, colour.y, colour.z, m_active ? colour.w : colour.w / 2);
    glBegin(GL_TRIANGLES);
    for (unsigned index : m_mesh.indices) {
        const CMeshVertex& v = m_mesh.vertices[index];
        glTexCoord2f(v.uv[0], v.uv[1]);
        glNormal3fv(v.normal);
        glVertex3fv(v.position);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

int CModelFactory::LoadModel(const wchar_t* path, Model** model)
{
    if (!model)
        return QORM_E_ARGUMENT;
    *model = nullptr;
    auto* made = new CModel(path);
    int result = QORM_OK;
    if (!made->Loaded()) {
        made->Release();
        result = QORM_E_FAIL;
    } else {
        *model = made;
    }
    std::string narrow;
    for (const wchar_t* p = path ? path : L""; *p; ++p)
        narrow += *p < 128 ? char(*p) : '?';
    LogCall("#%d ModelFactory.3 \"%s\" = %d #%d", Id(), narrow.c_str(), result, *model ? IdOf(*model) : 0);
    return result;
}

// ---- animations

CAnimation::CAnimation() {}

int CAnimation::SetRepeat(int repeat)
{
    m_repeat = repeat;
    LogCall("#%d Animation.3 %d = 0", Id(), repeat);
    return QORM_OK;
}

int CAnimation::SetDuration(float seconds)
{
    if (!(seconds > 0))
        return QORM_E_ARGUMENT;
    m_duration = seconds;
    LogCall("#%d Animation.5 %.3f = 0", Id(), seconds);
    return QORM_OK;
}

int CAnimation::GetDuration(float* seconds)
{
    if (!seconds)
        return QORM_E_ARGUMENT;
    *seconds = m_duration;
    return QORM_OK;
}

int CAnimation::SetKeys(const Quaternion& from, const Quaternion& to)
{
    m_from = from;
    m_to = to;
    LogCall("#%d Animation.7 %.3f %.3f %.3f %.3f, %.3f %.3f %.3f %.3f = 0", Id(), from.x, from.y, from.z, from.w, to.x,
            to.y, to.z, to.w);
    return QORM_OK;
}

int CAnimation::GetKeys(Quaternion* from, Quaternion* to)
{
    if (!from || !to)
        return QORM_E_ARGUMENT;
    *from = m_from;
    *to = m_to;
    return QORM_OK;
}

int CAnimation::Start(DWORD tick)
{
    m_start = tick;
    m_started = true;
    return QORM_OK;
}

int CAnimation::SetBackAndForth(int on)
{
    m_backAndForth = on;
    LogCall("#%d Animation.10 %d = 0", Id(), on);
    return QORM_OK;
}

Quaternion CAnimation::At(DWORD tick)
{
    if (!m_started)
        (void)Start(tick);
    const double elapsed = double(tick - m_start) / 1000.0;
    double t = elapsed / m_duration;
    if (m_repeat) {
        const double period = m_backAndForth ? 2.0 : 1.0;
        t = std::fmod(t, period);
        if (t > 1.0)
            t = 2.0 - t;
    }
    t = std::min(1.0, std::max(0.0, t));
    return Slerp(m_from, m_to, float(t));
}

// ---- entities

CEntityImpl::CEntityImpl(const char* kind) : m_kind(kind) {}

int CEntityImpl::GetName(wchar_t* buffer, int size)
{
    if (!buffer || size <= int(m_name.size()))
        return QORM_E_ARGUMENT;
    std::copy(m_name.begin(), m_name.end(), buffer);
    buffer[m_name.size()] = 0;
    return QORM_OK;
}

int CEntityImpl::SetName(const wchar_t* name)
{
    m_name = name ? name : L"";
    return QORM_OK;
}

int CEntityImpl::SetVisible(int visible)
{
    m_visible = visible;
    return QORM_OK;
}

int CEntityImpl::GetPosition(Vector4* position)
{
    if (!position)
        return QORM_E_ARGUMENT;
    *position = m_position;
    return QORM_OK;
}

int CEntityImpl::SetPosition(const Vector4& position)
{
    m_position = position;
    LogCall("#%d %s.8 %.3f %.3f %.3f = 0", Id(), m_kind, position.x, position.y, position.z);
    return QORM_OK;
}

int CEntityImpl::GetScale(Vector4* scale)
{
    if (!scale)
        return QORM_E_ARGUMENT;
    *scale = m_scale;
    return QORM_OK;
}

int CEntityImpl::SetScale(const Vector4& scale)
{
    m_scale = scale;
    LogCall("#%d %s.10 %.3f %.3f %.3f = 0", Id(), m_kind, scale.x, scale.y, scale.z);
    return QORM_OK;
}

int CEntityImpl::GetParent(EntityContainer** parent)
{
    if (parent)
        *parent = nullptr;
    return QORM_E_FAIL;
}

int CEntityImpl::SetOrientation(const Quaternion& turn)
{
    m_orientation = turn;
    LogCall("#%d %s.12 %.4f %.4f %.4f %.4f = 0", Id(), m_kind, turn.x, turn.y, turn.z, turn.w);
    return QORM_OK;
}

int CEntityImpl::GetOrientation(Quaternion* turn)
{
    if (!turn)
        return QORM_E_ARGUMENT;
    *turn = m_orientation;
    return QORM_OK;
}

int CEntityImpl::SetColour(const Colour& colour)
{
    m_colour = colour;
    LogCall("#%d %s.14 %.3f %.3f %.3f %.3f = 0", Id(), m_kind, colour.x, colour.y, colour.z, colour.w);
    return QORM_OK;
}

int CEntityImpl::GetColour(Colour* colour)
{
    if (!colour)
        return QORM_E_ARGUMENT;
    *colour = m_colour;
    return QORM_OK;
}

int CEntityImpl::Update(DWORD)
{
    return QORM_OK;
}

void CEntityImpl::ApplyTransform()
{
    glTranslatef(m_position.x, m_position.y, m_position.z);
    // the inverse rotation of the (normalised) quaternion, column by column
    const Quaternion q = Normalised(m_orientation);
    const float x = -q.x, y = -q.y, z = -q.z, w = q.w;
    const GLfloat m[16] = {
        1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
        0,                       0,                       0,                       1,
    };
    glMultMatrixf(m);
    glScalef(m_scale.x, m_scale.y, m_scale.z);
}

void CEntityImpl::Render(DWORD) {}

CContainerImpl::~CContainerImpl()
{
    for (const CChild& child : m_children)
        child.object->Release();
}

void CContainerImpl::LogChildren(const char* operation, int argument, int result)
{
    std::string list;
    for (const CChild& child : m_children)
        list += (list.empty() ? "#" : " #") + std::to_string(IdOf(child.object));
    LogCall("#%d EntityContainer.%s #%d = %d [%s]", Id(), operation, argument, result, list.c_str());
}

int CContainerImpl::AddChild(Qorm::Interface::Unknown* child, int* handle)
{
    if (handle)
        *handle = -1;
    if (!child || !dynamic_cast<CEntityImpl*>(child)) {
        LogCall("#%d EntityContainer.17 #%d = %d", Id(), IdOf(child), QORM_E_ARGUMENT);
        return QORM_E_ARGUMENT;
    }
    child->AddReference();
    const int made = m_nextHandle++;
    m_children.push_back({made, child});
    if (handle)
        *handle = made;
    LogChildren("17", IdOf(child), made);
    return made;
}

int CContainerImpl::RemoveChild(int handle)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->handle != handle)
            continue;
        Qorm::Interface::Unknown* child = it->object;
        const int id = IdOf(child);
        m_children.erase(it);
        child->Release();
        LogChildren("18", id, 0);
        return QORM_OK;
    }
    LogCall("#%d EntityContainer.18 %d = %d", Id(), handle, QORM_E_ARGUMENT);
    return QORM_E_ARGUMENT;
}

void CContainerImpl::RenderChildren(DWORD tick)
{
    for (const CChild& child : m_children) {
        auto* entity = dynamic_cast<CEntityImpl*>(child.object);
        if (!entity || !entity->IsVisible())
            continue;
        entity->Update(tick);
        glPushMatrix();
        entity->ApplyTransform();
        entity->Render(tick);
        glPopMatrix();
    }
}

void CContainerImpl::Render(DWORD tick)
{
    RenderChildren(tick);
}

CWidget::~CWidget()
{
    if (m_model)
        m_model->Release();
    for (const CRunning& running : m_animations)
        running.animation->Release();
}

int CWidget::GetModel(Model** model)
{
    if (!model)
        return QORM_E_ARGUMENT;
    *model = m_model;
    if (m_model)
        m_model->AddReference();
    return m_model ? QORM_OK : QORM_E_FAIL;
}

int CWidget::SetModel(Model* model)
{
    auto* ours = dynamic_cast<CModel*>(model);
    if (model && !ours)
        return QORM_E_ARGUMENT;
    if (ours)
        ours->AddReference();
    if (m_model)
        m_model->Release();
    m_model = ours;
    LogCall("#%d Widget.21 #%d = 0", Id(), IdOf(model));
    return QORM_OK;
}

int CWidget::AddAnimation(Animation* animation, int property, int* handle)
{
    if (handle)
        *handle = -1;
    auto* ours = dynamic_cast<CAnimation*>(animation);
    if (!ours || property != 2) {
        LogCall("#%d Animatable.4 #%d %d = %d", Id(), IdOf(animation), property, QORM_E_ARGUMENT);
        return QORM_E_ARGUMENT;
    }
    ours->AddReference();
    const int made = m_nextAnimation++;
    m_animations.push_back({made, property, ours});
    if (handle)
        *handle = made;
    LogCall("#%d Animatable.4 #%d %d = %d", Id(), IdOf(animation), property, made);
    return made;
}

int CWidget::RemoveAnimation(int handle)
{
    for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
        if (it->handle != handle)
            continue;
        it->animation->Release();
        m_animations.erase(it);
        return QORM_OK;
    }
    return QORM_E_ARGUMENT;
}

int CWidget::Update(DWORD tick)
{
    // an orientation animation drives the turn; quiet, as the scene's own drawing is not logged
    for (const CRunning& running : m_animations)
        m_orientation = running.animation->At(tick);
    return QORM_OK;
}

void CWidget::Render(DWORD tick)
{
    if (m_model)
        m_model->Render(m_colour);
    RenderChildren(tick);
}

CCamera::CCamera() : CEntityImpl("Camera"), m_fieldOfView(DEFAULT_FIELD_OF_VIEW)
{
    m_position = {0, 0, 1, 1};
}

int CCamera::SetTarget(const Vector4& point)
{
    m_target = point;
    LogCall("#%d Camera.17 %.3f %.3f %.3f = 0", Id(), point.x, point.y, point.z);
    return QORM_OK;
}

int CCamera::SetFieldOfView(float degrees)
{
    if (!(degrees > 0 && degrees < 180))
        return QORM_E_ARGUMENT;
    m_fieldOfView = degrees;
    return QORM_OK;
}

int CCamera::SetProjection(int perspective)
{
    m_perspective = perspective;
    LogCall("#%d Camera.19 %d = 0", Id(), perspective);
    return QORM_OK;
}

void CCamera::Apply(double aspect)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (m_perspective)
        gluPerspective(m_fieldOfView, aspect, 0.05, 20.0);
    else
        glOrtho(-aspect, aspect, -1, 1, 0.05, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(m_position.x, m_position.y, m_position.z, m_target.x, m_target.y, m_target.z, 0, 1, 0);
}

// ---- the view

CView::CView() : m_scene(new CContainerImpl("Scene")), m_camera(new CCamera()) {}

CView::~CView()
{
    (void)Detach();
    m_scene->Release();
    m_camera->Release();
}

int CView::GetSize(SIZE* size)
{
    if (!size)
        return QORM_E_ARGUMENT;
    RECT client = {};
    GetClientRect(m_window, &client);
    size->cx = client.right;
    size->cy = client.bottom;
    return QORM_OK;
}

int CView::Invalidate()
{
    return m_window && InvalidateRect(m_window, nullptr, FALSE) ? QORM_OK : QORM_E_FAIL;
}

int CView::GetWindow(HWND* window)
{
    if (!window)
        return QORM_E_ARGUMENT;
    *window = m_window;
    return QORM_OK;
}

int CView::Attach(HWND window, int flags)
{
    int result = QORM_OK;
    if (m_window || !IsWindow(window)) {
        result = QORM_E_ARGUMENT;
    } else if (WithoutOpenGL()) {
        m_window = window;   // a view that keeps its scene and draws nothing
    } else {
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR format = {};
        format.nSize = sizeof(format);
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 24;
        format.cAlphaBits = 8;
        format.cDepthBits = 24;
        format.iLayerType = PFD_MAIN_PLANE;
        const int chosen = dc ? ChoosePixelFormat(dc, &format) : 0;
        HGLRC context = nullptr;
        if (chosen && SetPixelFormat(dc, chosen, &format))
            context = wglCreateContext(dc);
        if (!context || !wglMakeCurrent(dc, context)) {
            if (context)
                wglDeleteContext(context);
            if (dc)
                ReleaseDC(window, dc);
            result = QORM_E_FAIL;
        } else {
            m_window = window;
            m_dc = dc;
            m_context = context;
        }
    }
    LogCall("#%d View.8 0x%lx %d = %d", Id(), static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), flags,
            result);
    return result;
}

int CView::Detach()
{
    if (!m_window)
        return QORM_E_FAIL;
    LogCall("#%d View.9 = 0", Id());
    if (m_context) {
        if (wglGetCurrentContext() == m_context)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_context);
        ReleaseDC(m_window, m_dc);
    }
    m_window = nullptr;
    m_dc = nullptr;
    m_context = nullptr;
    return QORM_OK;
}

int CView::SetBackgroundColour(const Colour& colour)
{
    return m_scene->SetColour(colour);
}

int CView::GetScene(EntityContainer** scene)
{
    if (!scene)
        return QORM_E_ARGUMENT;
    m_scene->AddReference();
    *scene = m_scene;
    LogCall("#%d View.11 = 0 #%d", Id(), m_scene->Id());
    return QORM_OK;
}

int CView::GetCamera(Camera** camera)
{
    if (!camera)
        return QORM_E_ARGUMENT;
    m_camera->AddReference();
    *camera = m_camera;
    LogCall("#%d View.12 = 0 #%d", Id(), m_camera->Id());
    return QORM_OK;
}

int CView::Draw(DWORD tick)
{
    LogCall("#%d View.5 %lu", Id(), static_cast<unsigned long>(tick));
    if (m_window && !m_context) {
        ++m_frames;   // without OpenGL: a frame of nothing
        return QORM_OK;
    }
    if (!m_window || !wglMakeCurrent(m_dc, m_context))
        return QORM_E_FAIL;
    RECT client = {};
    GetClientRect(m_window, &client);
    const int width = std::max<LONG>(1, client.right), height = std::max<LONG>(1, client.bottom);
    glViewport(0, 0, width, height);
    const Colour& back = m_scene->CurrentColour();
    glClearColor(back.x, back.y, back.z, back.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat ambient[4] = {0.45f, 0.45f, 0.45f, 1};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    m_camera->Apply(double(width) / height);
    // a light from behind the viewer, a little from above
    const GLfloat light[4] = {1.0f, 0.6f, 0.3f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    m_scene->Render(tick);
    SwapBuffers(m_dc);
    ++m_frames;
    return QORM_OK;
}

} // namespace Qorm::Standin
