// The stand-in's model files: a mesh in a small binary format of ours (FORMAT.md) and the PNG
// picture beside it.
#pragma once
#include <windows.h>
#include <vector>

namespace Qorm::Standin {

struct CMeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct CMesh {
    std::vector<CMeshVertex> vertices;
    std::vector<unsigned> indices; // three per triangle
    // the picture as 32-bit BGRA rows from the top; empty without one
    std::vector<unsigned> pixels;
    int width = 0;
    int height = 0;
};

// Reads "<name>.dat" and "<name>.png"; false when the mesh file is missing or malformed (a
// missing picture leaves the mesh untextured).
bool LoadMesh(const wchar_t* path, CMesh& mesh);

} // namespace Qorm::Standin
