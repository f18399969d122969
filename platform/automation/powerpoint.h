// Wrappers for the presentation application's automation objects. Each one
// owns one reference to its object and turns an operation into one invoke
// with the operation's dispatch identifier, kind and arguments.
#pragma once

#include "platform/automation/dispatch.h"

#include <memory>
#include <string>

inline constexpr const char* kPresentationProgId = "Powerpoint.Application";

// Dispatch identifiers of the operations, by object.
namespace PptDispId {
inline constexpr AutoDispId Presentations = 2001;  // Application, property get
inline constexpr AutoDispId Quit = 2021;           // Application, method
inline constexpr AutoDispId Open = 2004;           // Presentations, method
inline constexpr AutoDispId Slides = 2011;         // Presentation, property get
inline constexpr AutoDispId PageSetup = 2012;      // Presentation, property get
inline constexpr AutoDispId Close = 2039;          // Presentation, method
inline constexpr AutoDispId SlideHeight = 2004;    // PageSetup, property get
inline constexpr AutoDispId SlideWidth = 2005;     // PageSetup, property get
inline constexpr AutoDispId Count = 11;            // Slides, property get
inline constexpr AutoDispId Item = 0;              // Slides, method (the default member)
inline constexpr AutoDispId Export = 2025;         // Slide, method
}  // namespace PptDispId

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

class PptSlide : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<AutoDone> Export(const std::string& fileName, const std::string& filterName, int32_t width,
                                 int32_t height);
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
    static AutoOutcome<PptApplication> create();

    AutoOutcome<PptPresentations> Presentations();
    AutoOutcome<AutoDone> Quit();
};
