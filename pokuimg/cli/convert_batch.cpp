// The batch of convert: one store per picture over the shared output in memory. Picture k reads
// the output once picture k-1 has saved it, so the pictures' builds run at once and only their
// writers run in turn; workers take the pictures in order, so the one waited for is always
// taken.
#include "pokuimg/cli/convert_batch.h"

#include "base/atomic_file.h"
#include "base/file_read.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/pipes.h"
#include "pokuimg/core/render.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace poku::cli {
namespace {

// The output of every picture so far, and how far the pictures got.
class SharedOutput {
  public:
    SharedOutput(bool toPipe, size_t pictures) : toPipe_(toPipe), turns_(pictures + 1) {}

    bool toPipe() const { return toPipe_; }

    // Blocks until picture `index - 1` saved the output (true) or an earlier picture failed.
    bool waitTurn(size_t index) {
        std::unique_lock lock(mutex_);
        turns_[index].wait(lock, [&] { return failedAt_ < index || saved_ == index; });
        return failedAt_ >= index;
    }
    // The output so far, handed to picture `index` once it is its turn (only it reads it).
    std::optional<Bytes> take(size_t index) {
        if (!waitTurn(index)) return std::nullopt;
        std::lock_guard lock(mutex_);
        return std::move(content_);
    }
    void save(size_t index, Bytes content) {
        std::lock_guard lock(mutex_);
        if (saved_ == index) {
            content_ = std::move(content);
            saved_ = index + 1;
        }
        turns_[index + 1].notify_one(); // only the next picture waits for this one
    }
    void fail(size_t index) {
        std::lock_guard lock(mutex_);
        failedAt_ = std::min(failedAt_, index);
        for (std::condition_variable& turn : turns_)
            turn.notify_all();
    }
    // Whether an earlier picture than `index` failed, so that its run would be in vain.
    bool failedBefore(size_t index) {
        std::lock_guard lock(mutex_);
        return failedAt_ < index;
    }
    const Bytes& content() const { return content_; }

  private:
    const bool toPipe_;
    std::mutex mutex_;
    std::vector<std::condition_variable> turns_; // picture k waits on turns_[k]
    size_t saved_ = 0;
    size_t failedAt_ = SIZE_MAX;
    Bytes content_;
};

// Picture `index`'s view of the output: the first sees the disk's file (a pipe has none), the
// later ones the content their predecessor saved.
class PictureStore : public ExportFileStore {
  public:
    PictureStore(SharedOutput& shared, size_t index) : shared_(shared), index_(index) {}

    std::optional<Kind> probe(const std::string&) override {
        if (index_ > 0) return Kind::ReadWrite;
        if (shared_.toPipe()) return Kind::Missing;
        return std::nullopt;
    }
    Result<Bytes> read(const std::string&) override {
        std::optional<Bytes> content = shared_.take(index_);
        if (!content) return Result<Bytes>::failure(ErrorCode::WriteFailed);
        return Result<Bytes>::of(std::move(*content));
    }
    Status save(const std::string&, Bytes content) override {
        // A picture that read nothing (the first) still waits for its turn.
        if (!shared_.waitTurn(index_)) return Status::failure(ErrorCode::WriteFailed);
        shared_.save(index_, std::move(content));
        return Status::success();
    }

  private:
    SharedOutput& shared_;
    size_t index_;
};

int workerCount(size_t pictures) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<size_t>(cores, pictures));
}

} // namespace

std::optional<std::string> missingFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    const std::string folder = path.substr(0, slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) return std::nullopt;
    return folder;
}

int runPictureBatch(const std::vector<std::string>& inputs, const std::string& output,
                    const PictureExport& exportPicture, std::ostream& out, std::ostream& err) {
    const size_t count = inputs.size();
    SharedOutput shared(isPipeName(output), count);
    std::vector<std::ostringstream> messages(count);
    std::vector<int> codes(count, kRefused);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= count || shared.failedBefore(k)) return;
            PictureStore store(shared, k);
            try {
                codes[k] = exportPicture(k, messages[k], store);
            } catch (const std::bad_alloc&) {
                codes[k] = kRefused;
                printRefusal(messages[k], inputs[k], kImageTooLarge);
            }
            if (codes[k] != kDone) shared.fail(k);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < workerCount(count); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer workers
        }
    }
    work();
    for (std::thread& w : workers)
        w.join();

    for (size_t k = 0; k < count; ++k) {
        err << messages[k].str();
        if (codes[k] != kDone) return codes[k];
    }
    if (shared.toPipe()) {
        const Bytes& content = shared.content();
        if (!writeAll(out, content.data(), content.size())) {
            printRefusal(err, "standard output", kUnableToWrite);
            return kRefused;
        }
        return kDone;
    }
    if (const Status saved = saveFileAtomic(output, shared.content()); !saved) {
        printRefusal(err, output, saved.message);
        return kRefused;
    }
    return kDone;
}

} // namespace poku::cli
