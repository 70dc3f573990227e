// The Wayland test's stand-in for a compositor's own close: it sits between one
// Wayland client and the compositor and passes everything on, file descriptors
// included; on SIGUSR1 it tells the client that the compositor asks to close its
// window titled "Tarvelox" (xdg_toplevel.close), on SIGUSR2 every other titled
// window of it, as a user closing them from the compositor's side (a panel, a key
// binding, a server-side frame) would.
//   waylandproxy LISTEN_SOCKET COMPOSITOR_SOCKET
// It prints "toplevel ID TITLE" for every titled window, "gone ID" for every
// window destroyed and "close ID" for every request it sends.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t MaxFds = 28; // libwayland's limit per message batch

int unixSocket(const char *path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || std::strlen(path) >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path);
    const auto *a = reinterpret_cast<const sockaddr *>(&address);
    if (listening ? bind(fd, a, sizeof address) < 0 || listen(fd, 1) < 0 : connect(fd, a, sizeof address) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One direction of the connection: bytes are passed on in whole messages, so
// a message of our own can go in between.
struct Stream
{
    int from;
    int to;
    std::vector<uint8_t> bytes;
    std::vector<int> fds;

    bool receive()
    {
        uint8_t buffer[4096];
        char control[CMSG_SPACE(MaxFds * sizeof(int))];
        iovec io = {buffer, sizeof buffer};
        msghdr message = {};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
        if (n <= 0)
            return false;
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const auto *received = reinterpret_cast<const int *>(CMSG_DATA(c));
            fds.insert(fds.end(), received, received + count);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
        return true;
    }

    // Length of the whole messages at the front.
    size_t complete() const
    {
        size_t at = 0;
        while (bytes.size() - at >= 8) {
            uint32_t word;
            std::memcpy(&word, &bytes[at + 4], 4);
            const size_t size = word >> 16;
            if (size < 8 || bytes.size() - at < size)
                break;
            at += size;
        }
        return at;
    }

    bool send(const uint8_t *data, size_t length)
    {
        while (length || !fds.empty()) {
            iovec io = {const_cast<uint8_t *>(data), length};
            msghdr message = {};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            char control[CMSG_SPACE(MaxFds * sizeof(int))] = {};
            const size_t count = std::min(fds.size(), MaxFds);
            if (count) {
                message.msg_control = control;
                message.msg_controllen = CMSG_SPACE(count * sizeof(int));
                cmsghdr *c = CMSG_FIRSTHDR(&message);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(count * sizeof(int));
                std::memcpy(CMSG_DATA(c), fds.data(), count * sizeof(int));
            }
            const ssize_t n = sendmsg(to, &message, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return false;
            }
            for (size_t i = 0; i < count; ++i)
                close(fds[i]);
            fds.erase(fds.begin(), fds.begin() + long(count));
            data += n;
            length -= size_t(n);
            if (!length && fds.empty())
                break;
        }
        return true;
    }
};

// The argument words of a whole message, after its 8-byte header.
uint32_t word(const uint8_t *message, size_t index)
{
    uint32_t value;
    std::memcpy(&value, message + 8 + 4 * index, 4);
    return value;
}

std::string text(const uint8_t *message, size_t index)
{
    const uint32_t length = word(message, index);
    return length ? std::string(reinterpret_cast<const char *>(message + 8 + 4 * (index + 1)), length - 1)
                  : std::string();
}

// The client's requests that create and name its windows.
struct Objects
{
    std::set<uint32_t> registries, shells, surfaces;
    std::map<uint32_t, std::string> toplevels;

    // A whole request: object id, size and opcode, then the arguments.
    void request(const uint8_t *message)
    {
        uint32_t object, opcode;
        std::memcpy(&object, message, 4);
        std::memcpy(&opcode, message + 4, 4);
        opcode &= 0xffff;
        if (object == 1 && opcode == 1) { // wl_display.get_registry
            registries.insert(word(message, 0));
        } else if (registries.count(object) && opcode == 0) { // wl_registry.bind(name, interface, version, id)
            const std::string interface = text(message, 1);
            const size_t padded = (word(message, 1) + 3) / 4;
            if (interface == "xdg_wm_base")
                shells.insert(word(message, 2 + padded + 1));
        } else if (shells.count(object) && opcode == 2) { // xdg_wm_base.get_xdg_surface
            surfaces.insert(word(message, 0));
        } else if (surfaces.count(object) && opcode == 0) { // xdg_surface.destroy
            surfaces.erase(object);
        } else if (surfaces.count(object) && opcode == 1) { // xdg_surface.get_toplevel
            toplevels[word(message, 0)];
        } else if (toplevels.count(object) && opcode == 0) { // xdg_toplevel.destroy
            toplevels.erase(object);
            std::printf("gone %u\n", object);
            std::fflush(stdout);
        } else if (toplevels.count(object) && opcode == 2) { // xdg_toplevel.set_title
            toplevels[object] = text(message, 0);
            std::printf("toplevel %u %s\n", object, toplevels[object].c_str());
            std::fflush(stdout);
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LISTEN_SOCKET COMPOSITOR_SOCKET\n", argv[0]);
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    const int listening = unixSocket(argv[1], true);
    if (listening < 0 || signalFd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    const int compositor = unixSocket(argv[2], false);
    if (client < 0 || compositor < 0) {
        std::perror(argv[2]);
        return 1;
    }
    Stream requests{client, compositor, {}, {}};
    Stream events{compositor, client, {}, {}};
    Objects objects;

    pollfd polled[] = {{client, POLLIN, 0}, {compositor, POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        if (poll(polled, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (polled[0].revents) {
            if (!requests.receive())
                return 0; // the client is gone
            const size_t length = requests.complete();
            for (size_t at = 0; at < length;) {
                uint32_t header;
                std::memcpy(&header, &requests.bytes[at + 4], 4);
                objects.request(&requests.bytes[at]);
                at += header >> 16;
            }
            if (!requests.send(requests.bytes.data(), length))
                return 1;
            requests.bytes.erase(requests.bytes.begin(), requests.bytes.begin() + long(length));
        }
        if (polled[1].revents) {
            if (!events.receive())
                return 0;
            const size_t length = events.complete();
            if (!events.send(events.bytes.data(), length))
                return 1;
            events.bytes.erase(events.bytes.begin(), events.bytes.begin() + long(length));
        }
        if (polled[2].revents) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) != sizeof info)
                continue;
            // Between two whole events: xdg_toplevel.close is event 1, without arguments.
            for (const auto &[id, title] : objects.toplevels) {
                if (title.empty() || (title == "Tarvelox") != (info.ssi_signo == SIGUSR1))
                    continue;
                const uint32_t close[] = {id, (8u << 16) | 1u};
                Stream injected{-1, client, {}, {}};
                if (!injected.send(reinterpret_cast<const uint8_t *>(close), sizeof close))
                    return 1;
                std::printf("close %u\n", id);
                std::fflush(stdout);
            }
        }
    }
}
