// The working copy's progress record: the sink its operations report to, and the relay that
// turns nested ranges and weighted steps into one whole percentage for the owner.
#pragma once
#include "crypto/base/Progress.h"
#include "crypto/base/ProgressDispatcher.h"
#include <cstdint>

namespace Velmorak {
namespace FileManager {

class CFileManProgress {
public:
    CFileManProgress();
    CFileManProgress(const CFileManProgress&) = delete;
    CFileManProgress& operator=(const CFileManProgress&) = delete;

    // binding's user words are this record and its working copy (a CFileManCore). With the
    // relay on, the relay is the active sink; otherwise the binding is, when it has a callback.
    void Attach(const CBFXCONTEXT& binding);
    void SetRelay(int relay);
    // Null: the operations run without reports.
    CBFXCONTEXT* GetSink() const { return m_active; }
    [[nodiscard]] int GetScale() const { return m_scale; }
    [[nodiscard]] int GetPercentage() const { return m_percentage; }

    // A weight of 0 stands for the whole scale.
    void Begin(int weight);
    void End();
    void BeginStep(int weight);
    // With report set, the percentage reached is sent on as a position.
    void EndStep(int report);

    // The relay's callback. Only positions reach the owner (CFileManCore::OnProgress), whose
    // answer goes back to the reporter; a cancel the owner flagged stops it as well.
    [[nodiscard]] static int OnNotify(int code, CBFXARG argument, uintptr_t progress, uintptr_t core);

    // Pair Begin/End and BeginStep/EndStep on every way out of an operation.
    class Scope {
    public:
        Scope(CFileManProgress& progress, int weight) : m_progress(progress) { m_progress.Begin(weight); }
        ~Scope() { m_progress.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CFileManProgress& m_progress;
    };
    class Step {
    public:
        Step(CFileManProgress& progress, int weight) : m_progress(progress) { m_progress.BeginStep(weight); }
        ~Step() { m_progress.EndStep(0); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        CFileManProgress& m_progress;
    };

private:
    [[nodiscard]] int Relay(int code, CBFXARG argument, uintptr_t core);
    void Notify(int code, double value);

    CBFXCONTEXT* m_active = nullptr;
    CBFXCONTEXT m_binding;
    CBFXCONTEXT m_relay;
    CProgressModel m_model;
    int32_t m_percentage = 0;
    int32_t m_scale = 100;
    int32_t m_relayOn = 1;
    int32_t m_depth = 0;
    // When the owner last heard a position, for the repeats of one percentage.
    static const uint32_t kRepeatMs = 100;
    uint32_t m_lastAsked = 0;
    int32_t m_asked = 0;
};

} // namespace FileManager
} // namespace Velmorak
