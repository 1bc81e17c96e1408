// TObjectManager: a process-wide list of objects that live until the process ends.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

namespace Zuli {
class CWnd;
}

// Owns its objects: the destructor deletes each through its virtual destructor. Objects are
// added, never taken out, so that code holding one may keep it for the process's life.
template <class T>
class TObjectManager {
public:
    TObjectManager() { m_objects.SetCompareFunction(ComparePointerElements); }
    ~TObjectManager()
    {
        for (T* object : m_objects)
            delete object;
        m_objects.RemoveAll();
    }
    TObjectManager(const TObjectManager&) = delete;
    TObjectManager& operator=(const TObjectManager&) = delete;

    // Takes the object over; false (and the object deleted) when the list cannot grow.
    bool Add(T* object)
    {
        if (m_objects.Add(object) >= 0)
            return true;
        delete object;
        return false;
    }
    [[nodiscard]] int GetCount() const { return m_objects.GetCount(); }

private:
    TArray<T*, T*> m_objects;
};

// The process's registry of window objects that wrap windows nobody else owns.
TObjectManager<Zuli::CWnd>& GetWindowObjects();

} // namespace Velmorak
