// The batch of many pictures into one output, in process and without pictures: each picture's
// export is a stand-in that appends its own number through the store after a build of varying
// length, so that the turns are handed on between threads in every order. The output must hold
// every picture in order, and a refusal anywhere (in the build, in the writer, by an exception,
// by --strict) must leave the output as it was and print the messages up to that picture only.
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/convert_batch.h"
#include "pokuimg/core/render.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <sstream>
#include <thread>

namespace poku::cli {
namespace {

enum class Stop { None, Build, Writer, Throw, Strict };

// Picture k's stand-in export: a build of 0 to a few tens of microseconds, then its number
// appended (the first picture starts from 'S'); picture `at` stops as `stop` says.
PictureExport standIn(Stop stop, size_t at) {
    return [stop, at](size_t k, std::ostream& err, ExportFileStore& store) -> int {
        err << "picture " << k << '\n';
        if (store.probe("out") !=
            (k == 0 ? std::nullopt : std::optional(ExportFileStore::Kind::ReadWrite)))
            return kUsage;
        std::this_thread::sleep_for(std::chrono::microseconds((k * 7919) % 5 == 0 ? 40 : 0));
        if (k == at && stop == Stop::Build) return kRefused;
        if (k == at && stop == Stop::Strict) return kStrict;
        const Status kept =
            store.write("out", k > 0, k == 0 ? Bytes{'S'} : Bytes{}, [&](Bytes& content) {
                if (k == at && stop == Stop::Writer) return Status::failure(kInvalidSettings);
                if (k == at && stop == Stop::Throw) throw std::bad_alloc();
                content.push_back(static_cast<uint8_t>(k));
                return Status::success();
            });
        if (!kept) {
            err << "refused " << k << '\n';
            return kRefused;
        }
        return kDone;
    };
}

TEST(PictureBatch, EveryPictureInOrderOrNothingAtAll) {
    const size_t count = 300;
    const std::string tooLarge = std::string("pokuimg-cli: in: ") + kImageTooLarge + "\n";
    struct Case {
        Stop stop;
        size_t at;
        int code;
        std::string stopped; // the messages of the picture that stopped the run
    };
    const Case cases[] = {
        {Stop::None, count, kDone, ""},
        {Stop::Build, 0, kRefused, "picture 0\n"},
        {Stop::Build, 171, kRefused, "picture 171\n"},
        {Stop::Writer, 0, kRefused, "picture 0\nrefused 0\n"},
        {Stop::Writer, 88, kRefused, "picture 88\nrefused 88\n"},
        {Stop::Writer, count - 1, kRefused, "picture 299\nrefused 299\n"},
        {Stop::Throw, 230, kRefused, "picture 230\n" + tooLarge},
        {Stop::Strict, 5, kStrict, "picture 5\n"},
    };
    const std::vector<std::string> inputs(count, "in");
    Bytes all = {'S'};
    for (size_t k = 0; k < count; ++k)
        all.push_back(static_cast<uint8_t>(k));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.stop)) + " at " + std::to_string(c.at));
        std::string messages;
        for (size_t k = 0; k < c.at; ++k)
            messages += "picture " + std::to_string(k) + '\n';
        messages += c.stopped;
        for (int round = 0; round < 10; ++round) {
            test::TempDir dir("poku-picture-batch");
            const std::string output = dir.file("out.img");
            test::writeFileText(output, "old");
            std::ostringstream out, err;
            ASSERT_EQ(runPictureBatch(inputs, output, standIn(c.stop, c.at), out, err), c.code);
            ASSERT_EQ(err.str(), messages);
            ASSERT_TRUE(test::readFileBytes(output) ==
                        (c.code == kDone ? all : Bytes{'o', 'l', 'd'}));
            ASSERT_EQ(dir.entries(), std::vector<std::string>{"out.img"});
        }
    }
}

} // namespace
} // namespace poku::cli
