// The interfaces of the 3D component library "3d.dll" that the globe uses. Both the program and
// the library compile this header; objects cross the boundary as Qorm::Interface::Unknown and
// are turned into the other interfaces by dynamic_cast, which needs the same compiler on both
// sides. Every method is one numbered operation, in order; placeholders keep the numbers.
#pragma once
#include <windows.h>

namespace Qorm {

// Results: 0 or more is success, negative an error.
enum : int {
    QORM_OK = 0,
    QORM_E_FAIL = -1,
    QORM_E_ARGUMENT = -2,
    QORM_E_NOINTERFACE = -3, // a failed interface cast
    QORM_E_NOOBJECT = -19,   // no library, no export or no such class
};

struct Vector4 {
    float x, y, z, w;
};
using Quaternion = Vector4; // x, y, z, w
using Colour = Vector4;     // r, g, b, a in 0..1

namespace Interface {

class Unknown {
public:
    virtual int AddReference() = 0;          // 0
    virtual int ReferenceCount() const = 0;  // 1
    virtual int Release() = 0;               // 2: the remaining count, or negative
protected:
    virtual ~Unknown() = default;
};

} // namespace Interface

namespace Tirvok::Interface {

class EntityContainer;
class Model;

// What every scene object shares: place, size, turn and colour.
class Entity : public virtual Qorm::Interface::Unknown {
public:
    virtual int GetName(wchar_t* buffer, int size) = 0;         // 3
    virtual int SetName(const wchar_t* name) = 0;               // 4
    virtual int SetVisible(int visible) = 0;                    // 5
    virtual int IsVisible() = 0;                                // 6
    virtual int GetPosition(Vector4* position) = 0;             // 7
    virtual int SetPosition(const Vector4& position) = 0;       // 8
    virtual int GetScale(Vector4* scale) = 0;                   // 9
    virtual int SetScale(const Vector4& scale) = 0;             // 10
    virtual int GetParent(EntityContainer** parent) = 0;        // 11
    virtual int SetOrientation(const Quaternion& turn) = 0;     // 12
    virtual int GetOrientation(Quaternion* turn) = 0;           // 13
    virtual int SetColour(const Colour& colour) = 0;            // 14
    virtual int GetColour(Colour* colour) = 0;                  // 15
    virtual int Update(DWORD tick) = 0;                         // 16
};

// An entity that holds others; children are drawn in the order they were added.
class EntityContainer : public virtual Entity {
public:
    // 17: adds a child (taking a reference); the handle names it for removal
    virtual int AddChild(Qorm::Interface::Unknown* child, int* handle) = 0;
    virtual int RemoveChild(int handle) = 0;                    // 18
    virtual int GetChildCount() = 0;                            // 19
};

class Widget : public virtual EntityContainer {
public:
    virtual int GetModel(Model** model) = 0;                    // 20
    virtual int SetModel(Model* model) = 0;                     // 21: the model to draw
};

class Camera : public virtual Entity {
public:
    virtual int SetTarget(const Vector4& point) = 0;            // 17: the point looked at
    virtual int SetFieldOfView(float degrees) = 0;              // 18
    virtual int SetProjection(int perspective) = 0;             // 19
};

class View : public virtual Qorm::Interface::Unknown {
public:
    virtual int GetSize(SIZE* size) = 0;                        // 3
    virtual int Invalidate() = 0;                               // 4
    virtual int Draw(DWORD tick) = 0;                           // 5
    virtual int GetFrameCount() = 0;                            // 6
    virtual int GetWindow(HWND* window) = 0;                    // 7
    virtual int Attach(HWND window, int flags) = 0;             // 8: negative when refused
    virtual int Detach() = 0;                                   // 9
    virtual int SetBackgroundColour(const Colour& colour) = 0;  // 10
    virtual int GetScene(EntityContainer** scene) = 0;          // 11
    virtual int GetCamera(Camera** camera) = 0;                 // 12
};

class Model : public virtual Qorm::Interface::Unknown {
public:
    virtual int GetVertexCount() = 0;                           // 3
    virtual int GetTriangleCount() = 0;                         // 4
    virtual int GetPath(wchar_t* buffer, int size) = 0;         // 5
    virtual int SetActive(int active) = 0;                      // 6
};

class ModelFactory : public virtual Qorm::Interface::Unknown {
public:
    // 3: loads a model file (and the picture of the same name with ".png")
    virtual int LoadModel(const wchar_t* path, Model** model) = 0;
};

class Animation;

class Animatable : public virtual Qorm::Interface::Unknown {
public:
    virtual int GetAnimationCount() = 0;                        // 3
    // 4: attaches an animation (taking a reference) for the given property (2: orientation)
    virtual int AddAnimation(Animation* animation, int property, int* handle) = 0;
    virtual int RemoveAnimation(int handle) = 0;                // 5
};

class Animation : public virtual Qorm::Interface::Unknown {
public:
    virtual int SetRepeat(int repeat) = 0;                      // 3
    virtual int GetRepeat() = 0;                                // 4
    virtual int SetDuration(float seconds) = 0;                 // 5
    virtual int GetDuration(float* seconds) = 0;                // 6
    virtual int SetKeys(const Quaternion& from, const Quaternion& to) = 0; // 7
    virtual int GetKeys(Quaternion* from, Quaternion* to) = 0;  // 8
    virtual int Start(DWORD tick) = 0;                          // 9
    virtual int SetBackAndForth(int on) = 0;                    // 10
};

} // namespace Tirvok::Interface

// The library's two exports, resolved by name.
using QormDllObjectsFunc = int(__cdecl*)(int reserved, int flags, const wchar_t* className,
                                         Qorm::Interface::Unknown** object);
using QormGetReferenceCountFunc = int(__cdecl*)();

} // namespace Qorm
