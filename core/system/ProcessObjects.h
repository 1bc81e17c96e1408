// The process-wide objects: one explicit order of creation before the program's entry function
// and of destruction, in reverse, after it returns.
#pragma once
#include <utility>

namespace Velmorak {

// Rank of every process-wide object; creation runs in ascending rank. The objects live in
// different libraries and translation units, so their order cannot be left to the link order:
// each is defined with VELMORAK_PROCESS_OBJECT(rank), which has the toolchain construct it
// before every ordinary static object, in rank order, and register its destruction with the
// runtime's exit list at that moment, so destruction runs in exactly the reverse order.
//
// Ranks marked "joins here" belong to objects of other parts of the framework: their owner
// defines the object as
//     VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_STRING_TABLE) static TProcessObject<CStringTable, PROCESS_OBJECT_STRING_TABLE> s_stringTable;
// next to the class and reaches it through an accessor function of its own.
enum EProcessObjectRank {
    PROCESS_OBJECT_MESSAGES = 0,              // registered window messages (RegisteredMessages.h)
    PROCESS_OBJECT_SERIALIZABLE_CLASSES = 1,  // joins here: class name -> factory registry
    PROCESS_OBJECT_STRING_TABLE = 2,          // joins here: the string table of the program's module
    PROCESS_OBJECT_REGISTRY_KEY_CACHE = 3,    // joins here: the registry key cache
    PROCESS_OBJECT_CURRENT_LANGUAGE = 4,      // joins here: the shared current-language record
    PROCESS_OBJECT_ZIP_RESOURCES = 5,         // joins here: CZipResources, built from the module's folder
    PROCESS_OBJECT_DEVELOPER_CONFIG = 6,      // joins here: CDeveloperConfig
    PROCESS_OBJECT_APP_MODULE = 7,            // Zuli::CAppModule (ui/AppModule.h)
    PROCESS_OBJECT_UI_HOOK = 8,               // Zuli::CUIHook (ui/UIHook.h)
    PROCESS_OBJECT_VISUAL_STYLE_FLAG = 9,     // StartupFlags.h
    PROCESS_OBJECT_WINDOWS_XP_FLAG = 10,      // StartupFlags.h
    PROCESS_OBJECT_RESOURCE_PROVIDER = 11,    // joins here: Zuli::CResourceProviderWin32
    PROCESS_OBJECT_SYSTEM_COLORS = 12,        // joins here: SystemColors
    PROCESS_OBJECT_PRODUCT_STATION = 13,      // the product's CIPCStation (ProductStation.h)
    PROCESS_OBJECT_WINDOW_OBJECTS = 14,       // TObjectManager<Zuli::CWnd> (ui/ObjectManager.h)
    PROCESS_OBJECT_MENU_REFLECTOR = 15,       // joins here: Zuli::CMenuT<1>::CMenuReflector
    PROCESS_OBJECT_RANDOM_POOL = 16,          // joins here: the random pool of the random-data source
    PROCESS_OBJECT_KEY_DEVICES = 17,          // joins here: the key devices' map
    PROCESS_OBJECT_APPLICATION = 18,          // joins here: the application object (CTavrix8)
    PROCESS_OBJECT_LIBRARY_RECORDS = 19,      // joins here: static records of the libraries
    PROCESS_OBJECT_FEATURE_MODULE = 20,       // joins here: per feature module, deletion state and random pool
    PROCESS_OBJECT_PRIVATE_FAVORITES = 21,    // joins here: the private favorites' map
    PROCESS_OBJECT_BROWSER_RUNNING = 22,      // joins here: the trace destructor's browser-running flag
    PROCESS_OBJECT_GLOBE = 23,                // joins here: the 3D globe's configuration and object map
    PROCESS_OBJECT_RANK_COUNT
};

// GCC's init_priority: 101..65535, lower first, all of them before ordinary statics. The gaps
// leave room for objects that must sit between two ranks.
constexpr int ProcessObjectPriority(int rank) { return 1000 + 10 * rank; }
#define VELMORAK_PROCESS_OBJECT(rank) __attribute__((init_priority(::Velmorak::ProcessObjectPriority(rank))))

// The start-up record: every creation and destruction of a process-wide object, in order, as
// +(rank + 1) or -(rank + 1). It needs no construction, so it can be written at any moment.
void NoteProcessObject(int rank, bool created);
// The number of entries recorded; *entries receives the record.
[[nodiscard]] int GetProcessObjectJournal(const int** entries);

// A process-wide object of rank RANK: T plus its entry in the start-up record.
template <class T, int RANK>
class TProcessObject {
public:
    template <class... ARGS>
    explicit TProcessObject(ARGS&&... args) : m_object(std::forward<ARGS>(args)...) { NoteProcessObject(RANK, true); }
    ~TProcessObject() { NoteProcessObject(RANK, false); }
    TProcessObject(const TProcessObject&) = delete;
    TProcessObject& operator=(const TProcessObject&) = delete;
    T& Get() { return m_object; }

private:
    T m_object;
};

} // namespace Velmorak
