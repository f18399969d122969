// The application object: owns the one settings record of the run and runs
// the main window modally; when that window goes, the program ends.
#pragma once

#include "convert/settings.h"
#include "platform/automation/office_options.h"

// How the desktop program runs its offices: one per export, the standard
// time limits, the decks' linked content shown.
OfficeOptions DesktopOfficeOptions();

class CConverterApp {
public:
    CConverterApp() = default;
    CConverterApp(const CConverterApp&) = delete;
    CConverterApp& operator=(const CConverterApp&) = delete;

    // Needs the QApplication. The working folder is the current directory;
    // every other setting starts at its default. Returns false, always: the
    // program has no event loop of its own after its main window.
    bool InitInstance();

    AppSettings& GetSettings() { return m_settings; }

private:
    AppSettings m_settings;
};
