/*
 * Scans a folder of input nodes until one passes for a game controller. A js* name is enough,
 * while an event* node is opened and its key bitmap, fetched from the kernel, is tested against
 * the ranges below. Nothing is kept between calls.
 */
#include "paddevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// Both ends belong to the range.
struct KeyRange
{
    int first;
    int last;
};

// The kernel's own ranges: joystick and gamepad buttons, a pad's D-pad as buttons, and the
// buttons beyond those that many pads report.
constexpr KeyRange PadKeys[] = {
    {BTN_JOYSTICK, BTN_THUMBR},
    {BTN_DPAD_UP, BTN_DPAD_RIGHT},
    {BTN_TRIGGER_HAPPY, BTN_TRIGGER_HAPPY40},
};

bool startsWith(const char *name, const char *prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

bool eventDeviceIsPad(int folder, const char *name)
{
    const int device = openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return false;
    unsigned char keyBits[KEY_MAX / 8 + 1] = {};
    const int got = ioctl(device, EVIOCGBIT(EV_KEY, sizeof keyBits), keyBits);
    close(device);
    // The ioctl returns the bytes it filled, or a negative number on failure, which must be ruled
    // out before the cast to an unsigned size.
    return got > 0 && PadDevices::reportsPadButtons(std::span(keyBits, std::size_t(got)));
}

} // namespace

bool PadDevices::reportsPadButtons(std::span<const unsigned char> keyBits)
{
    for (const KeyRange &range : PadKeys) {
        for (int key = range.first; key <= range.last; ++key) {
            const std::size_t byte = std::size_t(key) / 8;
            // Key 304 is bit 0 of byte 38; a key past the end of a short bitmap counts as not
            // reported.
            if (byte < keyBits.size() && (keyBits[byte] >> (key % 8) & 1))
                return true;
        }
    }
    return false;
}

bool PadDevices::anyIn(const char *folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(opendir(folder), closedir);
    if (!entries)
        return false;
    while (const dirent *entry = readdir(entries.get())) {
        if (startsWith(entry->d_name, "js"))
            return true;
        // The name is opened relative to the folder's descriptor, which stays owned by entries.
        if (startsWith(entry->d_name, "event") && eventDeviceIsPad(dirfd(entries.get()), entry->d_name))
            return true;
    }
    return false;
}
