// What went wrong, as data: every layer from the encoder up returns a Fault
// (or a Result that carries one) and the programs put it into words. A Fault
// holds no sentence; `detail` is a technical reason for diagnostics only.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

enum class FaultKind {
    // the presentation
    fileMissing,
    fileEmpty,
    notAFile,  // a folder or device where the presentation should be
    damaged,   // unreadable, damaged or another kind of document
    password,
    cannotOpen,
    deckChanged,  // the file changed while it was being converted
    noSlides,
    showUnreadable,         // the deck's own show (transitions, timings, hidden slides)
    interactionUnreadable,  // the slides' links and build steps
    linksNotRemovable,      // --no-links on a deck it cannot take the links out of
    oldDeckLinks,           // the same for a PowerPoint 97-2003 deck
    // the office
    officeUnavailable,
    officeFailed,  // any other automation call failed
    timeout,
    officeEnded,
    outOfMemory,
    exportFailed,  // a slide could not be rendered
    cancelled,
    // files and folders
    diskFull,
    folderMissing,
    folderNotWritable,
    notAFolder,      // a folder was asked for and a file found
    folderInTheWay,  // a folder of the output's name
    danglingLink,
    notRegularFile,  // a device, FIFO or socket of the output's name
    writeFailed,
    readFailed,
    outputIsInput,
    pageIsMovie,     // the page's name is the movie's
    playerMissing,   // the installed Ruffle player
    playerInTheWay,  // a file named like the player's folder
    workFolder,      // the working folder cannot be made or used
    workFolderMissing,
    noImages,  // a slide-image folder without images
    imageGap,  // Slide1.jpg, Slide2.jpg, Slide4.jpg: `other` is the one missing
    imageUnreadable,
    notJpeg,
    imageTooLarge,  // more bytes than any slide needs
    imageTooBig,    // more pixels than a movie shows
    imageSizes,     // slide images of different sizes: `other` is the first image
    // the movie
    tooManyFrames,
    tooManyCharacters,
    tooManyPlacements,
    movieTooLarge,
    stageSize,
    slideTooLong,
    imageCount,  // slide images and slides do not match
    noSlidesToConvert,
    noFont,
    sampleUnreadable,
    // the programs
    usage,
    internal,
    interrupted,  // ended by a termination signal: `count` is the signal's number
};

// What the office was doing when it failed or stopped answering.
enum class OfficeStep {
    none,
    starting,
    opening,
    measuring,
    readingShow,
    readingContent,
    readingInteraction,
    exporting
};

struct Fault {
    FaultKind kind = FaultKind::internal;
    std::string path;   // the file or folder concerned
    int slide = 0;      // 1-based, 0 when no slide is concerned
    int error = 0;      // the errno behind it, where there is one
    int64_t count = 0;  // what was asked for (frames, slides, seconds), where it is a number
    int64_t limit = 0;  // the limit it passed
    int slides = 0;     // how many slides are concerned, where that is not `count`
    int width = 0, height = 0;
    std::string other;  // a second file concerned
    int otherWidth = 0, otherHeight = 0;
    OfficeStep step = OfficeStep::none;
    std::string detail;  // technical, for diagnostics; never shown as the message
};

inline Fault makeFault(FaultKind kind, std::string path = {}, int error = 0)
{
    Fault fault;
    fault.kind = kind;
    fault.path = std::move(path);
    fault.error = error;
    return fault;
}

// A change made to fit, told once the movie is there: not a failure.
enum class NoteKind {
    scaledDown,    // slides larger than a movie: width x height became toWidth x toHeight
    fewerOffices,  // the memory allowed `offices` where the slides would use officesForSlides
};

struct Note {
    NoteKind kind = NoteKind::scaledDown;
    int width = 0, height = 0;
    int toWidth = 0, toHeight = 0;
    int limit = 0;
    long long officeBytes = 0, availableBytes = 0;
    int offices = 0, officesForSlides = 0;
};

// A stable name for each kind, for reports and logs ("disk-full").
inline const char* faultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::fileMissing:
        return "file-missing";
    case FaultKind::fileEmpty:
        return "file-empty";
    case FaultKind::notAFile:
        return "not-a-file";
    case FaultKind::damaged:
        return "damaged";
    case FaultKind::password:
        return "password";
    case FaultKind::cannotOpen:
        return "cannot-open";
    case FaultKind::deckChanged:
        return "deck-changed";
    case FaultKind::noSlides:
        return "no-slides";
    case FaultKind::showUnreadable:
        return "show-unreadable";
    case FaultKind::interactionUnreadable:
        return "interaction-unreadable";
    case FaultKind::linksNotRemovable:
        return "links-not-removable";
    case FaultKind::oldDeckLinks:
        return "old-deck-links";
    case FaultKind::officeUnavailable:
        return "office-unavailable";
    case FaultKind::officeFailed:
        return "office-failed";
    case FaultKind::timeout:
        return "timeout";
    case FaultKind::officeEnded:
        return "office-ended";
    case FaultKind::outOfMemory:
        return "out-of-memory";
    case FaultKind::exportFailed:
        return "export-failed";
    case FaultKind::cancelled:
        return "cancelled";
    case FaultKind::diskFull:
        return "disk-full";
    case FaultKind::folderMissing:
        return "folder-missing";
    case FaultKind::folderNotWritable:
        return "folder-not-writable";
    case FaultKind::notAFolder:
        return "not-a-folder";
    case FaultKind::folderInTheWay:
        return "folder-in-the-way";
    case FaultKind::danglingLink:
        return "dangling-link";
    case FaultKind::notRegularFile:
        return "not-regular-file";
    case FaultKind::writeFailed:
        return "write-failed";
    case FaultKind::readFailed:
        return "read-failed";
    case FaultKind::outputIsInput:
        return "output-is-input";
    case FaultKind::pageIsMovie:
        return "page-is-movie";
    case FaultKind::playerMissing:
        return "player-missing";
    case FaultKind::playerInTheWay:
        return "player-in-the-way";
    case FaultKind::workFolder:
        return "work-folder";
    case FaultKind::workFolderMissing:
        return "work-folder-missing";
    case FaultKind::noImages:
        return "no-images";
    case FaultKind::imageGap:
        return "image-gap";
    case FaultKind::imageUnreadable:
        return "image-unreadable";
    case FaultKind::notJpeg:
        return "not-jpeg";
    case FaultKind::imageTooLarge:
        return "image-too-large";
    case FaultKind::imageTooBig:
        return "image-too-big";
    case FaultKind::imageSizes:
        return "image-sizes";
    case FaultKind::tooManyFrames:
        return "too-many-frames";
    case FaultKind::tooManyCharacters:
        return "too-many-characters";
    case FaultKind::tooManyPlacements:
        return "too-many-placements";
    case FaultKind::movieTooLarge:
        return "movie-too-large";
    case FaultKind::stageSize:
        return "stage-size";
    case FaultKind::slideTooLong:
        return "slide-too-long";
    case FaultKind::imageCount:
        return "image-count";
    case FaultKind::noSlidesToConvert:
        return "nothing-to-convert";
    case FaultKind::noFont:
        return "no-font";
    case FaultKind::sampleUnreadable:
        return "sample-unreadable";
    case FaultKind::usage:
        return "usage";
    case FaultKind::internal:
        return "internal";
    case FaultKind::interrupted:
        return "interrupted";
    }
    return "internal";
}

// "SIGTERM": the name a termination signal is known by, for reports and words.
inline std::string signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    }
    return "signal " + std::to_string(signal);
}

// For logs and test failures: the kind's name and the fault's data, not words.
inline std::ostream& operator<<(std::ostream& out, const Fault& fault)
{
    out << faultKindName(fault.kind);
    if (!fault.path.empty())
        out << " " << fault.path;
    if (fault.slide)
        out << " slide " << fault.slide;
    if (fault.error)
        out << " errno " << fault.error;
    if (!fault.detail.empty())
        out << " (" << fault.detail << ")";
    return out;
}

// Every kind, for tables that must cover them all.
inline constexpr FaultKind kLastFaultKind = FaultKind::interrupted;

// A value or the fault that stopped it; Result<> for an operation with no value.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Fault fault) : m_fault(std::move(fault)) {}

    bool ok() const { return !m_fault; }
    explicit operator bool() const { return ok(); }
    const Fault& fault() const { return *m_fault; }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    std::optional<Fault> m_fault;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Fault fault) : m_fault(std::move(fault)) {}

    bool ok() const { return !m_fault; }
    explicit operator bool() const { return ok(); }
    const Fault& fault() const { return *m_fault; }

private:
    std::optional<Fault> m_fault;
};
