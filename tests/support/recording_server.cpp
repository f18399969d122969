/*
 * Plays a scripted presentation application for automation clients and writes down what they ask
 * of it. Registration puts a factory in place of the previous one; the factory hands out an
 * application object, and further objects are made on request by their parent, from the
 * presentations down to a single slide and its transition. Calls enter through the base class's
 * invoke, which logs them, may fail them as scripted, and otherwise passes them to the class's own
 * answer. The factory and the objects share one State through shared_ptr, so an object that
 * outlives the server still has a log and a counter to write to.
 */
#include "tests/support/recording_server.h"

#include "platform/automation/powerpoint.h"
#include "tests/support/solid_jpeg.h"

#include <cstdio>

namespace {

using State = RecordingServer::State;

// Base of the fakes. It counts itself into and out of State, so the live count returns to 0 only
// when the last reference to each object is gone. A derived class supplies its log name and an
// answer; it does no logging or failing of its own.
class FakeObject : public AutoDispatch {
public:
    FakeObject(std::shared_ptr<State> state, std::string name) : m_state(std::move(state)), m_name(std::move(name))
    {
        ++m_state->live;
    }
    ~FakeObject() override
    {
        --m_state->live;
        // Written from the destructor, so its place in the log shows when the last reference was
        // dropped, which may be well after the object's last call.
        m_state->log.push_back("release " + m_name);
    }

    // The order matters: the call is logged first, so a call that fails is in the log too, and the
    // failure is decided before answer runs, so a call failed by the script makes no child object
    // and writes no image.
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override
    {
        std::string line =
            m_name + " " + std::to_string(dispId) + (kind == AutoInvokeKind::method ? " method (" : " get (");
        // Arguments are joined with ", " and none before the first, so a call without arguments
        // ends in "()". Scripts match against this exact text, so a change of format changes which
        // calls fail.
        for (size_t i = 0; i < args.size(); ++i)
            line += (i ? ", " : "") + args[i].describe();
        line += ")";
        m_state->log.push_back(line);
        const RecordingScript& script = m_state->script;
        // The match is by prefix: "Slide#1" also matches "Slide#10 ...", while "Slide#1 " with the
        // space does not. The counter moves only on a matching line, because && stops earlier
        // otherwise. With failOccurrence 2, the first match counts to 1 and is answered, the
        // second counts to 2 and fails, and the third counts to 3 and is answered again.
        if (!script.failCall.empty() && line.rfind(script.failCall, 0) == 0 &&
            ++m_state->matches == script.failOccurrence) {
            AutoError failure = autoError(script.failFault, "scripted failure");
            failure.systemError = script.failSystemError;
            return failure;
        }
        return answer(dispId, kind, args);
    }

protected:
    // Called by invoke after logging. It returns a value, a new child object, or unknown() for an
    // identifier or call kind the class does not have.
    virtual AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) = 0;

    // Makes a child that shares this object's State; extra arguments, such as a slide number,
    // follow the state in the child's constructor. Two gets of the same property give two objects,
    // each with its own release line.
    template <class Object, class... Extra>
    AutoValue make(Extra... extra)
    {
        return AutoValue::object(std::make_shared<Object>(m_state, extra...));
    }

    static AutoError unknown() { return autoError(AutoFault::unknownMember, "not a member of the fake"); }

    std::shared_ptr<State> m_state;
    std::string m_name;
};

// The dispatch identifiers below are written out as the object model has them.
class FakeSlideShowTransition : public FakeObject {
public:
    FakeSlideShowTransition(std::shared_ptr<State> state, int32_t number)
        : FakeObject(std::move(state), "SlideShowTransition#" + std::to_string(number)), m_number(number)
    {
    }
    // Knows property gets only. The settings are read from the script at each call, so nothing is
    // cached in the object.
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (kind != AutoInvokeKind::propertyGet)
            return unknown();
        const std::vector<RecordingSlideShow>& show = m_state->script.show;
        // Slide numbers start at 1 and the vector at 0. With two entries in show, slide 2 reads
        // show[1], and slide 3 gets a default entry with duration 0.75 and speed 2.
        const RecordingSlideShow slide =
            size_t(m_number) <= show.size() ? show[size_t(m_number) - 1] : RecordingSlideShow{};
        switch (dispId) {
        case 2003:
            // The opposite of 2004, derived from the same field: advanceOnTime -1 gives 0 here,
            // and the default 0 gives -1.
            return AutoValue::int32(slide.advanceOnTime ? 0 : -1);
        case 2004:
            return AutoValue::int32(slide.advanceOnTime);
        case 2005:
            return AutoValue::real(slide.advanceTime);
        case 2006:
            return AutoValue::int32(slide.entryEffect);
        case 2007:
            return AutoValue::int32(slide.hidden);
        case 2010:
            return AutoValue::int32(slide.speed);
        case 2011:
            // Answered as an unknown member, not as a zero duration, so the caller can tell a
            // missing property from a short one.
            if (m_state->script.noDuration)
                return unknown();
            return AutoValue::real(slide.duration);
        default:
            return unknown();
        }
    }

private:
    int32_t m_number;
};

class FakeSlideShowSettings : public FakeObject {
public:
    explicit FakeSlideShowSettings(std::shared_ptr<State> state) : FakeObject(std::move(state), "SlideShowSettings")
    {
    }
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (dispId == 2009 && kind == AutoInvokeKind::propertyGet)
            return AutoValue::int32(m_state->script.loopUntilStopped);
        return unknown();
    }
};

class FakeSlide : public FakeObject {
public:
    FakeSlide(std::shared_ptr<State> state, int32_t number)
        : FakeObject(std::move(state), "Slide#" + std::to_string(number)), m_number(number)
    {
    }
    // Exports always succeed when no exportColour is set, but then no file is written. The two
    // build-step members exist only while the script's buildSteps is not empty; otherwise they
    // fall through to unknown().
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override
    {
        if (dispId == 2025 && kind == AutoInvokeKind::method) {
            if (m_state->script.exportColour && !writeImage(args))
                return autoError(AutoFault::callFailed, "the fake could not write the slide image");
            return AutoValue();
        }
        if (dispId == 2005 && kind == AutoInvokeKind::propertyGet)
            return make<FakeSlideShowTransition>(m_number);
        const std::vector<int32_t>& steps = m_state->script.buildSteps;
        // With buildSteps {2, 1}, slide 1 answers 2, slide 2 answers 1 and slide 3 answers 0.
        if (!steps.empty() && dispId == PptDispId::BuildSteps && kind == AutoInvokeKind::propertyGet)
            return AutoValue::int32(size_t(m_number) <= steps.size() ? steps[size_t(m_number) - 1] : 0);
        if (!steps.empty() && dispId == PptDispId::ExportBuildStep && kind == AutoInvokeKind::method &&
            args.size() == 5) {
            // writeImage insists on exactly four arguments, so the fifth is cut off here. It
            // appears in the log but has no effect on the image: every step of a slide comes out
            // in the same colour.
            if (m_state->script.exportColour && !writeImage({args.begin(), args.begin() + 4}))
                return autoError(AutoFault::callFailed, "the fake could not write the step image");
            return AutoValue();
        }
        return unknown();
    }

private:
    // Export(FileName, FilterName, ScaleWidth, ScaleHeight)
    bool writeImage(const std::vector<AutoValue>& args) const
    {
        if (args.size() != 4 || !args[0].asString() || !args[2].asInt32() || !args[3].asInt32())
            return false;
        const std::array<uint8_t, 3> rgb = m_state->script.exportColour(m_number);
        const std::vector<uint8_t> jpeg =
            makeSolidJpeg(*args[2].asInt32(), *args[3].asInt32(), rgb[0], rgb[1], rgb[2]);
        std::FILE* file = std::fopen(args[0].asString()->c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
        // fclose comes first in the expression so that the file is closed even after a short
        // write. Its result counts as well, because buffered bytes may reach the disk only then.
        // An empty JPEG is a failure although writing zero bytes succeeds.
        return std::fclose(file) == 0 && written && !jpeg.empty();
    }

    int32_t m_number;
};

class FakeSlides : public FakeObject {
public:
    explicit FakeSlides(std::shared_ptr<State> state) : FakeObject(std::move(state), "Slides") {}
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override
    {
        if (dispId == 11 && kind == AutoInvokeKind::propertyGet)
            return AutoValue::int32(m_state->script.slideCount);
        // The item call carries the slide number as its one argument; the slide keeps it for its
        // log name and for looking up its script entries.
        if (dispId == 0 && kind == AutoInvokeKind::method && args.size() == 1 && args[0].asInt32())
            return make<FakeSlide>(*args[0].asInt32());
        return unknown();
    }
};

class FakePageSetup : public FakeObject {
public:
    explicit FakePageSetup(std::shared_ptr<State> state) : FakeObject(std::move(state), "PageSetup") {}
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (dispId == 2004 && kind == AutoInvokeKind::propertyGet)
            return AutoValue::real(m_state->script.slideHeight);
        if (dispId == 2005 && kind == AutoInvokeKind::propertyGet)
            return AutoValue::real(m_state->script.slideWidth);
        return unknown();
    }
};

class FakePresentation : public FakeObject {
public:
    explicit FakePresentation(std::shared_ptr<State> state) : FakeObject(std::move(state), "Presentation") {}
    // Gets lead to fresh child objects.
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (dispId == 2011 && kind == AutoInvokeKind::propertyGet)
            return make<FakeSlides>();
        if (dispId == 2012 && kind == AutoInvokeKind::propertyGet)
            return make<FakePageSetup>();
        if (dispId == 2015 && kind == AutoInvokeKind::propertyGet)
            return make<FakeSlideShowSettings>();
        // Without a scripted tag the condition is false and the call ends in unknown() below, as
        // for a member that does not exist.
        if (dispId == 29001 && kind == AutoInvokeKind::propertyGet && m_state->script.languageTag)
            return AutoValue::string(*m_state->script.languageTag);
        if (dispId == 2039 && kind == AutoInvokeKind::method)
            return AutoValue();
        return unknown();
    }
};

class FakePresentations : public FakeObject {
public:
    explicit FakePresentations(std::shared_ptr<State> state) : FakeObject(std::move(state), "Presentations") {}
    // The arguments are not looked at: any path opens the same scripted presentation. A test
    // checks them in the log line.
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (dispId == 2004 && kind == AutoInvokeKind::method)
            return make<FakePresentation>();
        return unknown();
    }
};

class FakeApplication : public FakeObject {
public:
    explicit FakeApplication(std::shared_ptr<State> state) : FakeObject(std::move(state), "Application") {}
    AutoResult answer(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>&) override
    {
        if (dispId == 2001 && kind == AutoInvokeKind::propertyGet)
            return make<FakePresentations>();
        // Succeeds with an empty value and changes nothing; its log line is the only trace.
        if (dispId == 2021 && kind == AutoInvokeKind::method)
            return AutoValue();
        return unknown();
    }
};

}  // namespace

// The factory captures its own copy of the shared_ptr, not this, so it does not depend on the
// server object's address or lifetime. The script is moved into State before registering, so the
// first creation already finds it.
RecordingServer::RecordingServer(RecordingScript script) : m_state(std::make_shared<State>())
{
    m_state->script = std::move(script);
    std::shared_ptr<State> state = m_state;
    m_previous =
        registerAutoServer(kPresentationProgId, [state](const OfficeOptions& options) -> AutoObjectOutcome {
            // Logged, with the options kept, before createFault is tested, so a refused creation
            // is recorded like a successful one.
            state->log.push_back("create Application");
            state->createdWith.push_back(options);
            if (state->script.createFault)
                return autoError(*state->script.createFault, "scripted failure");
            return std::shared_ptr<AutoDispatch>(std::make_shared<FakeApplication>(state));
        });
}

// Puts back the factory that was registered before. Servers that overlap must therefore end in the
// reverse order of their creation, or an older factory replaces a newer one.
RecordingServer::~RecordingServer()
{
    registerAutoServer(kPresentationProgId, std::move(m_previous));
}
