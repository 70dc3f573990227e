#include "pictureloader.h"

#include "regularfile.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace PictureLoader {
namespace {

constexpr qint64 BytesPerPixel = 4;
constexpr qint64 LimitBytes = qint64(AllocationLimitMb) * 1024 * 1024;
// A file that fits the limit decoded is no larger than that and its headers.
constexpr qint64 MaxFileBytes = LimitBytes + 1024 * 1024;
// Icons hold a handful of sizes; an animation is not scanned frame by frame.
constexpr int MaxImages = 64;

// The reader's limit is process-wide; the rest of the program keeps its own.
class AllocationLimit
{
public:
    AllocationLimit() : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(AllocationLimitMb);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_previous;
};

bool fits(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() * BytesPerPixel <= LimitBytes;
}

} // namespace

std::optional<QPixmap> load(const QString &fileName)
{
    // Only regular files: a directory, a device or a pipe could block or never end.
    QFile file;
    if (!RegularFile::open(file, fileName, MaxFileBytes))
        return std::nullopt;

    const AllocationLimit limit;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;

    // Pick the largest image by the sizes the headers claim, before decoding any.
    const int count = qBound(1, reader.imageCount(), MaxImages);
    int best = -1;
    qint64 bestArea = -1;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        if (size.isValid() && !fits(size))
            continue;
        // An unknown size is decoded under the allocation limit.
        const qint64 area = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best < 0)
        return std::nullopt;

    // A fresh reader from the start, as not every format can jump back.
    if (!file.seek(0))
        return std::nullopt;
    QImageReader chosen(&file);
    chosen.setDecideFormatFromContent(true);
    if (best > 0 && !chosen.jumpToImage(best))
        return std::nullopt;
    const QImage image = chosen.read();
    if (image.isNull() || !fits(image.size()))
        return std::nullopt;
    return QPixmap::fromImage(image);
}

} // namespace PictureLoader
