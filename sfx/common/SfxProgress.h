// Progress of the stub: the sink that long operations report to, the scope helpers, the
// percentage rule, and the receiver that folds nested scopes into one number.
#pragma once

namespace Velmorak {
namespace Sfx {

enum : int {
    SFX_PROGRESS_BEGIN = 100,        // with a range
    SFX_PROGRESS_BEGIN_STEP = 101,   // with a weight
    SFX_PROGRESS_POSITION = 102,
    SFX_PROGRESS_END_STEP = 104,
    SFX_PROGRESS_END = 105,
};

typedef int (*SfxProgressFunction)(int code, long value, void* context1, void* context2);

struct SfxProgressSink {
    SfxProgressFunction function;
    void* context1;
    void* context2;
};

// Nothing for a null sink or one without function: 0.
[[nodiscard]] int SendProgress(SfxProgressSink* sink, int code, long value);

// A scope of a range on a sink, ended when it goes; null sinks are allowed.
class CSfxProgressScope {
public:
    explicit CSfxProgressScope(SfxProgressSink* sink, long range = 100);
    ~CSfxProgressScope() { End(); }
    CSfxProgressScope(const CSfxProgressScope&) = delete;
    CSfxProgressScope& operator=(const CSfxProgressScope&) = delete;
    [[nodiscard]] int SetPosition(long position) { return SendProgress(m_sink, SFX_PROGRESS_POSITION, position); }
    void End();

private:
    SfxProgressSink* m_sink;
    bool m_open;
};

// A step of a weight inside the current scope, ended when it goes.
class CSfxProgressStep {
public:
    CSfxProgressStep(SfxProgressSink* sink, long weight);
    ~CSfxProgressStep() { End(); }
    CSfxProgressStep(const CSfxProgressStep&) = delete;
    CSfxProgressStep& operator=(const CSfxProgressStep&) = delete;
    void End();

private:
    SfxProgressSink* m_sink;
    bool m_open;
};

// a * 100 / b, 100 when a equals b; both divided by 100 first when either exceeds 10,000; 0
// for a divisor that is (or becomes) 0. When capped the result is at most 100.
long Percent(unsigned long a, unsigned long b, bool capped);

// Folds nested scopes into one number (codes 100/200 begin, 101 step, 102 position, 104 end
// step, 105/201 end); an attached owner receives (102, percentage) for every position and the
// other codes as they come.
class CSfxProgress {
public:
    static const int kMaxDepth = 32;

    [[nodiscard]] int Receive(int code, long value);
    // The sink that feeds this receiver.
    SfxProgressSink Sink();
    void Attach(SfxProgressSink* owner) { m_owner = owner; }
    long GetPercent() const;
    bool IsActive() const { return m_active; }
    bool IsDone() const { return m_done; }

private:
    long m_ranges[kMaxDepth] = {};
    long m_weights[kMaxDepth] = {};
    long m_offsets[kMaxDepth] = {};
    int m_depth = 0;   // open steps
    long m_position = 0;
    long m_folded = 0;
    bool m_active = false;
    bool m_done = false;
    SfxProgressSink* m_owner = nullptr;
};

} // namespace Sfx
} // namespace Velmorak
