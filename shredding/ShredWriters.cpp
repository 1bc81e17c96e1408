// The pass writers and the per-chunk progress report of the secure-deletion engine.
#include "shredding/ShredWriters.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "core/base/Result.h"
#include "crypto/base/Progress.h"

namespace Velmorak {

namespace {

bool IsRandomEntry(const KWZ_PATTERN& entry)
{
    return entry.length == 1 && entry.value[0] == KWZ_RANDOM;
}

// One chunk at the file pointer, then a flush whatever became of it: each pass must reach the
// medium before the next begins.
bool WriteChunk(KWZ_STATE& state, uint32_t size)
{
    const KWZ_SYSTEM& system = kwz_System();
    bool ok = false;
    if (state.abort) {
        state.writeError = ERROR_CANCELLED;
    } else {
        DWORD written = 0;
        ok = system.WriteFile(state.target, state.buffer, size, &written, nullptr) != FALSE;
        state.writeError = ok ? 0 : GetLastError();
        if (ok && written != size) {
            // a short write that calls itself a success: the medium is full
            ok = false;
            state.writeError = ERROR_DISK_FULL;
        }
    }
    (void)system.FlushFileBuffers(state.target); // a failed flush shows in the next write
    return ok;
}

// The common pass loop. patterns null: every pass random.
bool WritePasses(const KWZ_PATTERN* patterns)
{
    KWZ_STATE& state = kwz_GetState();
    state.passCount = state.scheme.passes;
    const uint32_t chunk = kwz_GetChunkSize(state.byteCount, state.volume.sectorSize);
    for (uint16_t pass = 1; pass <= state.passCount; ++pass) {
        state.currentPass = pass;
        (void)kwz_ReportPassProgress(); // a cancel shows through the abort flag
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(state.start);
        (void)SetFilePointerEx(state.target, at, nullptr, FILE_BEGIN); // a wrong position fails the write
        const KWZ_PATTERN* entry = patterns ? &patterns[pass - 1] : nullptr;
        const bool random = !entry || IsRandomEntry(*entry);
        if (!random)
            kwz_FillPattern(state.buffer, chunk, *entry);
        uint64_t remaining = state.byteCount;
        uint32_t size = chunk;
        while (remaining) {
            if (remaining < size)
                size = uint32_t(remaining);
            if (random && !kwz_FillRandomBytes(state.buffer, size)) {
                state.writeError = ERROR_INTERNAL_ERROR;
                return false;
            }
            if (!WriteChunk(state, size))
                return false;
            state.written += size;
            remaining -= size;
            (void)kwz_ReportPassProgress(); // a cancel shows in state.abort
        }
    }
    return true;
}

} // namespace

bool kwz_WriteRandomPasses()
{
    return WritePasses(nullptr);
}

bool kwz_WritePatternPasses()
{
    const KWZ_STATE& state = kwz_GetState();
    if (!state.schemePointer || !state.scheme.patterns)
        return false;
    return WritePasses(state.scheme.patterns);
}

bool kwz_WriteGutmannPasses()
{
    KWZ_STATE& state = kwz_GetState();
    if (!state.schemePointer || !state.scheme.patterns || state.scheme.passes != 35)
        return false;
    // the 27 fixed patterns in a new order for every range; the random passes stay outside
    if (!kwz_ShuffleEntries(state.scheme.patterns + 4, 27)) {
        state.writeError = ERROR_INTERNAL_ERROR;
        return false;
    }
    return WritePasses(state.scheme.patterns);
}

void kwz_ResetCounters()
{
    KWZ_STATE& state = kwz_GetState();
    state.percent = 0;
    state.currentPass = 1;
    state.passCount = 1;
    state.written = 0;
    state.progressSize = 0;
}

int kwz_ReportPassProgress()
{
    KWZ_STATE& state = kwz_GetState();
    if (!state.progressSize || state.passCount < 1)
        return 1;
    KWZ_PROGRESS& record = state.progress;
    record.phase = state.phase;
    record.path = state.path;
    if (!state.freeze) {
        uint64_t percent = state.written * 100 / (state.progressSize * state.passCount);
        state.percent = uint8_t(percent > 100 ? 100 : percent);
        record.pass = state.currentPass;
        record.passes = state.passCount;
        record.size = state.progressSize;
        record.percent = state.percent;
        record.done = state.written / state.passCount;
    }
    return kwz_ReportPercent(state.percent);
}

int kwz_ReportPercent(uint32_t percent)
{
    KWZ_STATE& state = kwz_GetState();
    if (percent > 100)
        percent = 100;
    state.progress.percent = percent;
    if (!state.sink || state.abort)
        return 0;
    CBFXARG detail = {};
    detail.raw = reinterpret_cast<uintptr_t>(&state.progress);
    (void)state.sink->Notify(KWZ_NOTIFY_DETAIL, detail); // only the position report may cancel
    CBFXARG position = {};
    position.value = percent;
    const int answer = state.sink->Notify(CBFX_POSITION, position);
    if (answer == RESULT_USER_CANCELED)
        state.abort = 1;
    return answer;
}

} // namespace Velmorak
