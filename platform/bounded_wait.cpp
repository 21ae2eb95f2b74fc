/*
 * SilenceJudge decides, at each look, whether to stop waiting for a helper. Its clock starts at
 * construction, and both GivesUp overloads pass the elapsed time to GivesUpAt.
 */
#include "platform/bounded_wait.h"

#include "platform/thread_state.h"

namespace cancellable_wait {

SilenceJudge::SilenceJudge(int limitMs) : m_limitMs(limitMs)
{
    m_since.start();
}

bool SilenceJudge::GivesUp(pid_t helper)
{
    return GivesUp([helper] { return IsThreadBlocked(helper); });
}

bool SilenceJudge::GivesUp(const std::function<bool()>& helperBlocked)
{
    return GivesUpAt(m_since.elapsed(), helperBlocked);
}

bool SilenceJudge::GivesUpAt(qint64 elapsedMs, const std::function<bool()>& helperBlocked)
{
    if (elapsedMs < m_limitMs)
        return false;
    // With limit 150, a look at 160 that sees the helper blocked and one at 210 that sees it again
    // give up; any unblocked look resets the count.
    m_blockedLooks = helperBlocked() ? m_blockedLooks + 1 : 0;
    return m_blockedLooks >= 2 || elapsedMs >= qint64(m_limitMs) + kLongestExtraWaitMs;
}

}  // namespace cancellable_wait
