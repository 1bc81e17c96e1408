// The stand-in's objects: reference counting, scene entities, models, animations and the view
// that draws them with OpenGL into its window.
#pragma once
#include "QormInterfaces.h"
#include "standins/qorm3d/MeshFile.h"
#include <memory>
#include <string>
#include <vector>

namespace Qorm::Standin {

using namespace Qorm::Tirvok::Interface;

// The objects alive in the library (QormGetReferenceCount).
int LiveObjects();

class CRefCounted : public virtual Qorm::Interface::Unknown {
public:
    CRefCounted();
    int AddReference() override;
    int ReferenceCount() const override { return m_references; }
    int Release() override;
    // "#<n>": the object's name in the call log
    int Id() const { return m_id; }

protected:
    ~CRefCounted() override;

private:
    int m_references = 1;
    int m_id;
};

// The id of any of our objects in the log, 0 for null or foreign ones.
int IdOf(Qorm::Interface::Unknown* object);

class CModel : public virtual Model, public CRefCounted {
public:
    explicit CModel(const wchar_t* path);
    int GetVertexCount() override { return int(m_mesh.vertices.size()); }
    int GetTriangleCount() override { return int(m_mesh.indices.size() / 3); }
    int GetPath(wchar_t* buffer, int size) override;
    int SetActive(int active) override;
    bool Loaded() const { return m_loaded; }
    // Draws the mesh with the colour (alpha halved while inactive); the GL context is current.
    void Render(const Colour& colour);

private:
    std::wstring m_path;
    CMesh m_mesh;
    bool m_loaded;
    int m_active = 1;
    unsigned m_texture = 0;
};

class CAnimation : public virtual Animation, public CRefCounted {
public:
    CAnimation();
    int SetRepeat(int repeat) override;
    int GetRepeat() override { return m_repeat; }
    int SetDuration(float seconds) override;
    int GetDuration(float* seconds) override;
    int SetKeys(const Quaternion& from, const Quaternion& to) override;
    int GetKeys(Quaternion* from, Quaternion* to) override;
    int Start(DWORD tick) override;
    int SetBackAndForth(int on) override;
    // The turn at that time; starts the clock at the first call.
    Quaternion At(DWORD tick);

private:
    int m_repeat = 0;
    int m_backAndForth = 0;
    float m_duration = 1.0f;
    Quaternion m_from = {0, 0, 0, 1}, m_to = {0, 0, 0, 1};
    DWORD m_start = 0;
    bool m_started = false;
};

class CEntityImpl : public virtual Entity, public CRefCounted {
public:
    explicit CEntityImpl(const char* kind);
    int GetName(wchar_t* buffer, int size) override;
    int SetName(const wchar_t* name) override;
    int SetVisible(int visible) override;
    int IsVisible() override { return m_visible; }
    int GetPosition(Vector4* position) override;
    int SetPosition(const Vector4& position) override;
    int GetScale(Vector4* scale) override;
    int SetScale(const Vector4& scale) override;
    int GetParent(EntityContainer** parent) override;
    int SetOrientation(const Quaternion& turn) override;
    int GetOrientation(Quaternion* turn) override;
    int SetColour(const Colour& colour) override;
    int GetColour(Colour* colour) override;
    int Update(DWORD tick) override;

    // Multiplies the current GL matrix by this entity's place, turn and size.
    void ApplyTransform();
    // Draws the entity and what it holds; the GL context is current.
    virtual void Render(DWORD tick);
    const Colour& CurrentColour() const { return m_colour; }

protected:
    const char* m_kind;
    Vector4 m_position = {0, 0, 0, 1};
    Vector4 m_scale = {1, 1, 1, 1};
    Quaternion m_orientation = {0, 0, 0, 1};
    Colour m_colour = {1, 1, 1, 1};
    int m_visible = 1;
    std::wstring m_name;
};

class CContainerImpl : public virtual EntityContainer, public CEntityImpl {
public:
    explicit CContainerImpl(const char* kind) : CEntityImpl(kind) {}
    int AddChild(Qorm::Interface::Unknown* child, int* handle) override;
    int RemoveChild(int handle) override;
    int GetChildCount() override { return int(m_children.size()); }
    void Render(DWORD tick) override;

protected:
    ~CContainerImpl() override;
    void RenderChildren(DWORD tick);
    // "[#a #b ...]": the children in drawing order, for the log
    void LogChildren(const char* operation, int argument, int result);

    struct CChild {
        int handle;
        Qorm::Interface::Unknown* object;
    };
    std::vector<CChild> m_children;
    int m_nextHandle = 1;
};

class CWidget : public virtual Widget, public virtual Animatable, public CContainerImpl {
public:
    CWidget() : CContainerImpl("Widget") {}
    int GetModel(Model** model) override;
    int SetModel(Model* model) override;
    int GetAnimationCount() override { return int(m_animations.size()); }
    int AddAnimation(Animation* animation, int property, int* handle) override;
    int RemoveAnimation(int handle) override;
    int Update(DWORD tick) override;
    void Render(DWORD tick) override;

protected:
    ~CWidget() override;

private:
    CModel* m_model = nullptr;
    struct CRunning {
        int handle;
        int property;
        CAnimation* animation;
    };
    std::vector<CRunning> m_animations;
    int m_nextAnimation = 1;
};

class CCamera : public virtual Camera, public CEntityImpl {
public:
    CCamera();
    int SetTarget(const Vector4& point) override;
    int SetFieldOfView(float degrees) override;
    int SetProjection(int perspective) override;
    // Sets up the GL projection and view for a viewport of that aspect.
    void Apply(double aspect);

private:
    Vector4 m_target = {0, 0, 0, 1};
    float m_fieldOfView;
    int m_perspective = 1;
};

class CView : public virtual View, public CRefCounted {
public:
    CView();
    int GetSize(SIZE* size) override;
    int Invalidate() override;
    int Draw(DWORD tick) override;
    int GetFrameCount() override { return m_frames; }
    int GetWindow(HWND* window) override;
    int Attach(HWND window, int flags) override;
    int Detach() override;
    int SetBackgroundColour(const Colour& colour) override;
    int GetScene(EntityContainer** scene) override;
    int GetCamera(Camera** camera) override;

protected:
    ~CView() override;

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
    CContainerImpl* m_scene;
    CCamera* m_camera;
    int m_frames = 0;
};

class CModelFactory : public virtual ModelFactory, public CRefCounted {
public:
    int LoadModel(const wchar_t* path, Model** model) override;
};

} // namespace Qorm::Standin
