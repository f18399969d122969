/*
 * Saves the thread's processor mask, narrows it to the lowest processor in it, and restores it on
 * destruction.
 */
#include "tests/support/affinity.h"

OneProcessorAffinity::OneProcessorAffinity()
{
    CPU_ZERO(&m_all);
    if (sched_getaffinity(0, sizeof m_all, &m_all) != 0)
        return;
    // A mask of {2, 3} gives 2.
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &m_all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
}

OneProcessorAffinity::~OneProcessorAffinity()
{
    if (m_pinned)
        sched_setaffinity(0, sizeof m_all, &m_all);
}
