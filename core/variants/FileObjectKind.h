// IFileObjectKind: what a variant of type 3100 needs of the file object it holds. File objects
// belong to the files library, which is built on the variants; it installs its kind here, so
// that a variant holds, copies and serialises one without knowing files.
#pragma once
#include <cstdint>

namespace Velmorak {

class CDataContainer;
class CFileObject;

class IFileObjectKind {
public:
    // A new empty file object; null when memory is short.
    virtual CFileObject* Create() = 0;
    virtual void Destroy(CFileObject* file) = 0;
    // Copies the keyed list of one file object into another (not its base folder).
    virtual void CopyList(CFileObject& to, const CFileObject& from) = 0;
    // The word of the variant header, and the object's own stream after it (see CFileObject).
    virtual uint32_t GetSerializedSize(CFileObject& file, CDataContainer& stream) = 0;
    [[nodiscard]] virtual int Serialize(CFileObject& file, CDataContainer& stream) = 0;

protected:
    ~IFileObjectKind() = default;
};

// Installed once by the files library (FileObject.cpp, when the program is loaded). Until then
// a variant cannot become a file object: retyping it to 3100 leaves it empty, as when memory
// is short.
void SetFileObjectKind(IFileObjectKind* kind);
IFileObjectKind* GetFileObjectKind();

} // namespace Velmorak
