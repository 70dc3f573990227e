#include "hyperlink.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The desktop's opener, and the browser or mail program it starts, inherit every descriptor
// not marked close-on-exec: the sound library's shared memory pool is one. Only 0, 1 and 2 go along.
void keepDescriptorsFromTheOpener()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11.
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent *entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != ::dirfd(fds)) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    ::closedir(fds);
}

} // namespace

Hyperlink::Hyperlink(const QString &caption, const QUrl &target, QWidget *parent)
    : QLabel(caption, parent)
    , m_target(target)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(target.toString());
}

void Hyperlink::mousePressEvent(QMouseEvent *event) { m_pressed = event->button() == Qt::LeftButton; }

void Hyperlink::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: only a click that ends on the link opens it.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        keepDescriptorsFromTheOpener();
        QDesktopServices::openUrl(m_target);
    }
    m_pressed = false;
}
