// Answers every question the office asks while it loads a document with
// Abort, and remembers whether one of them was a password request.
#pragma once

#include "platform/office/uno_headers.h"

#include <string>

class AbortingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    bool passwordRequested() const { return m_passwordRequested; }
    // The type names of the requests, for diagnostics.
    const std::string& requests() const { return m_requests; }

private:
    bool m_passwordRequested = false;
    std::string m_requests;
};
