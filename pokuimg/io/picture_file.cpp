// Loading checks the file size first, then the bitmap header (or Qt's announced size) against
// the limits, and decodes only what passes; common bitmaps are decoded straight from the file in
// pieces. Bitmaps and PNG files are saved atomically while they are encoded.
#include "pokuimg/io/picture_file.h"

#include "pokuimg/io/bmp_reader.h"
#include "pokuimg/io/bmp_writer.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_memory.h"
#include "pokuimg/io/png_writer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace poku::io {
namespace {

Result<Picture> refused() {
    return Result<Picture>::failure(kLoadFileMessage);
}

OtherPictureDecoder otherDecoder = nullptr;

// Reads exactly `size` bytes at `offset`; false when the file ends first or reading fails.
bool readAt(int fd, uint8_t* to, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// An open regular file of 1 to kMaxPictureFileBytes bytes. Opened non-blocking, so that a FIFO
// without a writer is refused instead of waited for.
class PictureFile {
  public:
    explicit PictureFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat st {};
        if (fd_ && fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= kMaxPictureFileBytes)
            size_ = static_cast<size_t>(st.st_size);
    }

    int fd() const { return fd_.get(); }
    size_t size() const { return size_; } // 0 for a file that is not read at all

  private:
    UniqueFd fd_;
    size_t size_ = 0;
};

// The whole content of a picture file, read into fresh anonymous memory (no zero fill, large
// pages where asked for and the system offers them): pictures are big and read once.
class FileContent {
  public:
    FileContent(const PictureFile& file, PageSize pages) {
        if (file.size() > 0) readAll(file.fd(), file.size(), pages);
    }
    ~FileContent() {
        if (data_ != nullptr) ::munmap(data_, capacity_);
    }
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void readAll(int fd, size_t expected, PageSize pages) {
        void* p =
            ::mmap(nullptr, expected, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        data_ = static_cast<uint8_t*>(p);
        capacity_ = expected;
        if (pages == PageSize::Large) adviseLargePages(p, expected);
        // The size is only what fstat saw: a file that shrinks meanwhile gives fewer bytes (the
        // header checks judge them), and bytes beyond it are not read.
        while (size_ < expected) {
            const ssize_t n =
                ::pread(fd, data_ + size_, expected - size_, static_cast<off_t>(size_));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            size_ += static_cast<size_t>(n);
        }
    }

    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
};

// Picture rows [first, first + count) of a Direct bitmap read from `fd` and decoded: row
// first + i goes to out + i * stride words. `scratch` holds the stored rows, count * bmpRowBytes.
// False when the file ends early.
bool readBmpRows(int fd, const BmpHeader& h, int first, int count, uint32_t* out, ptrdiff_t stride,
                 uint8_t* scratch) {
    const size_t rowBytes = bmpRowBytes(h);
    const int height = static_cast<int>(h.height);
    // Stored rows [stored, stored + count) hold the picture rows, in the opposite order in a
    // bottom-up file.
    const int stored = h.topDown ? first : height - first - count;
    if (!readAt(fd, scratch, static_cast<size_t>(count) * rowBytes,
                h.pixelOffset + static_cast<uint64_t>(stored) * rowBytes))
        return false;
    for (int i = 0; i < count; ++i) {
        const int row = h.topDown ? i : count - 1 - i;
        decodeBmpRow(h, scratch + static_cast<size_t>(i) * rowBytes, out + row * stride);
    }
    return true;
}

// Bytes of whole pixel rows read from the file at a time by each thread.
constexpr size_t kRowPieceBytes = size_t{1} << 20;

// A Direct bitmap decoded straight from the file, a band of rows per thread: the picture's memory
// is faulted in by the threads together first, then each reads its band's rows in pieces and
// decodes them into their place, so the file content is never held whole. Nothing when the file
// ends early or the memory is not there.
std::optional<Picture> readDirectBmp(const PictureFile& file, const BmpHeader& h, PageSize pages) {
    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height);
    const size_t stride = bmpRowBytes(h);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int bands = std::min(memoryThreads(pixels * sizeof(uint32_t)), height);
    const int piece = static_cast<int>(
        std::clamp<size_t>(kRowPieceBytes / stride, 1, static_cast<size_t>(height)));
    Picture picture;
    std::vector<std::vector<uint8_t>> scratch;
    try {
        picture = allocatePicture(width, height, 0, bands, pages);
        // Everything a band needs is there before any thread starts.
        scratch.resize(static_cast<size_t>(bands));
        for (std::vector<uint8_t>& bytes : scratch)
            bytes.resize(static_cast<size_t>(std::min(piece, height)) * stride);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::atomic<bool> complete = true;
    runBands(bands, [&](int b) {
        const int end = static_cast<int>(int64_t{height} * (b + 1) / bands);
        uint8_t* bytes = scratch[static_cast<size_t>(b)].data();
        for (int y = static_cast<int>(int64_t{height} * b / bands); y < end && complete;) {
            const int n = std::min(piece, end - y);
            if (!readBmpRows(file.fd(), h, y, n, picture.row(y), width, bytes)) complete = false;
            y += n;
        }
    });
    if (!complete) return std::nullopt;
    return picture;
}

} // namespace

Result<Picture> decodePicture(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return refused();
    const Result<BmpInspection> bmp = inspectBmp(data, size);
    if (!bmp) return refused();
    if (bmp->decoder == PictureDecoder::Direct)
        return Result<Picture>::of(decodeBmpDirect(bmp->header, data));
    return otherDecoder ? otherDecoder(data, size) : refused();
}

void setOtherPictureDecoder(OtherPictureDecoder decoder) {
    otherDecoder = decoder;
}

Result<Picture> decodePicture(const Bytes& content) {
    return decodePicture(content.data(), content.size());
}

Result<Picture> loadPictureFile(const std::string& path, PageSize pages) {
    const PictureFile file(path);
    if (file.size() == 0) return refused();
    // The common bitmaps are judged by their headers and decoded straight from the file; every
    // other file is read whole and judged as a whole.
    uint8_t head[kBmpInspectedHeadBytes];
    const size_t headSize = std::min(file.size(), kBmpInspectedHeadBytes);
    if (readAt(file.fd(), head, headSize, 0)) {
        const Result<BmpInspection> bmp = inspectBmpHead(head, file.size());
        if (bmp && bmp->decoder == PictureDecoder::Direct) {
            std::optional<Picture> picture = readDirectBmp(file, bmp->header, pages);
            if (!picture) return refused();
            return Result<Picture>::of(std::move(*picture));
        }
    }
    const FileContent content(file, pages);
    return decodePicture(content.data(), content.size());
}

Status saveBmpFile(const std::string& path, const Picture& picture) {
    if (!bmp32Encodable(picture)) return Status::failure(kUnableToWrite);
    return saveFileAtomicStreamed(path,
                                  [&](const SaveSink& sink) { return writeBmp32(picture, sink); });
}

Status savePngFile(const std::string& path, const Picture& picture) {
    if (picture.empty() || !PngEncoder::encodable(picture.width, picture.height))
        return Status::failure(kUnableToWrite);
    const unsigned cores = std::thread::hardware_concurrency();
    const int threads = cores == 0 ? 1 : static_cast<int>(std::min(cores, 8u));
    return saveFileAtomicStreamed(
        path, [&](const SaveSink& sink) { return writePng(picture, sink, threads); });
}

bool pngFileName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

Status savePictureFile(const std::string& path, const Picture& picture) {
    return pngFileName(path) ? savePngFile(path, picture) : saveBmpFile(path, picture);
}

DirectBmpFile::DirectBmpFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) { // as in PictureFile
    struct stat st {};
    if (!fd_ || fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<uint64_t>(st.st_size) > kMaxPictureFileBytes)
        return;
    const auto size = static_cast<size_t>(st.st_size);
    uint8_t head[kBmpInspectedHeadBytes];
    const size_t headSize = std::min(size, kBmpInspectedHeadBytes);
    if (!readAt(fd_.get(), head, headSize, 0)) return;
    const Result<BmpInspection> bmp = inspectBmpHead(head, size);
    if (!bmp || bmp->decoder != PictureDecoder::Direct) return;
    header_ = bmp->header;
    ok_ = true;
}

bool DirectBmpFile::readRows(int first, int count, uint32_t* out, ptrdiff_t stride,
                             std::vector<uint8_t>& buffer) const {
    if (!ok_ || first < 0 || count < 1 || count > height() - first) return false;
    buffer.resize(static_cast<size_t>(count) * rowBytes());
    return readRows(first, count, out, stride, buffer.data());
}

size_t DirectBmpFile::rowBytes() const {
    return ok_ ? bmpRowBytes(header_) : 0;
}

bool DirectBmpFile::readRows(int first, int count, uint32_t* out, ptrdiff_t stride,
                             uint8_t* scratch) const {
    if (!ok_ || first < 0 || count < 1 || count > height() - first) return false;
    return readBmpRows(fd_.get(), header_, first, count, out, stride, scratch);
}

} // namespace poku::io
