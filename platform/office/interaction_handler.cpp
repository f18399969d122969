/*
 * Picks the Abort answer of a request, when it offers one, and records what was asked so the
 * caller can explain a failed load.
 */
#include "platform/office/interaction_handler.h"

void SAL_CALL AbortingInteractionHandler::handle(const css::uno::Reference<css::task::XInteractionRequest>& request)
{
    if (!request.is())
        return;
    const css::uno::Any question = request->getRequest();
    // Also matches types derived from PasswordRequest, such as DocumentPasswordRequest.
    if (cppu::UnoType<css::task::PasswordRequest>::get().isAssignableFrom(question.getValueType()))
        m_passwordRequested = true;
    if (!m_requests.empty())
        m_requests += ", ";
    m_requests += fromOUString(question.getValueTypeName());

    const css::uno::Sequence<css::uno::Reference<css::task::XInteractionContinuation>> answers =
        request->getContinuations();
    for (sal_Int32 i = 0; i < answers.getLength(); ++i) {
        // Other kinds of answer give an empty reference here and are skipped.
        const css::uno::Reference<css::task::XInteractionAbort> abort(answers[i], css::uno::UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}
