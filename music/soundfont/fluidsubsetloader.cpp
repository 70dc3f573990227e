#include "fluidsubsetloader.h"

#include "fluidlibrary.h"
#include "soundfontsubset.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

// FluidSynth's file callbacks carry no context of their own; loading happens on
// the thread that calls load(), so that thread's subset is the one to serve.
struct Served
{
    const char *path = nullptr;
    const SoundFontSubset *subset = nullptr;
};
thread_local Served served;

struct Handle
{
    const SoundFontSubset *subset;
    int64_t position = 0;
};

void *openSubset(const char *filename)
{
    if (!served.subset || !filename || std::strcmp(filename, served.path) != 0)
        return nullptr; // the next loader reads the file itself
    return new Handle{served.subset};
}

int readSubset(void *buffer, fluid_long_long_t count, void *handle)
{
    auto *h = static_cast<Handle *>(handle);
    if (!h->subset->read(h->position, buffer, count))
        return FLUID_FAILED;
    h->position += count;
    return FLUID_OK;
}

int seekSubset(void *handle, fluid_long_long_t offset, int origin)
{
    auto *h = static_cast<Handle *>(handle);
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
        return FLUID_FAILED;
    const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? h->position : h->subset->size();
    // base lies within the file: past either end of it is refused without overflowing.
    if (offset < -base || offset > h->subset->size() - base)
        return FLUID_FAILED;
    h->position = base + offset;
    return FLUID_OK;
}

fluid_long_long_t tellSubset(void *handle) { return static_cast<Handle *>(handle)->position; }

int closeSubset(void *handle)
{
    delete static_cast<Handle *>(handle);
    return FLUID_OK;
}

} // namespace

bool FluidSubsetLoader::install(const FluidLibrary *fl, fluid_settings_t *settings, fluid_synth_t *synth)
{
    fluid_sfloader_t *loader = fl->new_fluid_defsfloader(settings);
    if (!loader)
        return false;
    if (fl->fluid_sfloader_set_callbacks(loader, openSubset, readSubset, seekSubset, tellSubset, closeSubset)
        != FLUID_OK) {
        fl->delete_fluid_sfloader(loader);
        return false;
    }
    fl->fluid_synth_add_sfloader(synth, loader); // the synth's now, tried before its own
    return true;
}

int FluidSubsetLoader::load(const FluidLibrary *fl, fluid_synth_t *synth, const QString &path,
                            const SoundFontSubset *subset)
{
    const QByteArray name = QFile::encodeName(path);
    served = {name.constData(), subset};
    const int id = fl->fluid_synth_sfload(synth, name.constData(), 1);
    served = {};
    return id;
}
