// Wrappers for the presentation application's automation objects. Each one
// owns one reference to its object and turns an operation into one invoke
// with the operation's dispatch identifier, kind and arguments.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/automation/office_options.h"
#include "platform/automation/slide_content.h"

#include <memory>
#include <string>

inline constexpr const char* kPresentationProgId = "Powerpoint.Application";

// Dispatch identifiers of the operations, by object.
namespace PptDispId {
inline constexpr AutoDispId Presentations = 2001;        // Application, property get
inline constexpr AutoDispId Quit = 2021;                 // Application, method
inline constexpr AutoDispId Open = 2004;                 // Presentations, method
inline constexpr AutoDispId Slides = 2011;               // Presentation, property get
inline constexpr AutoDispId PageSetup = 2012;            // Presentation, property get
inline constexpr AutoDispId Close = 2039;                // Presentation, method
inline constexpr AutoDispId SlideHeight = 2004;          // PageSetup, property get
inline constexpr AutoDispId SlideWidth = 2005;           // PageSetup, property get
inline constexpr AutoDispId Count = 11;                  // Slides, property get
inline constexpr AutoDispId Item = 0;                    // Slides, method (the default member)
inline constexpr AutoDispId Export = 2025;               // Slide, method
inline constexpr AutoDispId SlideShowSettings = 2015;    // Presentation, property get
inline constexpr AutoDispId LoopUntilStopped = 2009;     // SlideShowSettings, property get
inline constexpr AutoDispId SlideShowTransition = 2005;  // Slide, property get
inline constexpr AutoDispId AdvanceOnClick = 2003;       // SlideShowTransition, property get
inline constexpr AutoDispId AdvanceOnTime = 2004;        // SlideShowTransition, property get
inline constexpr AutoDispId AdvanceTime = 2005;          // SlideShowTransition, property get
inline constexpr AutoDispId EntryEffect = 2006;          // SlideShowTransition, property get
inline constexpr AutoDispId Hidden = 2007;               // SlideShowTransition, property get
inline constexpr AutoDispId Speed = 2010;                // SlideShowTransition, property get
inline constexpr AutoDispId Duration = 2011;             // SlideShowTransition, property get
// Presentation, property get: the deck's language as a BCP 47 tag, "" when it
// names none. Our office server's own member: PowerPoint knows no such id
// and answers it as an unknown member.
inline constexpr AutoDispId LanguageTag = 29001;
// Slide, property get: the slide's name, text and notes (slide_content.h).
// Our office server's own member, like LanguageTag.
inline constexpr AutoDispId Content = 29002;
// Slide, property get and method, this server's own as LanguageTag: the
// slide's links (a collection of SlideLink with Count and Item), the clicks
// of its main animation sequence that change what is seen, and Export of the
// slide as it is after that many of them (file, filter, width, height, step).
inline constexpr AutoDispId Links = 29010;
inline constexpr AutoDispId BuildSteps = 29011;
inline constexpr AutoDispId ExportBuildStep = 29012;
// SlideLink, property get: PptLinkKind, the address, the target slide
// number and the box in points from the slide's top left corner.
inline constexpr AutoDispId LinkKind = 29020;
inline constexpr AutoDispId LinkAddress = 29021;
inline constexpr AutoDispId LinkSlide = 29022;
inline constexpr AutoDispId LinkLeft = 29023;
inline constexpr AutoDispId LinkTop = 29024;
inline constexpr AutoDispId LinkWidth = 29025;
inline constexpr AutoDispId LinkHeight = 29026;
inline constexpr AutoDispId LinkFromStep = 29027;  // the build step from which it acts
// This platform's own member, outside the object model: the memory the
// application's process holds, in MiB.
inline constexpr AutoDispId ResidentMegabytes = 0x5D0001;  // Application, property get
}  // namespace PptDispId

// The tri-state booleans of the object model.
inline constexpr int32_t kMsoTrue = -1;
inline constexpr int32_t kMsoFalse = 0;

// PpTransitionSpeed.
namespace PptSpeed {
inline constexpr int32_t Slow = 1;
inline constexpr int32_t Medium = 2;
inline constexpr int32_t Fast = 3;
}  // namespace PptSpeed

// The PpEntryEffect codes of slide transitions this program tells apart. The
// side in a name is the way the new slide moves: CoverLeft comes in from the right.
namespace PptEffect {
inline constexpr int32_t None = 0;
inline constexpr int32_t Cut = 257;
inline constexpr int32_t CutThroughBlack = 258;
inline constexpr int32_t Random = 513;
inline constexpr int32_t BlindsHorizontal = 769;
inline constexpr int32_t BlindsVertical = 770;
inline constexpr int32_t CheckerboardAcross = 1025;
inline constexpr int32_t CoverLeft = 1281;
inline constexpr int32_t CoverUp = 1282;
inline constexpr int32_t CoverRight = 1283;
inline constexpr int32_t CoverDown = 1284;
inline constexpr int32_t Dissolve = 1537;
inline constexpr int32_t FadeThroughBlack = 1793;
inline constexpr int32_t UncoverLeft = 2049;
inline constexpr int32_t RandomBarsHorizontal = 2305;
inline constexpr int32_t WipeLeft = 2817;
inline constexpr int32_t WipeUp = 2818;
inline constexpr int32_t WipeRight = 2819;
inline constexpr int32_t WipeDown = 2820;
inline constexpr int32_t BoxOut = 3073;
inline constexpr int32_t SplitHorizontalOut = 3585;
inline constexpr int32_t CircleOut = 3845;
inline constexpr int32_t DiamondOut = 3846;
inline constexpr int32_t FadeSmoothly = 3849;
inline constexpr int32_t PushDown = 3852;
inline constexpr int32_t PushLeft = 3853;
inline constexpr int32_t PushRight = 3854;
inline constexpr int32_t PushUp = 3855;
inline constexpr int32_t Wedge = 3856;
inline constexpr int32_t Wheel1Spoke = 3857;
inline constexpr int32_t Zoom = 3859;
}  // namespace PptEffect

// What a slide link does on a click.
namespace PptLinkKind {
inline constexpr int32_t Address = 1;  // opens a web (or other) address
inline constexpr int32_t Slide = 2;    // goes to a slide by number
inline constexpr int32_t NextSlide = 3;
inline constexpr int32_t PreviousSlide = 4;
inline constexpr int32_t FirstSlide = 5;
inline constexpr int32_t LastSlide = 6;
}  // namespace PptLinkKind

struct AutoDone {};

// The owned reference and the typed calls every wrapper is built from.
class AutoDriver {
public:
    AutoDriver() = default;
    explicit AutoDriver(std::shared_ptr<AutoDispatch> dispatch) : m_dispatch(std::move(dispatch)) {}
    AutoDriver(AutoDriver&&) = default;
    AutoDriver& operator=(AutoDriver&&) = default;
    AutoDriver(const AutoDriver&) = delete;
    AutoDriver& operator=(const AutoDriver&) = delete;

    bool attached() const { return m_dispatch != nullptr; }
    void release() { m_dispatch.reset(); }

protected:
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args = {});
    AutoOutcome<std::shared_ptr<AutoDispatch>> getObject(AutoDispId dispId, AutoInvokeKind kind,
                                                         const std::vector<AutoValue>& args = {});
    AutoOutcome<int32_t> getInt32(AutoDispId dispId);
    AutoOutcome<float> getReal(AutoDispId dispId);
    AutoOutcome<AutoDone> callMethod(AutoDispId dispId, const std::vector<AutoValue>& args = {});

private:
    std::shared_ptr<AutoDispatch> m_dispatch;
};

// How a slide enters the show and how it is left. Durations and times in seconds.
class PptSlideShowTransition : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<int32_t> EntryEffect();
    AutoOutcome<float> Duration();
    AutoOutcome<int32_t> Speed();
    AutoOutcome<int32_t> AdvanceOnClick();  // msoTrue / msoFalse
    AutoOutcome<int32_t> AdvanceOnTime();
    AutoOutcome<float> AdvanceTime();
    AutoOutcome<int32_t> Hidden();
};

class PptSlideLinks;

class PptSlide : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<AutoDone> Export(const std::string& fileName, const std::string& filterName, int32_t width,
                                 int32_t height);
    AutoOutcome<PptSlideShowTransition> SlideShowTransition();
    AutoOutcome<SlideContent> Content();
    // Our server's own members (slide_links.h).
    AutoOutcome<PptSlideLinks> Links();
    AutoOutcome<int32_t> BuildSteps();
    AutoOutcome<AutoDone> ExportBuildStep(const std::string& fileName, const std::string& filterName, int32_t width,
                                          int32_t height, int32_t step);
};

class PptSlideShowSettings : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<int32_t> LoopUntilStopped();  // msoTrue / msoFalse
};

class PptSlides : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<int32_t> Count();
    AutoOutcome<PptSlide> Item(const AutoValue& index);  // 1-based
};

class PptPageSetup : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<float> SlideHeight();
    AutoOutcome<float> SlideWidth();
};

class PptPresentation : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<PptSlides> Slides();
    AutoOutcome<PptPageSetup> PageSetup();
    AutoOutcome<PptSlideShowSettings> SlideShowSettings();
    AutoOutcome<std::string> LanguageTag();
    AutoOutcome<AutoDone> Close();
};

class PptPresentations : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<PptPresentation> Open(const std::string& fileName, int32_t readOnly, int32_t untitled,
                                      int32_t withWindow);
};

class PptApplication : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    // A new instance of the server registered under the presentation ProgID.
    static AutoOutcome<PptApplication> create(const OfficeOptions& options);

    AutoOutcome<PptPresentations> Presentations();
    AutoOutcome<AutoDone> Quit();
    // UnknownMember from a server that cannot tell.
    AutoOutcome<int32_t> ResidentMegabytes();
};
