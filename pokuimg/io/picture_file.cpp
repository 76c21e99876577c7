// Loading checks the file size first, then the bitmap header (or Qt's announced size) against
// the limits, and decodes only what passes; saving composes the whole file, then saves atomically.
#include "pokuimg/io/picture_file.h"

#include "pokuimg/io/bmp_reader.h"
#include "pokuimg/io/bmp_writer.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_memory.h"
#include "pokuimg/io/qimage_convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace poku::io {
namespace {

Result<Picture> refused() {
    return Result<Picture>::failure(kLoadFileMessage);
}

Result<Picture> decodeWithQt(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return refused();
    QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return refused();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize announced = reader.size();
    if (announced.isValid() && !pictureSizeAllowed(announced.width(), announced.height()))
        return refused();
    const QImage image = reader.read();
    if (image.isNull() || !pictureSizeAllowed(image.width(), image.height())) return refused();
    Picture picture = pictureFromImage(image);
    if (picture.empty()) return refused();
    return Result<Picture>::of(std::move(picture));
}

// The content of a regular file of at most kMaxPictureFileBytes, read into fresh anonymous
// memory (no zero fill, large pages where the system offers them): pictures are big and read once.
class FileContent {
  public:
    explicit FileContent(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= kMaxPictureFileBytes)
            readAll(fd, static_cast<size_t>(st.st_size));
        ::close(fd);
    }
    ~FileContent() {
        if (data_ != nullptr) ::munmap(data_, capacity_);
    }
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void readAll(int fd, size_t expected) {
        void* p =
            ::mmap(nullptr, expected, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        data_ = static_cast<uint8_t*>(p);
        capacity_ = expected;
        adviseLargePages(p, expected);
        // The size is only what fstat saw: a file that shrinks meanwhile gives fewer bytes (the
        // header checks judge them), and bytes beyond it are not read.
        while (size_ < expected) {
            const ssize_t n = ::read(fd, data_ + size_, expected - size_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            size_ += static_cast<size_t>(n);
        }
    }

    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
};

bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

} // namespace

Result<Picture> decodePicture(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return refused();
    const BmpInspection bmp = inspectBmp(data, size);
    switch (bmp.verdict) {
    case BmpVerdict::Refused:
        return refused();
    case BmpVerdict::Direct:
        return Result<Picture>::of(decodeBmpDirect(bmp.header, data));
    case BmpVerdict::NotBmp:
    case BmpVerdict::Qt:
        break;
    }
    return decodeWithQt(data, size);
}

Result<Picture> decodePicture(const Bytes& content) {
    return decodePicture(content.data(), content.size());
}

Result<Picture> loadPictureFile(const std::string& path) {
    const FileContent file(path);
    return decodePicture(file.data(), file.size());
}

Status saveBmpFile(const std::string& path, const Picture& picture) {
    std::optional<Bytes> content = encodeBmp32(picture);
    if (!content) return Status::failure(kUnableToWrite);
    return saveFileAtomic(path, *content);
}

Status savePngFile(const std::string& path, const Picture& picture) {
    const QImage image = imageFromPicture(picture);
    if (image.isNull()) return Status::failure(kUnableToWrite);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly)) return Status::failure(kUnableToWrite);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return Status::failure(kUnableToWrite);
    buffer.close();
    const auto* begin = reinterpret_cast<const uint8_t*>(encoded.constData());
    return saveFileAtomic(path, Bytes(begin, begin + encoded.size()));
}

Status savePictureFile(const std::string& path, const Picture& picture) {
    return endsWithPng(path) ? savePngFile(path, picture) : saveBmpFile(path, picture);
}

} // namespace poku::io
