#pragma once

#include <thread>

// Reads the system's fonts into Qt's font database on a worker thread while
// the window is being built, instead of at its first text on the UI thread.
// Construct after the application object; the destructor waits for the thread.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();

    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

private:
    std::thread m_worker;
};
