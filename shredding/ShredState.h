// The state record of the secure-deletion engine: one per module, used by one run at a time.
#pragma once
#include "core/text/Str.h"
#include "shredding/ShredScheme.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {

class ICBFX;

// The detail report whose value is the address of the engine's KWZ_PROGRESS record.
const int KWZ_NOTIFY_DETAIL = int(0xFFFF0001);
const uint32_t KWZ_WORK_BUFFER_SIZE = 0x102000;

// Option bits of a run.
enum : uint32_t {
    KWZ_OPTION_CLUSTERS = 0x4,   // overwrite files up to the end of their last cluster
    KWZ_OPTION_STREAMS = 0x8,    // also the alternate data streams (NT)
    KWZ_OPTION_FREESPACE = 0x100,
    KWZ_OPTION_ENTRIES = 0x200,
    KWZ_OPTION_MFT = 0x400,
    KWZ_OPTIONS_DEFAULT = 0xFFFFF7FF,
};

// What the engine is doing, in the progress record.
enum : uint32_t {
    KWZ_PHASE_FILE = 1,
    KWZ_PHASE_FREESPACE = 0x100,
    KWZ_PHASE_ENTRIES = 0x200,
    KWZ_PHASE_MFT = 0x400,
    KWZ_PHASE_RESERVE = 0x10000,
    KWZ_PHASE_REMOVE = 0x20000,
    KWZ_PHASE_PRESCAN = 0x1000000,
};

// File systems of the volume record.
enum : uint8_t {
    KWZ_FS_OTHER = 0,
    KWZ_FS_FAT = 1,
    KWZ_FS_FAT32 = 4,
    KWZ_FS_NTFS = 5,
};

// What the sink reads behind KWZ_NOTIFY_DETAIL.
struct KWZ_PROGRESS {
    uint32_t phase;
    TStrW path;
    uint32_t percent;
    uint32_t reserved;
    uint32_t pass;
    uint32_t passes;
    uint64_t size;
    uint64_t done; // written / passes
    void Clear();
};

struct KWZ_VOLUME {
    wchar_t root[4];       // "X:\", the letter a blank while unknown
    uint8_t fileSystem;
    uint32_t clusterSize;  // 0 unknown
    uint32_t sectorSize;   // 512 until known
    uint8_t valid;
};

struct KWZ_STATE {
    TStrW path;            // the run's path, later the stream being overwritten
    uint8_t isPath;        // 0 for a bare drive
    uint8_t mode;
    uint32_t options;
    KWZ_MODE scheme;
    KWZ_MODE* schemePointer;
    uint32_t slack;
    // the pass context
    HANDLE target;
    uint64_t start;
    uint64_t byteCount;
    uint8_t* buffer;       // the work buffer; set only while a run is active
    uint8_t* keptBuffer;   // the work buffer kept between runs while a CShredBufferHold lives
    uint32_t bufferHolds;
    KWZ_VOLUME volume;
    uint8_t abort;
    uint16_t currentPass;
    uint16_t passCount;
    uint8_t percent;
    uint64_t progressSize;
    uint64_t written;
    uint32_t overall;
    uint32_t phase;
    uint32_t stepsDone;
    uint32_t stepCount;
    uint32_t counters[3];
    ICBFX* sink;
    KWZ_PROGRESS progress;
    uint32_t freeze;
    // the system error of the write that failed, for the run's result
    DWORD writeError;
    // 1 on the NT line, 0 on Windows 9x
    uint8_t platformNT;
    // the engine's own code behind the last kwz_ShredPath, kept for the log when the file was
    // then deleted without overwriting
    int lastEngineResult;
    // the name a shredded file kept when its deletion failed, empty otherwise
    TStrW undeleted;

    KWZ_STATE();
};

// The module's engine state.
KWZ_STATE& kwz_GetState();

} // namespace Velmorak
