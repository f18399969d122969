#include "platform/cancel_token.h"

void CancelToken::cancel()
{
    // The hooks run under the lock, so that removeHook returns only once its
    // hook can no longer run: its owner may then go.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cancelled)
        return;
    m_cancelled = true;
    for (auto& [id, hook] : m_hooks)
        hook();
}

bool CancelToken::cancelled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

int CancelToken::addHook(std::function<void()> hook)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int id = ++m_nextId;
    if (m_cancelled) {
        lock.unlock();
        hook();
        return id;
    }
    m_hooks.emplace(id, std::move(hook));
    return id;
}

void CancelToken::removeHook(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hooks.erase(id);
}

namespace {

thread_local CancelToken* t_current = nullptr;

}  // namespace

CancelScope::CancelScope(CancelToken* token) : m_previous(t_current)
{
    t_current = token;
}

CancelScope::~CancelScope()
{
    t_current = m_previous;
}

CancelToken* CancelScope::current()
{
    return t_current;
}
