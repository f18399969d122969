// The presentation automation objects implemented with LibreOffice Impress:
// Application, Presentations, Presentation, PageSetup, Slides and Slide.
// Every invoke catches what UNO throws and hands it back as a failure.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/office/impress_session.h"
#include "platform/office/outside_links.h"

#include <memory>

// The object createImpressApplication hands out, built around a session that is already connected.
// Objects a caller still holds after the office has quit share that session, so they keep a valid
// ImpressSession whose alive() is then false.
class ImpressApplication : public AutoDispatch {
public:
    explicit ImpressApplication(std::shared_ptr<ImpressSession> session) : m_session(std::move(session)) {}
    // Never left running: an Application that was not asked to quit ends its office here.
    ~ImpressApplication() override;
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    // Shared with the other objects: letting go of this pointer runs the session's destructor only
    // when nothing else holds it, so ending the office at a given moment takes a call to quit().
    std::shared_ptr<ImpressSession> m_session;
};

// Keeps the session and no UNO reference of its own, so it holds nothing that belongs to a single
// document.
class ImpressPresentations : public AutoDispatch {
public:
    explicit ImpressPresentations(std::shared_ptr<ImpressSession> session) : m_session(std::move(session)) {}
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    AutoResult open(const std::string& path);
    std::shared_ptr<ImpressSession> m_session;
};

class ImpressPresentation : public AutoDispatch {
public:
    // linkFree: the copy the office opened in place of the deck, kept while it is open.
    ImpressPresentation(std::shared_ptr<ImpressSession> session,
                        css::uno::Reference<css::lang::XComponent> document,
                        std::shared_ptr<const LinkFreeDeck> linkFree = nullptr)
        : m_session(std::move(session)), m_linkFree(std::move(linkFree)), m_document(std::move(document))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::shared_ptr<ImpressSession> m_session;
    std::shared_ptr<const LinkFreeDeck> m_linkFree;  // before m_document: it outlives the open document
    css::uno::Reference<css::lang::XComponent> m_document;
};

class ImpressPageSetup : public AutoDispatch {
public:
    ImpressPageSetup(std::shared_ptr<ImpressSession> session, css::uno::Reference<css::drawing::XDrawPages> pages)
        : m_session(std::move(session)), m_pages(std::move(pages))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::shared_ptr<ImpressSession> m_session;
    css::uno::Reference<css::drawing::XDrawPages> m_pages;
};

class ImpressSlides : public AutoDispatch {
public:
    ImpressSlides(std::shared_ptr<ImpressSession> session, css::uno::Reference<css::drawing::XDrawPages> pages)
        : m_session(std::move(session)), m_pages(std::move(pages))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::shared_ptr<ImpressSession> m_session;
    css::uno::Reference<css::drawing::XDrawPages> m_pages;
};

// A draw page's transition and advance, read as the object model's values.
class ImpressSlideShowTransition : public AutoDispatch {
public:
    ImpressSlideShowTransition(std::shared_ptr<ImpressSession> session,
                               css::uno::Reference<css::drawing::XDrawPage> page)
        : m_session(std::move(session)), m_page(std::move(page))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::shared_ptr<ImpressSession> m_session;
    // The page itself is held and no index, so nothing here has to be renumbered when slides are
    // added or removed.
    css::uno::Reference<css::drawing::XDrawPage> m_page;
};

// The presentation-wide show settings (the endless show).
class ImpressSlideShowSettings : public AutoDispatch {
public:
    ImpressSlideShowSettings(std::shared_ptr<ImpressSession> session,
                             css::uno::Reference<css::lang::XComponent> document)
        : m_session(std::move(session)), m_document(std::move(document))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::shared_ptr<ImpressSession> m_session;
    css::uno::Reference<css::lang::XComponent> m_document;
};

class ImpressSlide : public AutoDispatch {
public:
    // pages: the deck's slides, which the page's links are resolved against.
    ImpressSlide(std::shared_ptr<ImpressSession> session, css::uno::Reference<css::drawing::XDrawPage> page,
                 css::uno::Reference<css::drawing::XDrawPages> pages = {})
        : m_session(std::move(session)), m_page(std::move(page)), m_pages(std::move(pages))
    {
    }
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    AutoResult exportImage(const std::string& fileName, int32_t width, int32_t height);
    AutoResult contentMember(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args);
    std::shared_ptr<ImpressSession> m_session;
    css::uno::Reference<css::drawing::XDrawPage> m_page;
    css::uno::Reference<css::drawing::XDrawPages> m_pages;
};
