// The batch of convert: one store per picture over the shared output in memory. The pictures'
// builds run at once and only their writers take turns over the output; workers take the
// pictures in order, so the one waited for is always taken.
#include "pokuimg/cli/convert_batch.h"

#include "base/atomic_file.h"
#include "base/file_read.h"
#include "base/usable_cores.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/pipes.h"
#include "pokuimg/core/render.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace poku::cli {
namespace {

// The output of every picture so far, composed picture after picture. A picture's composition
// runs on the thread that finds it is its turn: its own, or the thread that composed the picture
// before and finds this one waiting. So runs of pictures are composed on one thread in a row,
// the output staying in that core's cache, and a picture ready before its turn never holds up
// the pictures behind it. No lock is taken: the turn is handed on through atomics.
class SharedOutput {
  public:
    SharedOutput(bool toPipe, size_t pictures)
        : toPipe_(toPipe), slots_(pictures), states_(pictures) {}

    bool toPipe() const { return toPipe_; }

    // Picture `index`'s composition over the output so far (or over `content` without
    // `fromStore`); returns once it ran, or an earlier picture failed.
    Status compose(size_t index, bool fromStore, Bytes content,
                   const std::function<Status(Bytes&)>& write) {
        Slot slot{&write, fromStore, std::move(content), Status::success(), nullptr};
        if (failedBefore(index)) return Status::failure(ErrorCode::WriteFailed);
        slots_[index].store(&slot);
        composeTurns();
        if (!waitComposed(index, &slot)) return Status::failure(ErrorCode::WriteFailed);
        if (slot.thrown) std::rethrow_exception(slot.thrown);
        return slot.status;
    }
    void fail(size_t index) {
        size_t seen = failedAt_.load();
        while (index < seen && !failedAt_.compare_exchange_weak(seen, index)) {
        }
        for (size_t j = index + 1; j < states_.size(); ++j) {
            int pending = kPending;
            if (states_[j].compare_exchange_strong(pending, kAbandoned)) states_[j].notify_one();
        }
    }
    // Whether an earlier picture than `index` failed, so that its run would be in vain.
    bool failedBefore(size_t index) const { return failedAt_.load() < index; }
    const Bytes& content() const { return content_; }

  private:
    // A picture waiting for its turn, on its own thread's stack.
    struct Slot {
        const std::function<Status(Bytes&)>* write;
        bool fromStore;
        Bytes content;
        Status status;
        std::exception_ptr thrown;
    };
    enum : int { kPending, kComposed, kAbandoned };

    // Composes the pictures in order from next_ on, as long as they are waiting, unless another
    // thread is at it already.
    void composeTurns() {
        for (;;) {
            bool idle = false;
            if (!composing_.compare_exchange_strong(idle, true)) return;
            for (size_t k = next_.load(); k < slots_.size(); k = next_.load()) {
                Slot* slot = slots_[k].load();
                // Claimed, so that its thread no longer takes it back on a failure.
                if (slot == nullptr || slot == &claimed_ ||
                    !slots_[k].compare_exchange_strong(slot, &claimed_))
                    break;
                if (!slot->fromStore) content_ = std::move(slot->content);
                try {
                    slot->status = (*slot->write)(content_);
                } catch (...) {
                    slot->thrown = std::current_exception();
                }
                const bool failed = slot->thrown || !slot->status;
                next_.store(k + 1);
                // The slot is not touched after this: its thread may go on at once.
                states_[k].store(kComposed);
                states_[k].notify_one();
                if (failed) {
                    fail(k);
                    break;
                }
            }
            composing_.store(false);
            // A picture that came in after the last look, while composing_ was still held, was
            // left to this thread.
            const size_t k = next_.load();
            if (k >= slots_.size() || slots_[k].load() == nullptr || failedBefore(k + 1)) return;
        }
    }

    // Waits until picture `index` was composed (true), or an earlier picture failed before its
    // slot was claimed (false; the slot is taken back).
    bool waitComposed(size_t index, Slot* slot) {
        for (;;) {
            const int state = states_[index].load();
            if (state == kComposed) return true;
            if (state == kAbandoned || failedBefore(index)) {
                Slot* mine = slot;
                if (slots_[index].compare_exchange_strong(mine, nullptr)) return false;
                // Claimed: the composing thread finishes it.
            }
            states_[index].wait(state);
        }
    }

    const bool toPipe_;
    std::vector<std::atomic<Slot*>> slots_; // the pictures waiting, by index; &claimed_ once taken
    std::vector<std::atomic<int>> states_;  // kPending until composed or abandoned
    Slot claimed_{};
    std::atomic<size_t> next_{0}; // the picture whose turn it is
    std::atomic<bool> composing_{false};
    std::atomic<size_t> failedAt_{SIZE_MAX};
    Bytes content_; // written only by the thread composing
};

// Picture `index`'s view of the output: the first sees the disk's file (a pipe has none), the
// later ones the content of the pictures before.
class PictureStore : public ExportFileStore {
  public:
    PictureStore(SharedOutput& shared, size_t index) : shared_(shared), index_(index) {}

    std::optional<Kind> probe(const std::string&) override {
        if (index_ > 0) return Kind::ReadWrite;
        if (shared_.toPipe()) return Kind::Missing;
        return std::nullopt;
    }
    Status write(const std::string&, bool fromStore, Bytes content,
                 const std::function<Status(Bytes&)>& compose) override {
        return shared_.compose(index_, fromStore, std::move(content), compose);
    }

  private:
    SharedOutput& shared_;
    size_t index_;
};

int workerCount(size_t pictures) {
    const auto cores = static_cast<size_t>(usableCores());
    return static_cast<int>(std::min(cores, pictures));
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
