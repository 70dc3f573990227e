#include "glibmessages.h"

#include <cstddef>
#include <dlfcn.h>

namespace {

// GLib's log writer interface (gmessages.h), stable since 2.50, without GLib's headers.
constexpr int LogFlagFatal = 1 << 1;
constexpr int LogLevelError = 1 << 2;
constexpr int LogWriterHandled = 1;
using Writer = int (*)(int level, const void *fields, std::size_t count, void *data);
using SetWriter = void (*)(Writer writer, void *data, void (*freeData)(void *));

Writer defaultWriter = nullptr;
bool installed = false;

// An error ends the program: it is still told, as Qt's fatal messages are.
int dropUnlessFatal(int level, const void *fields, std::size_t count, void *data)
{
    if ((level & (LogFlagFatal | LogLevelError)) && defaultWriter)
        return defaultWriter(level, fields, count, data);
    return LogWriterHandled;
}

} // namespace

bool GLibMessages::discard()
{
    if (installed)
        return true;
    void *glib = ::dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!glib)
        return false;
    const auto setWriter = reinterpret_cast<SetWriter>(::dlsym(glib, "g_log_set_writer_func"));
    defaultWriter = reinterpret_cast<Writer>(::dlsym(glib, "g_log_writer_default"));
    if (setWriter) {
        setWriter(&dropUnlessFatal, nullptr, nullptr);
        installed = true;
    }
    // The handle is kept: GLib now calls into this file.
    return installed;
}
