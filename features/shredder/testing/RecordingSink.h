// Test helper: a progress sink that keeps every report as "code(value)", texts as "code:text".
#pragma once
#include "crypto/base/Progress.h"
#include <string>
#include <vector>

namespace Velmorak::Shredder {

class CRecordingSink : public ICBFX {
public:
    int Notify(int code, CBFXARG argument) override
    {
        if (code == CBFX_STATUS_TEXT || code == CBFX_PHASE_NAME)
            reports.push_back(std::to_string(code) + ":" + Narrow(argument.text));
        else
            reports.push_back(std::to_string(code) + "(" + std::to_string(int(argument.value)) + ")");
        return answer;
    }
    // The reports of the given codes only, in order.
    std::vector<std::string> Only(std::initializer_list<int> codes) const
    {
        std::vector<std::string> kept;
        for (const std::string& report : reports) {
            for (int code : codes) {
                if (report.compare(0, 3, std::to_string(code)) == 0)
                    kept.push_back(report);
            }
        }
        return kept;
    }
    // Every report joined by spaces, for one comparison with a readable failure.
    std::string Joined(std::initializer_list<int> codes) const
    {
        std::string text;
        for (const std::string& report : Only(codes))
            text += (text.empty() ? "" : " ") + report;
        return text;
    }

    std::vector<std::string> reports;
    int answer = 0;

private:
    static std::string Narrow(const wchar_t* text)
    {
        std::string narrow;
        for (; text && *text; ++text)
            narrow += *text < 128 ? char(*text) : '?';
        return narrow;
    }
};

} // namespace Velmorak::Shredder
