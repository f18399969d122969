// Pins the calling thread to one processor of those it may run on, as
// `taskset -c N` would, until the object goes.
#pragma once

#include <sched.h>

class OneProcessorAffinity {
public:
    OneProcessorAffinity();
    ~OneProcessorAffinity();
    OneProcessorAffinity(const OneProcessorAffinity&) = delete;
    OneProcessorAffinity& operator=(const OneProcessorAffinity&) = delete;

    bool pinned() const { return m_pinned; }
    // How many processors the thread had before.
    int before() const { return CPU_COUNT(&m_all); }

private:
    cpu_set_t m_all;
    bool m_pinned = false;
};
