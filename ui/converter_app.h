// The application object: owns the one settings record of the run and runs
// the main window modally; when that window goes, the program ends.
#pragma once

#include "convert/settings.h"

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
