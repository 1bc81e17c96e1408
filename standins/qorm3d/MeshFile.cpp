// Reading a model: the mesh with every length checked against the file, the picture through GDI+.
#include "standins/qorm3d/MeshFile.h"
#include <algorithm>
#include <cstring>
// GDI+ needs the COM declarations that a lean windows.h leaves out
#include <objidl.h>
#include <gdiplus.h>
#include <string>

namespace Qorm::Standin {

namespace {

constexpr unsigned MAX_VERTICES = 1000000;
constexpr unsigned MAX_TRIANGLES = 2000000;
constexpr size_t HEADER_SIZE = 16;
constexpr size_t VERTEX_SIZE = 32;

unsigned ReadU32(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
}

float ReadF32(const unsigned char* p)
{
    const unsigned bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool ReadFileBytes(const std::wstring& path, std::vector<unsigned char>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 64 * 1024 * 1024;
    if (ok) {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

bool ParseMesh(const std::vector<unsigned char>& bytes, CMesh& mesh)
{
    if (bytes.size() < HEADER_SIZE || std::memcmp(bytes.data(), "QMSH", 4) != 0 || ReadU32(&bytes[4]) != 1)
        return false;
    const unsigned n = ReadU32(&bytes[8]), t = ReadU32(&bytes[12]);
    if (n > MAX_VERTICES || t > MAX_TRIANGLES)
        return false;
    if (bytes.size() != HEADER_SIZE + VERTEX_SIZE * n + 12 * size_t(t))
        return false;
    mesh.vertices.resize(n);
    const unsigned char* p = &bytes[HEADER_SIZE];
    for (unsigned i = 0; i < n; ++i, p += VERTEX_SIZE) {
        CMeshVertex& v = mesh.vertices[i];
        for (int k = 0; k < 3; ++k) {
            v.position[k] = ReadF32(p + 4 * k);
            v.normal[k] = ReadF32(p + 12 + 4 * k);
        }
        v.uv[0] = ReadF32(p + 24);
        v.uv[1] = ReadF32(p + 28);
    }
    mesh.indices.resize(size_t(t) * 3);
    for (size_t i = 0; i < mesh.indices.size(); ++i, p += 4) {
        mesh.indices[i] = ReadU32(p);
        if (mesh.indices[i] >= n)
            return false;
    }
    return true;
}

void LoadPicture(const std::wstring& path, CMesh& mesh)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return;
    {
        Gdiplus::Bitmap bitmap(path.c_str());
        Gdiplus::BitmapData data = {};
        Gdiplus::Rect all(0, 0, int(bitmap.GetWidth()), int(bitmap.GetHeight()));
        if (bitmap.GetLastStatus() == Gdiplus::Ok && all.Width > 0 && all.Height > 0 &&
            bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
            mesh.width = all.Width;
            mesh.height = all.Height;
            mesh.pixels.resize(size_t(all.Width) * size_t(all.Height));
            for (int y = 0; y < all.Height; ++y)
                std::memcpy(&mesh.pixels[size_t(y) * size_t(all.Width)],
                            static_cast<const unsigned char*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                            size_t(all.Width) * 4);
            bitmap.UnlockBits(&data);
        }
    }
    Gdiplus::GdiplusShutdown(token);
}

} // namespace

bool LoadMesh(const wchar_t* path, CMesh& mesh)
{
    mesh = CMesh();
    std::vector<unsigned char> bytes;
    if (!path || !ReadFileBytes(path, bytes) || !ParseMesh(bytes, mesh)) {
        mesh = CMesh();
        return false;
    }
    std::wstring picture = path;
    const size_t dot = picture.find_last_of(L'.');
    const size_t slash = picture.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        picture.erase(dot);
    LoadPicture(picture + L".png", mesh);
    return true;
}

} // namespace Qorm::Standin
