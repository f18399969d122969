// A job's stop request, asked for on one thread (a user's Esc) and honoured
// on another (the job's). What must end at once when it comes (an office
// blocked in a call) hangs a hook on the token; the job itself looks at
// cancelled() between its steps.
#pragma once

#include <functional>
#include <map>
#include <mutex>

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Runs every hook once; later calls do nothing. A hook must not call
    // back into the token.
    void cancel();
    bool cancelled() const;

    // A hook added after cancel() runs at once. The id removes it.
    int addHook(std::function<void()> hook);
    void removeHook(int id);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    int m_nextId = 0;
    std::map<int, std::function<void()>> m_hooks;
};

// The token of the job running on this thread: the offices started on it
// while the scope lives end when the token is cancelled. A thread a job
// starts for its work opens a scope of its own with the job's token.
class CancelScope {
public:
    explicit CancelScope(CancelToken* token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    // nullptr when no job scope is open on this thread.
    static CancelToken* current();

private:
    CancelToken* m_previous;
};
