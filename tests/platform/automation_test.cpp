/*
 * Tests the typed presentation wrappers and the server registry without a real presentation
 * program. OneAnswer stands in for the automation object: a wrapper turns its operation into one
 * invoke, OneAnswer records that call as text and returns a preset value or error, and the wrapper
 * converts this to its own result type. The registry tests swap factories in a table shared by the
 * whole process, so each puts back what it replaced.
 */
#include "platform/automation/powerpoint.h"
#include "platform/automation/registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers every call with one value and remembers the last call.
class OneAnswer : public AutoDispatch {
public:
    explicit OneAnswer(AutoResult answer) : m_answer(std::move(answer)) {}
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override
    {
        // Each invoke overwrites the text, so a test sees the last call only. An Item call with 2
        // becomes "0 method (2)".
        call = std::to_string(dispId) + (kind == AutoInvokeKind::method ? " method (" : " get (");
        for (size_t i = 0; i < args.size(); ++i)
            call += (i ? ", " : "") + args[i].describe();
        call += ")";
        return m_answer;
    }
    std::string call;

private:
    AutoResult m_answer;
};

TEST(AutoValue, DescribesEveryKind)
{
    EXPECT_EQ(AutoValue().describe(), "empty");
    EXPECT_EQ(AutoValue::string("a.ppt").describe(), "\"a.ppt\"");
    EXPECT_EQ(AutoValue::int32(-7).describe(), "-7");
    // The f suffix keeps a real apart from an int32, as the quotes keep a string apart from a
    // number; the expected calls below depend on this.
    EXPECT_EQ(AutoValue::real(720.5f).describe(), "720.5f");
    EXPECT_EQ(AutoValue::object(std::make_shared<OneAnswer>(AutoValue())).describe(), "object");
    // An object value holding no pointer is still of the object kind and is not empty.
    EXPECT_EQ(AutoValue::object(nullptr).describe(), "null object");
    EXPECT_TRUE(AutoValue().isEmpty());
    EXPECT_EQ(AutoValue::int32(3).asString(), nullptr);
}

// Each operation is one invoke with its own dispatch identifier, kind and arguments.
TEST(PresentationWrappers, EveryOperationInvokesItsMember)
{
    using Call = std::function<bool(std::shared_ptr<AutoDispatch>)>;
    const AutoValue object = AutoValue::object(std::make_shared<OneAnswer>(AutoValue()));
    const AutoValue none;
    struct Case {
        const char* operation;
        AutoValue answer;  // of the type the operation returns
        Call call;
        const char* expected;
    };
    // Identifiers are unique only within one interface: 2004 is both Open and SlideHeight, told
    // apart by kind and arguments. The answer must fit the operation's result type, or ok() would
    // be false even for a correct call.
    const Case cases[] = {
        {"Presentations", object, [](auto d) { return PptApplication(d).Presentations().ok(); }, "2001 get ()"},
        {"Quit", none, [](auto d) { return PptApplication(d).Quit().ok(); }, "2021 method ()"},
        {"Open", object, [](auto d) { return PptPresentations(d).Open("/d/a b.ppt", 0, 0, 0).ok(); },
         "2004 method (\"/d/a b.ppt\", 0, 0, 0)"},
        {"Slides", object, [](auto d) { return PptPresentation(d).Slides().ok(); }, "2011 get ()"},
        {"PageSetup", object, [](auto d) { return PptPresentation(d).PageSetup().ok(); }, "2012 get ()"},
        {"Close", none, [](auto d) { return PptPresentation(d).Close().ok(); }, "2039 method ()"},
        {"SlideHeight", AutoValue::real(540.0f), [](auto d) { return PptPageSetup(d).SlideHeight().ok(); },
         "2004 get ()"},
        {"SlideWidth", AutoValue::real(720.0f), [](auto d) { return PptPageSetup(d).SlideWidth().ok(); },
         "2005 get ()"},
        {"Count", AutoValue::int32(3), [](auto d) { return PptSlides(d).Count().ok(); }, "11 get ()"},
        {"Item", object, [](auto d) { return PptSlides(d).Item(AutoValue::int32(2)).ok(); }, "0 method (2)"},
        {"Export", none, [](auto d) { return PptSlide(d).Export("/w/ImageTemp/Slide1.jpg", "JPG", 640, 480).ok(); },
         "2025 method (\"/w/ImageTemp/Slide1.jpg\", \"JPG\", 640, 480)"},
    };
    for (const auto& c : cases) {
        // The test keeps its own reference, so the recorded call can still be read after the
        // wrapper is gone.
        auto dispatch = std::make_shared<OneAnswer>(c.answer);
        EXPECT_TRUE(c.call(dispatch)) << c.operation;
        EXPECT_EQ(dispatch->call, c.expected) << c.operation;
    }
}

TEST(PresentationWrappers, ResultsOfTheWrongTypeAreFailures)
{
    // Text is not converted to a number, even when it reads as one: "3" makes Count fail instead
    // of giving 3.
    auto text = std::make_shared<OneAnswer>(AutoValue::string("3"));
    const AutoOutcome<int32_t> count = PptSlides(text).Count();
    ASSERT_FALSE(count);
    EXPECT_EQ(count.error().fault, AutoFault::callFailed);

    // An empty answer where an object is due must fail here, not give a wrapper with nothing
    // behind it.
    auto nothing = std::make_shared<OneAnswer>(AutoValue());
    const AutoOutcome<PptSlides> slides = PptPresentation(nothing).Slides();
    ASSERT_FALSE(slides);
    EXPECT_EQ(slides.error().fault, AutoFault::callFailed);

    // A size given as a whole number is still a size.
    auto integer = std::make_shared<OneAnswer>(AutoValue::int32(720));
    ASSERT_TRUE(PptPageSetup(integer).SlideWidth());
    EXPECT_EQ(PptPageSetup(integer).SlideWidth().value(), 720.0f);
}

TEST(PresentationWrappers, FailuresPassThroughWithTheirCause)
{
    auto refusing = std::make_shared<OneAnswer>(autoError(AutoFault::passwordProtected, "asks for a password"));
    // The server's own fault and detail must reach the caller unchanged, not be flattened into
    // callFailed.
    const AutoOutcome<PptPresentation> opened = PptPresentations(refusing).Open("/d/x.odp", 0, 0, 0);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().fault, AutoFault::passwordProtected);
    EXPECT_EQ(opened.error().detail, "asks for a password");

    PptSlides released(std::make_shared<OneAnswer>(AutoValue::int32(1)));
    released.release();
    EXPECT_FALSE(released.attached());
    // The object would still answer 1, so the disconnected fault comes from the wrapper having let
    // go of it.
    ASSERT_FALSE(released.Count());
    EXPECT_EQ(released.Count().error().fault, AutoFault::disconnected);
}

TEST(AutoRegistry, CreatesWhatIsRegisteredAndPutsThePreviousBack)
{
    EXPECT_EQ(createAutoObject("Nobody.Application", {}).error().fault, AutoFault::serverUnavailable);

    auto server = std::make_shared<OneAnswer>(AutoValue());
    std::vector<OfficeOptions> given;
    // Registering returns the factory it replaces, which is empty when the ProgID had none. The
    // lambda holds a reference to the local list given, so it must be replaced before this test
    // ends.
    AutoServerFactory previous =
        registerAutoServer("Test.Application", [server, &given](const OfficeOptions& options) -> AutoObjectOutcome {
            given.push_back(options);
            return std::shared_ptr<AutoDispatch>(server);
        });
    EXPECT_FALSE(previous);
    // ProgIDs ignore case, as the system's registry does; the server is
    // made with the caller's options.
    OfficeOptions options;
    options.timeLimits.setAllTimeouts(7000);
    options.blockLinks = true;
    const AutoObjectOutcome created = createAutoObject("test.APPLICATION", options);
    ASSERT_TRUE(created);
    EXPECT_EQ(created.value(), server);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].timeLimits.openTimeoutMs, 7000);
    EXPECT_TRUE(given[0].blockLinks);

    // A factory that succeeds with a null object counts as an unavailable server, so callers need
    // not check the pointer themselves.
    registerAutoServer("Test.Application",
                       [](const OfficeOptions&) { return AutoObjectOutcome(std::shared_ptr<AutoDispatch>()); });
    EXPECT_EQ(createAutoObject("Test.Application", {}).error().fault, AutoFault::serverUnavailable);

    // Putting the empty factory back leaves the ProgID unregistered again, and creation fails.
    registerAutoServer("Test.Application", std::move(previous));
    EXPECT_FALSE(createAutoObject("Test.Application", {}));
}

TEST(AutoRegistry, ThePresentationServerIsRegisteredFromTheStart)
{
    // Registering nullptr is the way to take the built-in factory out and look at it. Until it is
    // put back, no presentation server can be created in this process.
    AutoServerFactory builtIn = registerAutoServer(kPresentationProgId, nullptr);
    // EXPECT and not ASSERT, so that the line putting the factory back runs even when this check
    // fails.
    EXPECT_TRUE(builtIn);
    registerAutoServer(kPresentationProgId, std::move(builtIn));
}

}  // namespace
