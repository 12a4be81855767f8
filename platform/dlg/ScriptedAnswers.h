// The answers a test scripts for a standard dialog, handed out in order: each is a value or a
// cancel; a dialog that finds none left counts as unscripted and is cancelled.
#pragma once

#include <platform/core/Types.h>

#include <cstddef>
#include <vector>

namespace platform::test {

template <class T>
class ScriptedAnswers {
public:
    void Answer(const T& value) { m_steps.push_back({true, value}); }
    void Cancel() { m_steps.push_back({false, T{}}); }

    int unscripted = 0;

protected:
    // The next answer: TRUE with *out set, or FALSE (a cancel, or none left).
    BOOL Next(T* out)
    {
        if (m_next >= m_steps.size()) {
            ++unscripted;
            return FALSE;
        }
        const Step& s = m_steps[m_next++];
        if (s.ok)
            *out = s.value;
        return s.ok ? TRUE : FALSE;
    }

private:
    struct Step {
        bool ok;
        T value;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

} // namespace platform::test
