// An X server of the test's own: Xvfb on a display number it picks itself,
// for the few checks that need a real window system (the offscreen platform
// never makes a window again, nor composes through OpenGL).
#pragma once

#include <string>

class XvfbDisplay {
public:
    XvfbDisplay();
    // Ends the server.
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !m_name.empty(); }
    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }

private:
    int m_pid = -1;
    std::string m_name;
};

// This test program's own path, to run some of its tests again elsewhere.
std::string TestProgramPath();
