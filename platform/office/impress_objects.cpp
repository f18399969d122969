/*
 * Answers the calls of a presentation program's object model by driving an office over UNO. A
 * caller walks from the application through its presentations to one opened document, and from
 * there to its slides and what each slide tells; invoke() picks the member by id and kind, checks
 * the arguments and hands out a value or a further object. The objects share one ImpressSession,
 * so once that has quit, those handed out earlier fail as disconnected. Work on a document runs
 * inside guarded(), which sets the time limit and turns UNO exceptions into faults. Slide pictures
 * come back as pixels and are encoded here, after the guarded part.
 */
#include "platform/office/impress_objects.h"
#include "platform/office/slide_interaction.h"

#include "platform/automation/powerpoint.h"
#include "platform/image/rgb_image.h"
#include "platform/office/impress_transition.h"
#include "platform/office/impress_server.h"
#include "platform/office/interaction_handler.h"
#include "platform/office/outside_links.h"
#include "platform/office/slide_content.h"
#include "platform/url.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace {

// For pictures whose longer side is at most kLongestStageSide, where a pixel is shown about as
// large as it was rendered and artefacts would be seen.
constexpr int kJpegQuality = 90;
// A slide rendered with a side longer than any movie's stage (1638 px) is
// for a page that scales it down to the screen: the finer pixels hide the
// lower quality, and the page stays within twice its bytes.
constexpr int32_t kLongestStageSide = 1638;
constexpr int kDenseJpegQuality = 85;
// Bounds the memory one export can ask for: 16384 x 16384 pixels at 3 bytes are 805,306,368 bytes,
// which still fits the 32-bit length of a UNO sequence. It also stays below kMaxRgbSide.
constexpr int32_t kMaxExportSide = 16384;

// The message names the kind as well as the number, because a known id asked for in the wrong way,
// such as Quit as a property, ends here too.
AutoError unknownMember(AutoDispId dispId, AutoInvokeKind kind)
{
    return autoError(AutoFault::unknownMember,
                     "no member " + std::to_string(dispId) +
                         (kind == AutoInvokeKind::method ? " (method)" : " (property get)"));
}

// Has to come first in a condition that goes on to look at args[0] and so on: the || after it
// stops the evaluation before an index past the end is touched.
bool expect(const std::vector<AutoValue>& args, size_t count)
{
    return args.size() == count;
}

// Runs one call against the office within the call's time limit and turns
// whatever UNO throws into a failure. A failure because the office went away
// under the call (killed by the watchdog, cancelled, crashed) says so, whatever
// the office answered last.
template <class Call>
AutoResult guarded(const std::shared_ptr<ImpressSession>& session, Call call, OfficeCall kind = OfficeCall::other)
{
    // Both checks come before the watch and the call, so a session that has quit or lost its
    // office fails at once, without a call that could only wait for an answer.
    if (!session->alive())
        return autoError(AutoFault::disconnected, "the presentation application has quit");
    if (session->ended())
        return session->officeEnded(autoError(AutoFault::disconnected, "the office was ended"))
            .value_or(autoError(AutoFault::disconnected, "the office was ended"));
    AutoResult result = [&]() -> AutoResult {
        // The watch lives only as long as this inner lambda. It is gone before officeEnded() is
        // asked below, so the time limit covers the call and nothing after it.
        const OfficeWatchdog::Watch watch = session->watch(kind);
        try {
            // The catch clauses run from the special to the general, since css::uno::Exception is
            // the base of the other two and would swallow them if it stood first. Exceptions from
            // outside UNO are not caught and leave guarded().
            return call();
        } catch (const css::lang::DisposedException& e) {
            return autoError(AutoFault::disconnected, "office connection lost: " + fromOUString(e.Message));
        } catch (const css::lang::IndexOutOfBoundsException& e) {
            return autoError(AutoFault::indexOutOfRange, fromOUString(e.Message));
        } catch (const css::uno::Exception& e) {
            return autoError(AutoFault::callFailed, fromOUString(e.Message));
        }
    }();
    // Only a failure is put down to the office's end. A result that was already obtained stands,
    // even if the office goes away just after giving it.
    if (!result) {
        if (std::optional<AutoError> ended = session->officeEnded(result.error()))
            return *ended;
    }
    return result;
}

css::beans::PropertyValue property(const char* name, const css::uno::Any& value)
{
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Sequences are built from arrays: the initialiser-list form is internal to the office.
css::uno::Sequence<css::beans::PropertyValue> properties(const std::vector<css::beans::PropertyValue>& values)
{
    // The sequence copies the elements, so the vector may be a temporary that dies at the end of
    // the caller's statement.
    return css::uno::Sequence<css::beans::PropertyValue>(values.data(), sal_Int32(values.size()));
}

// The path's bytes percent-encoded as they are: a name that is not UTF-8
// still names its file, where a conversion to text would lose it.
rtl::OUString fileUrl(const std::string& path)
{
    // Needs an absolute path: its leading slash ends the empty host part of the URL. With a
    // relative path the first folder would be read as a host name.
    return toOUString("file://" + percentEncode(path, true));
}

float pointsFromHundredthsOfMm(sal_Int32 value)
{
    // An inch is 72 points or 2540 hundredths of a millimetre, so a page 25400 wide gives 25400 *
    // 72 / 2540 = 720 points. Computed in double and narrowed once at the end.
    return float(double(value) * 72.0 / 2540.0);
}

}  // namespace

// ---- Application

ImpressApplication::~ImpressApplication()
{
    // Ends the session for the objects handed out earlier as well, even if they outlive this one.
    // After a Quit call this is the second quit() on the same session, so quit() has to bear being
    // repeated.
    m_session->quit();
}

AutoResult ImpressApplication::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    // Creating the object asks nothing of the office, so a plain alive() check stands here in
    // place of guarded().
    if (dispId == PptDispId::Presentations && kind == AutoInvokeKind::propertyGet) {
        if (!m_session->alive())
            return autoError(AutoFault::disconnected, "the presentation application has quit");
        return AutoValue::object(std::make_shared<ImpressPresentations>(m_session));
    }
    if (dispId == PptDispId::Quit && kind == AutoInvokeKind::method) {
        if (!expect(args, 0))
            return autoError(AutoFault::badArguments, "Quit takes no arguments");
        m_session->quit();
        return AutoValue();
    }
    if (dispId == PptDispId::ResidentMegabytes && kind == AutoInvokeKind::propertyGet) {
        if (!m_session->alive())
            return autoError(AutoFault::disconnected, "the presentation application has quit");
        // The shift by 20 divides by 1,048,576 and rounds down: 314,572,800 bytes give 300. The
        // cap is applied while the value is still 64 bits wide, before the cast could wrap it.
        return AutoValue::int32(int32_t(std::min<long long>(m_session->residentBytes() >> 20, INT32_MAX)));
    }
    return unknownMember(dispId, kind);
}

// ---- Presentations

AutoResult ImpressPresentations::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if (dispId != PptDispId::Open || kind != AutoInvokeKind::method)
        return unknownMember(dispId, kind);
    // file name, read-only, untitled, with window
    if (!expect(args, 4) || !args[0].asString() || !args[1].asInt32() || !args[2].asInt32() || !args[3].asInt32())
        return autoError(AutoFault::badArguments, "Open takes a file name and three integers");
    // The three integers are checked for their type and then dropped; open() settles read-only and
    // hidden itself.
    return open(*args[0].asString());
}

AutoResult ImpressPresentations::open(const std::string& path)
{
    // Looked at here before the office is involved, so that a missing file, a folder and an empty
    // file each get a fault of their own. Any failure of stat counts as fileNotFound, and the
    // errno text in the message tells them apart.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return autoError(AutoFault::fileNotFound, path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return autoError(AutoFault::notAPresentation, path + " is not a file");
    // The office would take an empty file for a new blank presentation.
    if (info.st_size == 0)
        return autoError(AutoFault::fileEmpty, path + " is empty");
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();

    // With links blocked the office opens a copy that has none: its own
    // block lets some kinds through.
    std::shared_ptr<const LinkFreeDeck> linkFree;
    // Two names from here on: opened is what the office loads and may become the copy, while
    // absolute remains the caller's file and is the one that error messages show.
    std::string opened = absolute;
    int linksLeftOut = 0, addressesLeftOut = 0;
    if (m_session->blocksLinks()) {
        OutsideLinksOutcome copied;
        linkFree = sharedLinkFreeDeck(absolute, copied);
        // Only the none case goes on to linkFree->path() below; the other cases return. A new
        // fault value needs a case that returns as well, or the code would go on without knowing
        // that there is a deck.
        switch (copied.fault) {
        case OutsideLinksFault::none:
            break;
        case OutsideLinksFault::encrypted:
            return autoError(AutoFault::passwordProtected, copied.detail);
        case OutsideLinksFault::otherKind:
        case OutsideLinksFault::damaged:
            return autoError(AutoFault::notAPresentation, "its links cannot be removed: " + copied.detail);
        case OutsideLinksFault::unwritable:
            return autoError(AutoFault::callFailed, "no copy without links: " + copied.detail);
        }
        opened = linkFree->path();
        linksLeftOut = copied.linksLeftOut;
        addressesLeftOut = copied.addressesLeftOut;
    }

    return guarded(
        m_session,
        [&]() -> AutoResult {
            // Kept in a reference of our own beside the one passed to the office, because after
            // loading it is asked whether a password was wanted and what else the office
            // requested.
            rtl::Reference<AbortingInteractionHandler> handler(new AbortingInteractionHandler);
            // Opened read-only and hidden whatever the flags say: the document is
            // only read, and a read-only document leaves no lock file beside it.
            const css::uno::Sequence<css::beans::PropertyValue> arguments = properties({
                property("Hidden", css::uno::Any(true)),
                property("ReadOnly", css::uno::Any(true)),
                property("MacroExecutionMode", css::uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                property("UpdateDocMode", css::uno::Any(css::document::UpdateDocMode::NO_UPDATE)),
                property("InteractionHandler",
                         css::uno::Any(css::uno::Reference<css::task::XInteractionHandler>(handler.get()))),
            });
            css::uno::Reference<css::lang::XComponent> document;
            std::string failure;
            // An IOException is only remembered, not returned, because the password check that
            // follows has to come first: a protected file can fail to load in this way too.
            // Exceptions not named here go on to guarded(), so a lost connection is still reported
            // as disconnected.
            try {
                document = m_session->desktop()->loadComponentFromURL(fileUrl(opened), "_blank", 0, arguments);
            } catch (const css::lang::IllegalArgumentException& e) {
                if (handler->passwordRequested())
                    return autoError(AutoFault::passwordProtected, absolute + " asks for a password");
                return autoError(AutoFault::fileNotFound, absolute + ": " + fromOUString(e.Message));
            } catch (const css::io::IOException& e) {
                failure = fromOUString(e.Message);
            }
            // Checked before the missing document, since both can be true at once and the password
            // is the more useful answer. A document that was loaded all the same is disposed of,
            // so that it does not stay open in the office.
            if (handler->passwordRequested()) {
                if (document.is())
                    document->dispose();
                return autoError(AutoFault::passwordProtected, absolute + " asks for a password");
            }
            if (!document.is())
                return autoError(AutoFault::notAPresentation,
                                 absolute + " could not be loaded" + (failure.empty() ? "" : ": " + failure) +
                                     (handler->requests().empty() ? "" : " (" + handler->requests() + ")"));
            // The office loads text documents and spreadsheets just as readily, so a successful
            // load does not yet mean slides. Such a document is closed before the fault is
            // returned; otherwise it would stay open with nobody holding it.
            const css::uno::Reference<css::lang::XServiceInfo> kind(document, css::uno::UNO_QUERY);
            if (!kind.is() || !kind->supportsService("com.sun.star.presentation.PresentationDocument")) {
                // close(true) hands the ownership over: if something in the office objects to
                // closing now, it becomes that party's duty to close the document later. dispose()
                // is only for a component that does not offer XCloseable.
                const css::uno::Reference<css::util::XCloseable> closeable(document, css::uno::UNO_QUERY);
                if (closeable.is())
                    closeable->close(true);
                else
                    document->dispose();
                return autoError(AutoFault::notAPresentation, absolute + " is not a presentation");
            }
            // Reached only when the document has loaded and is a presentation, so a deck that
            // fails to open adds nothing to the counts. The presentation is then given linkFree,
            // because the office still has that copy open.
            if (linkFree) {
                // The offices that share a long deck's export each open it and find the same.
                noteOfficeLinksLeftOut(linksLeftOut, addressesLeftOut);
            }
            return AutoValue::object(
                std::make_shared<ImpressPresentation>(m_session, document, std::move(linkFree)));
        },
        OfficeCall::open);
}

// ---- Presentation

namespace {

// The document's default language (its CharLocale) as a BCP 47 tag: the
// office keeps a tag it cannot split into language and country whole in
// the variant, under the language "qlt".
std::string languageTag(const css::uno::Reference<css::lang::XComponent>& document)
{
    // Returns an empty string when the document has no CharLocale or when its value is not a
    // locale, so a missing language is not a failure of the call.
    const css::uno::Reference<css::beans::XPropertySet> properties(document, css::uno::UNO_QUERY);
    css::lang::Locale locale;
    if (!properties.is() || !properties->getPropertySetInfo()->hasPropertyByName("CharLocale") ||
        !(properties->getPropertyValue("CharLocale") >>= locale))
        return "";
    // Language "de" with country "CH" gives "de-CH", and "eo" without a country gives "eo". For
    // "qlt" the variant already is the whole tag, for example "sr-Latn-RS", and is taken as it
    // stands.
    const rtl::OUString tag = locale.Language == "qlt"   ? locale.Variant
                              : locale.Country.isEmpty() ? locale.Language
                                                         : locale.Language + "-" + locale.Country;
    return rtl::OUStringToOString(tag, RTL_TEXTENCODING_UTF8).getStr();
}

}  // namespace

AutoResult ImpressPresentation::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    const bool get = kind == AutoInvokeKind::propertyGet;
    // Lets through only the listed pairs of member and kind, which is why the code below can tell
    // the members apart by id alone. A new member has to be added both here and there, or it ends
    // up in the PageSetup answer at the end.
    if (!((dispId == PptDispId::Slides && get) || (dispId == PptDispId::PageSetup && get) ||
          (dispId == PptDispId::SlideShowSettings && get) || (dispId == PptDispId::LanguageTag && get) ||
          (dispId == PptDispId::Close && !get)))
        return unknownMember(dispId, kind);
    if (!expect(args, 0))
        return autoError(AutoFault::badArguments, "no arguments expected");
    // Close empties m_document, so a second Close, or any other member asked for after it, is
    // answered here without going to the office.
    if (!m_document.is())
        return autoError(AutoFault::disconnected, "the presentation is closed");
    return guarded(m_session, [&]() -> AutoResult {
        if (dispId == PptDispId::Close) {
            const css::uno::Reference<css::util::XCloseable> closeable(m_document, css::uno::UNO_QUERY);
            // Taken out of the member before closing: if close() throws, this object still counts
            // as closed and does not touch the document again. The clear() makes the member empty
            // even where moving a UNO reference merely copies it.
            css::uno::Reference<css::lang::XComponent> document = std::move(m_document);
            m_document.clear();
            if (closeable.is())
                closeable->close(true);
            else
                document->dispose();
            return AutoValue();
        }
        if (dispId == PptDispId::SlideShowSettings)
            return AutoValue::object(std::make_shared<ImpressSlideShowSettings>(m_session, m_document));
        if (dispId == PptDispId::LanguageTag)
            return AutoValue::string(languageTag(m_document));
        // A document without draw pages makes UNO_QUERY_THROW throw, which guarded() turns into
        // callFailed. Slides and PageSetup get the same page collection; PageSetup measures its
        // first page.
        const css::uno::Reference<css::drawing::XDrawPagesSupplier> supplier(m_document, css::uno::UNO_QUERY_THROW);
        const css::uno::Reference<css::drawing::XDrawPages> pages = supplier->getDrawPages();
        if (dispId == PptDispId::Slides)
            return AutoValue::object(std::make_shared<ImpressSlides>(m_session, pages));
        return AutoValue::object(std::make_shared<ImpressPageSetup>(m_session, pages));
    });
}

// ---- PageSetup

AutoResult ImpressPageSetup::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if ((dispId != PptDispId::SlideWidth && dispId != PptDispId::SlideHeight) ||
        kind != AutoInvokeKind::propertyGet)
        return unknownMember(dispId, kind);
    if (!expect(args, 0))
        return autoError(AutoFault::badArguments, "no arguments expected");
    return guarded(m_session, [&]() -> AutoResult {
        // All slides of a presentation share one size; the first one tells it.
        if (m_pages->getCount() < 1)
            return autoError(AutoFault::callFailed, "the presentation has no slides to measure");
        const css::uno::Reference<css::beans::XPropertySet> page(m_pages->getByIndex(0), css::uno::UNO_QUERY_THROW);
        // Stays 0 when the property holds something that is not an integer, because a failed >>=
        // leaves its target alone.
        sal_Int32 size = 0;
        page->getPropertyValue(dispId == PptDispId::SlideWidth ? rtl::OUString("Width")
                                                               : rtl::OUString("Height")) >>= size;
        return AutoValue::real(pointsFromHundredthsOfMm(size));
    });
}

// ---- Slides

AutoResult ImpressSlides::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if (dispId == PptDispId::Count && kind == AutoInvokeKind::propertyGet) {
        if (!expect(args, 0))
            return autoError(AutoFault::badArguments, "Count takes no arguments");
        // Hidden slides count too: every slide is exported.
        return guarded(m_session, [&]() -> AutoResult { return AutoValue::int32(m_pages->getCount()); });
    }
    if (dispId == PptDispId::Item && kind == AutoInvokeKind::method) {
        if (!expect(args, 1) || !args[0].asInt32())
            return autoError(AutoFault::badArguments, "Item takes a slide number");
        const int32_t number = *args[0].asInt32();
        return guarded(m_session, [&]() -> AutoResult {
            // Slide numbers start at 1 and the office's index at 0, so slide 1 is index 0 and,
            // with 12 slides, 12 is the last number accepted. The count is asked for anew on each
            // call, and checking it here gives a message with the caller's own number.
            if (number < 1 || number > m_pages->getCount())
                return autoError(AutoFault::indexOutOfRange, "no slide " + std::to_string(number));
            css::uno::Reference<css::drawing::XDrawPage> page(m_pages->getByIndex(number - 1),
                                                              css::uno::UNO_QUERY_THROW);
            // The slide gets the whole page collection besides its own page, because reading its
            // links needs both.
            return AutoValue::object(std::make_shared<ImpressSlide>(m_session, page, m_pages));
        });
    }
    return unknownMember(dispId, kind);
}

// ---- SlideShowTransition

namespace {

// An optional property of the page, or fallback when the office has none of that name.
template <class T>
T pageProperty(const css::uno::Reference<css::beans::XPropertySet>& page, const char* name, T fallback)
{
    // The fallback is also the result when the property exists but its value does not convert to
    // T, since a failed >>= leaves value unchanged. If the page offers no property info, the
    // property is simply asked for, and an unknown name then throws to guarded().
    const rtl::OUString key = rtl::OUString::createFromAscii(name);
    const css::uno::Reference<css::beans::XPropertySetInfo> info = page->getPropertySetInfo();
    if (info.is() && !info->hasPropertyByName(key))
        return fallback;
    T value = fallback;
    page->getPropertyValue(key) >>= value;
    return value;
}

// Values of the page's Change property. AdvanceOnClick and AdvanceOnTime both compare with
// kChangeAutomatic, so exactly one of them is true for a given page, and a page without the
// property advances on a click.
constexpr sal_Int32 kChangeOnClick = 0;
constexpr sal_Int32 kChangeAutomatic = 1;

// Seconds as the object model's single-precision value; what a float cannot
// hold becomes its largest value.
AutoValue seconds(double value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, lands
    // here too and becomes 0. So 1e39 or infinity gives FLT_MAX, while negative infinity passes
    // this test and becomes -FLT_MAX on the last line.
    if (!(value <= double(FLT_MAX)))
        return AutoValue::real(value != value ? 0.0f : FLT_MAX);
    return AutoValue::real(value < -double(FLT_MAX) ? -FLT_MAX : float(value));
}

int32_t msoBool(bool value)
{
    return value ? kMsoTrue : kMsoFalse;
}

// Looks at the newer transition properties first. A type of 0, which is also the fallback when the
// property is missing, means there is none, and only then does the old-style effect count.
int32_t entryEffect(const css::uno::Reference<css::beans::XPropertySet>& page)
{
    const sal_Int16 type = pageProperty<sal_Int16>(page, "TransitionType", 0);
    if (type == 0) {
        // Older documents may carry only the old-style effect.
        const css::presentation::FadeEffect effect =
            pageProperty(page, "Effect", css::presentation::FadeEffect_NONE);
        // An old-style effect is not translated one by one: any but NONE is reported as Random,
        // which keeps the fact that the slide has a transition but not which one.
        return effect == css::presentation::FadeEffect_NONE ? PptEffect::None : PptEffect::Random;
    }
    return entryEffectOfTransition(type, pageProperty<sal_Int16>(page, "TransitionSubtype", 0),
                                   pageProperty<sal_Bool>(page, "TransitionDirection", true));
}

// A page without the property, or with a speed other than slow and fast, counts as medium.
int32_t speed(const css::uno::Reference<css::beans::XPropertySet>& page)
{
    switch (pageProperty(page, "Speed", css::presentation::AnimationSpeed_MEDIUM)) {
    case css::presentation::AnimationSpeed_SLOW:
        return PptSpeed::Slow;
    case css::presentation::AnimationSpeed_FAST:
        return PptSpeed::Fast;
    default:
        return PptSpeed::Medium;
    }
}

// The office's own seconds for its three speeds.
float secondsOfSpeed(int32_t code)
{
    return code == PptSpeed::Slow ? 2.0f : code == PptSpeed::Fast ? 0.5f : 1.0f;
}

}  // namespace

AutoResult ImpressSlideShowTransition::invoke(AutoDispId dispId, AutoInvokeKind kind,
                                              const std::vector<AutoValue>& args)
{
    if (kind != AutoInvokeKind::propertyGet)
        return unknownMember(dispId, kind);
    // Sorts out unknown ids before the arguments are looked at and before the office is called.
    // The second switch relies on it: its default branch stands for Hidden alone, so a member
    // added here needs a case there too.
    switch (dispId) {
    case PptDispId::EntryEffect:
    case PptDispId::Duration:
    case PptDispId::Speed:
    case PptDispId::AdvanceOnClick:
    case PptDispId::AdvanceOnTime:
    case PptDispId::AdvanceTime:
    case PptDispId::Hidden:
        break;
    default:
        return unknownMember(dispId, kind);
    }
    if (!expect(args, 0))
        return autoError(AutoFault::badArguments, "no arguments expected");
    return guarded(m_session, [&]() -> AutoResult {
        const css::uno::Reference<css::beans::XPropertySet> page(m_page, css::uno::UNO_QUERY_THROW);
        switch (dispId) {
        case PptDispId::EntryEffect:
            return AutoValue::int32(entryEffect(page));
        case PptDispId::Duration: {
            // The fallback of -1 marks a missing duration, while 0 is a real one and is kept. A
            // page with no duration, or a negative one, and the speed Fast therefore reports 0.5
            // seconds.
            const double duration = pageProperty<double>(page, "TransitionDuration", -1.0);
            return duration >= 0 ? seconds(duration) : AutoValue::real(secondsOfSpeed(speed(page)));
        }
        case PptDispId::Speed:
            return AutoValue::int32(speed(page));
        case PptDispId::AdvanceOnClick:
            // Semi-automatic pages play their objects by themselves but wait for a click.
            return AutoValue::int32(
                msoBool(pageProperty<sal_Int32>(page, "Change", kChangeOnClick) != kChangeAutomatic));
        case PptDispId::AdvanceOnTime:
            return AutoValue::int32(
                msoBool(pageProperty<sal_Int32>(page, "Change", kChangeOnClick) == kChangeAutomatic));
        case PptDispId::AdvanceTime: {
            // HighResDuration can hold fractions, such as 2.5 seconds, and Duration only whole
            // ones, so the first wins whenever it is present and not negative. The time is
            // reported whether or not the page advances by itself; that is for AdvanceOnTime to
            // say.
            const double advance = pageProperty<double>(page, "HighResDuration", -1.0);
            if (advance >= 0)
                return seconds(advance);
            return seconds(double(pageProperty<sal_Int32>(page, "Duration", 0)));
        }
        default:
            // The office stores the opposite of what is asked for: Visible is negated, and a page
            // without the property counts as shown.
            return AutoValue::int32(msoBool(!pageProperty<sal_Bool>(page, "Visible", true)));
        }
    });
}

// ---- SlideShowSettings

AutoResult ImpressSlideShowSettings::invoke(AutoDispId dispId, AutoInvokeKind kind,
                                            const std::vector<AutoValue>& args)
{
    if (dispId != PptDispId::LoopUntilStopped || kind != AutoInvokeKind::propertyGet)
        return unknownMember(dispId, kind);
    if (!expect(args, 0))
        return autoError(AutoFault::badArguments, "no arguments expected");
    return guarded(m_session, [&]() -> AutoResult {
        const css::uno::Reference<css::presentation::XPresentationSupplier> supplier(m_document,
                                                                                     css::uno::UNO_QUERY_THROW);
        const css::uno::Reference<css::beans::XPropertySet> show(supplier->getPresentation(),
                                                                 css::uno::UNO_QUERY_THROW);
        // Read directly and not with a fallback as page properties are: an office without
        // IsEndless makes the call fail. Only a value that is not a boolean leaves this at false.
        bool endless = false;
        show->getPropertyValue("IsEndless") >>= endless;
        return AutoValue::int32(msoBool(endless));
    });
}

// ---- Slide

AutoResult ImpressSlide::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if (dispId == PptDispId::SlideShowTransition && kind == AutoInvokeKind::propertyGet) {
        if (!expect(args, 0))
            return autoError(AutoFault::badArguments, "no arguments expected");
        if (!m_session->alive())
            return autoError(AutoFault::disconnected, "the presentation application has quit");
        return AutoValue::object(std::make_shared<ImpressSlideShowTransition>(m_session, m_page));
    }
    if (dispId == PptDispId::Content && kind == AutoInvokeKind::propertyGet) {
        if (!expect(args, 0))
            return autoError(AutoFault::badArguments, "no arguments expected");
        return guarded(m_session, [&]() -> AutoResult {
            return AutoValue::string(encodeSlideContent(readSlideContent(m_page)));
        });
    }
    // Passed on whatever the kind is; contentMember() checks kind and arguments itself.
    if (dispId == PptDispId::Links || dispId == PptDispId::BuildSteps || dispId == PptDispId::ExportBuildStep)
        return contentMember(dispId, kind, args);
    if (dispId != PptDispId::Export || kind != AutoInvokeKind::method)
        return unknownMember(dispId, kind);
    // file name, filter name, width, height
    if (!expect(args, 4) || !args[0].asString() || !args[1].asString() || !args[2].asInt32() || !args[3].asInt32())
        return autoError(AutoFault::badArguments, "Export takes a file name, a filter name and two integers");
    // Case does not matter, so "jpg" will do. Another filter name is refused, because
    // exportImage() writes JPEG whatever the name says.
    if (strcasecmp(args[1].asString()->c_str(), "JPG") != 0)
        return autoError(AutoFault::badArguments, "only the JPG filter is supported, not " + *args[1].asString());
    const int32_t width = *args[2].asInt32();
    const int32_t height = *args[3].asInt32();
    if (width < 1 || height < 1 || width > kMaxExportSide || height > kMaxExportSide)
        return autoError(AutoFault::badArguments,
                         "image size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    return exportImage(*args[0].asString(), width, height);
}

// Exporting a build step takes three guarded parts, each under its own watch: hide what the step
// does not show yet, export through the ordinary Export member, and show it again. Links or
// BuildSteps called as a method or with arguments match neither condition and end as unknown
// members.
AutoResult ImpressSlide::contentMember(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if (dispId == PptDispId::Links && kind == AutoInvokeKind::propertyGet && expect(args, 0))
        return guarded(m_session, [&]() -> AutoResult {
            // The steps have to be filled in before the list is moved away. The object handed out
            // is built from the finished list alone, without session or page.
            std::vector<OfficeSlideLink> links = readOfficeSlideLinks(m_page, m_pages);
            // The animations are read only for a slide that has links: most have none.
            if (!links.empty())
                setLinkSteps(links, readBuildPlan(m_page));
            return AutoValue::object(std::make_shared<ImpressSlideLinks>(std::move(links)));
        });
    if (dispId == PptDispId::BuildSteps && kind == AutoInvokeKind::propertyGet && expect(args, 0))
        return guarded(m_session, [&]() -> AutoResult { return AutoValue::int32(readBuildPlan(m_page).steps()); });
    if (dispId != PptDispId::ExportBuildStep || kind != AutoInvokeKind::method)
        return unknownMember(dispId, kind);
    // file name, filter name, width, height, step
    if (!expect(args, 5) || !args[4].asInt32())
        return autoError(AutoFault::badArguments, "ExportBuildStep takes Export's arguments and a step");
    // Only the count and the step are checked here. The first four arguments are left to Export,
    // which refuses bad ones; the hidden objects are shown again in that case too.
    const int32_t step = *args[4].asInt32();
    // Declared outside the lambda because the objects must stay hidden after that guarded part
    // ends, through the whole export.
    std::unique_ptr<HiddenTargets> hidden;
    AutoResult hid = guarded(m_session, [&]() -> AutoResult {
        const BuildPlan plan = readBuildPlan(m_page);
        // Step 0 is the slide before its first build, so both ends are allowed: a plan of 2 steps
        // has the pictures 0, 1 and 2. The plan's hidden list is indexed by the step and must
        // therefore hold one entry more than steps().
        if (step < 0 || step > plan.steps())
            return autoError(AutoFault::indexOutOfRange, "no build step " + std::to_string(step));
        hidden = std::make_unique<HiddenTargets>(plan.hidden[size_t(step)]);
        return AutoValue();
    });
    if (!hid)
        return hid;
    // Goes back through invoke() rather than straight to exportImage(), so a build step passes the
    // same checks of filter name and size as a whole slide.
    AutoResult exported =
        invoke(PptDispId::Export, AutoInvokeKind::method, std::vector<AutoValue>(args.begin(), args.begin() + 4));
    // Shown again under a watch of its own: the office may hang there too.
    (void)guarded(m_session, [&]() -> AutoResult {
        // If guarded() refuses because the office is gone, this line does not run and the object
        // is destroyed when the function returns, so its destructor has to cope with a dead
        // office. The outcome is dropped on purpose: the caller is told how the export went.
        hidden.reset();
        return AutoValue();
    });
    return exported;
}

namespace {

// Handed the slide's picture by the export filter, in place of a file: it
// asks the office for the picture's pixels as one device-independent bitmap.
class SlidePictureReceiver : public cppu::WeakImplHelper1<css::graphic::XGraphicRenderer> {
public:
    // Called back by the office while filter() is running. A graphic that is no bitmap leaves
    // m_dib empty, which exportImage() takes as a failed rendering even when filter() reports
    // success.
    void SAL_CALL render(const css::uno::Reference<css::graphic::XGraphic>& graphic) override
    {
        const css::uno::Reference<css::awt::XBitmap> bitmap(graphic, css::uno::UNO_QUERY);
        if (bitmap.is())
            m_dib = bitmap->getDIB();
    }
    // A reference into the receiver, valid only while someone holds it; exportImage() keeps its
    // own reference until the pixels have been read.
    const css::uno::Sequence<sal_Int8>& dib() const { return m_dib; }

private:
    css::uno::Sequence<sal_Int8> m_dib;
};

}  // namespace

AutoResult ImpressSlide::exportImage(const std::string& fileName, int32_t width, int32_t height)
{
    // The office writes progressive or greyscale JPEGs of its own accord; the
    // movie needs baseline colour ones. So it renders the slide's pixels and
    // we encode them.
    const rtl::Reference<SlidePictureReceiver> receiver(new SlidePictureReceiver);
    AutoResult rendered = guarded(
        m_session,
        [&]() -> AutoResult {
            const css::uno::Reference<css::drawing::XGraphicExportFilter> filter =
                css::drawing::GraphicExportFilter::create(m_session->context());
            // The source is the single page and not the document, which is what limits the export
            // to this slide.
            filter->setSourceDocument(
                css::uno::Reference<css::lang::XComponent>(m_page, css::uno::UNO_QUERY_THROW));
            // The picture comes over the pipe as one bitmap: no file written,
            // copied, synced and read, and no image writer in the office. The
            // media type of a pixel format makes the office draw the page at
            // exactly PixelWidth x PixelHeight (by "image/bmp" it draws a
            // picture of its own size); it is opaque, as the PNG of before, so
            // the pixels are the same.
            const css::uno::Sequence<css::beans::PropertyValue> filterData = properties({
                property("PixelWidth", css::uno::Any(sal_Int32(width))),
                property("PixelHeight", css::uno::Any(sal_Int32(height))),
                property("Translucent", css::uno::Any(sal_Int32(0))),
            });
            const css::uno::Sequence<css::beans::PropertyValue> descriptor = properties({
                property("MediaType", css::uno::Any(rtl::OUString("image/x-MS-bmp"))),
                property("GraphicRenderer",
                         css::uno::Any(css::uno::Reference<css::graphic::XGraphicRenderer>(receiver.get()))),
                property("FilterData", css::uno::Any(filterData)),
            });
            if (!filter->filter(descriptor) || receiver->dib().getLength() == 0)
                return autoError(AutoFault::exportFailed, "the office did not render the slide");
            return AutoValue();
        },
        OfficeCall::exportSlide);
    if (!rendered) {
        // Only the general fault is renamed. Others, such as disconnected, pass unchanged, so the
        // caller can tell a lost office from a slide that cannot be rendered.
        if (rendered.error().fault == AutoFault::callFailed)
            return autoError(AutoFault::exportFailed, rendered.error().detail);
        return rendered;
    }

    std::string error;
    const css::uno::Sequence<sal_Int8>& dib = receiver->dib();
    // From here on the office is no longer needed, so decoding and encoding run outside the watch
    // and do not use up the export's time limit.
    const std::optional<RgbImage> image =
        readBmpBytes(reinterpret_cast<const uint8_t*>(dib.getConstArray()), size_t(dib.getLength()), error);
    if (!image)
        return autoError(AutoFault::exportFailed, error);
    // The caller counts on the exact size it asked for, so a picture that is even one pixel off is
    // refused and not scaled.
    if (image->width != width || image->height != height)
        return autoError(AutoFault::exportFailed, "the office rendered " + std::to_string(image->width) + " x " +
                                                      std::to_string(image->height) + " instead of " +
                                                      std::to_string(width) + " x " + std::to_string(height));
    // The longer side decides: 1638 x 1228 is still written at 90, while 1920 x 1080 gets 85.
    const int quality = std::max(width, height) > kLongestStageSide ? kDenseJpegQuality : kJpegQuality;
    int systemError = 0;
    if (!writeJpegFile(fileName, *image, quality, error, &systemError)) {
        AutoError failed = autoError(AutoFault::exportFailed, error);
        // Carries the errno beside the fault, so that a full disk can be told from a rendering
        // problem without reading the message. It stays 0 when no file operation set it.
        failed.systemError = systemError;
        return failed;
    }
    return AutoValue();
}
