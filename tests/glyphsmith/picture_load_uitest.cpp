// Bitmaps written out field by field through the bitmap maker's picture loading: the layouts the
// reader decodes soundly load to their exact greys on every load, and the ones it would return
// with pixels never set or misread (run-length streams that skip pixels, OS/2 Huffman and 24-bit
// run-length codings, rows past the end of the file) are refused with the window's message and
// leave the bitmap as it was.
#include "glyphsmith/dialogs.h"
#include "glyphsmith/main_window.h"
#include "glyphsmith/picture_load.h"
#include "tests/support/hand_made_bmp.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace glyphsmith;
using poku::Bytes;
using poku::test::HandMadeBmp;

namespace {

// Records every warning; file dialogs are never opened here.
class RecordingDialogs : public Dialogs {
  public:
    QStringList warnings;
    void warn(QWidget*, const QString& text) override { warnings << text; }
    void information(QWidget*, const QString&, const QString&) override {}
    QString openFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// Colour table entries Black and Light Grey; with them the hand-made rows of table indices give:
// top row Light Grey, Black; bottom row Black, Light Grey.
const Bytes kGreyTable = {0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0};
// The same picture in 24 and 32 bits, bottom row first.
const Bytes kGreyRows24 = {0, 0, 0, 0xCC, 0xCC, 0xCC, 0, 0, 0xCC, 0xCC, 0xCC, 0, 0, 0, 0, 0};
const Bytes kGreyRows32 = {0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0, 0xCC, 0xCC, 0xCC, 0, 0, 0, 0, 0};

// The bitmap of that picture: the rest of the 8 x 8 bitmap stays White.
Bitmap twoGreys(bool topRowFirst = true) {
    Bitmap b(8);
    const int top = topRowFirst ? 0 : 1, bottom = 1 - top;
    b.set(0, top, Grey::LightGrey);
    b.set(1, top, Grey::Black);
    b.set(0, bottom, Grey::Black);
    b.set(1, bottom, Grey::LightGrey);
    return b;
}

struct Case {
    const char* name;
    HandMadeBmp bmp;
    Bitmap expected = twoGreys();
};

std::vector<Case> acceptedLayouts() {
    using poku::test::kRle4;
    using poku::test::kRle8;
    return {
        {"win_40_rle8",
         {.bits = 8, .compression = 1, .colours = 2, .afterHeader = kGreyTable, .rows = kRle8}},
        {"win_40_rle4",
         {.bits = 4, .compression = 2, .colours = 2, .afterHeader = kGreyTable, .rows = kRle4}},
        {"os2_64_rle8",
         {.infoSize = 64,
          .bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = kRle8}},
        {"os2_64_rle4",
         {.infoSize = 64,
          .bits = 4,
          .compression = 2,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = kRle4}},
        {"v5_124_rle8",
         {.infoSize = 124,
          .bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = kRle8}},
        // The reader starts the stream after the colour table when the offset lies inside it.
        {"win_40_rle8_offset_inside_the_table",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = kRle8,
          .offset = 54}},
        // A top-down stream starts with the top row.
        {"win_40_rle8_top_down",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = kRle8,
          .topDown = true},
         twoGreys(false)},
        // A four-pixel run in a two-pixel row: the reader takes two and reads the other two
        // bytes as an end of line, and the stream goes on to cover the picture that way.
        {"win_40_rle8_absolute_run_cut_at_the_row_end",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = {0, 4, 1, 0, 0, 0, 2, 1, 0, 1}},
         [] {
             Bitmap b(8);
             b.set(0, 0, Grey::LightGrey);
             b.set(1, 0, Grey::LightGrey);
             b.set(0, 1, Grey::LightGrey);
             b.set(1, 1, Grey::Black);
             return b;
         }()},
        {"os2_64_8bit",
         {.infoSize = 64,
          .bits = 8,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = poku::test::kRows8}},
        {"os2_64_24bit", {.infoSize = 64, .bits = 24, .rows = kGreyRows24}},
        {"os2_64_32bit", {.infoSize = 64, .bits = 32, .rows = kGreyRows32}},
        {"win_40_32bit_bitfields",
         {.bits = 32,
          .compression = 3,
          .afterHeader = poku::test::kStandardMasks,
          .rows = kGreyRows32}},
    };
}

std::vector<Case> refusedLayouts() {
    const auto rle8 = [](Bytes stream) {
        return HandMadeBmp{
            .bits = 8, .compression = 1, .colours = 2, .afterHeader = kGreyTable, .rows = stream};
    };
    return {
        // Code streams that leave pixels unset.
        {"win_40_rle8_delta", rle8({2, 1, 0, 2, 0, 1, 0, 1})},
        {"win_40_rle8_end_of_line_early", rle8({1, 0, 0, 0, 2, 1, 0, 1})},
        {"win_40_rle8_end_of_bitmap_early", rle8({2, 0, 0, 1})},
        {"win_40_rle8_ends_short", rle8({2, 0, 0, 0})},
        {"win_40_rle8_absolute_run_past_the_row", rle8({0, 4, 0, 1, 0, 1, 0, 0, 2, 1, 0, 1})},
        {"win_40_rle4_delta",
         {.bits = 4,
          .compression = 2,
          .colours = 2,
          .afterHeader = kGreyTable,
          .rows = {2, 0x01, 0, 2, 0, 1, 0, 1}}},
        // A stream that covers the picture from the stated offset, inside the colour table; the
        // reader starts after the table, where the stream ends at once.
        {"win_40_rle8_stream_inside_the_table",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = {1, 0, 1, 1, 0, 0, 2, 0},
          .rows = {0, 1},
          .offset = 54}},
        // The OS/2 header's 1-D Huffman code, which the reader takes for bit fields: whole; with
        // the rows stated right after the header and the file ending less than the 12 bytes of
        // masks early that the reader reads there first; and without masks.
        {"os2_64_32bit_compression_3",
         {.infoSize = 64,
          .bits = 32,
          .compression = 3,
          .afterHeader = poku::test::kStandardMasks,
          .rows = kGreyRows32}},
        {"os2_64_32bit_compression_3_cut",
         {.infoSize = 64,
          .bits = 32,
          .compression = 3,
          .afterHeader = poku::test::kStandardMasks,
          .rows = kGreyRows32,
          .offset = 78,
          .cut = 4}},
        {"os2_64_16bit_compression_3",
         {.infoSize = 64, .bits = 16, .compression = 3, .rows = poku::test::kRows16}},
        {"os2_64_24bit_compression_4",
         {.infoSize = 64, .bits = 24, .compression = 4, .rows = kGreyRows24}},
        // Uncompressed rows one byte short.
        {"win_40_24bit_cut", {.bits = 24, .rows = kGreyRows24, .cut = 1}},
    };
}

} // namespace

class PictureLoadTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void soundLayoutsLoadTheirGreysOnEveryLoad();
    void unsoundLayoutsAreRefusedAndChangeNothing();
    void longStreamsAreFollowedToTheirLastPixel();

  private:
    QString write(const Case& c) {
        const QString path = dir_->filePath(QString::fromLatin1(c.name) + ".bmp");
        const Bytes bytes = poku::test::handMade(c.bmp);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
                qint64(bytes.size()))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Decodes other pictures, so that memory a reader leaves unset holds other pixels each time.
    void dirtyTheHeap(int round) {
        QImage other(64, 64, QImage::Format_Indexed8);
        other.setColorTable({qRgb(round * 60, 10, 200), qRgb(1, 2, 3)});
        other.fill(round % 2);
        const QString path = dir_->filePath("other.bmp");
        QVERIFY(other.save(path));
        QVERIFY(!QImage(path).isNull());
    }

    QTemporaryDir settingsDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<RecordingDialogs> dialogs_;
    std::unique_ptr<BitmapMakerWindow> window_;
};

void PictureLoadTest::initTestCase() {
    QVERIFY(settingsDir_.isValid());
    configureApplication();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir_.path());
}

void PictureLoadTest::init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<RecordingDialogs>();
    window_ = std::make_unique<BitmapMakerWindow>(*dialogs_);
}

void PictureLoadTest::cleanup() {
    window_.reset();
    dialogs_.reset();
    dir_.reset();
}

void PictureLoadTest::soundLayoutsLoadTheirGreysOnEveryLoad() {
    for (const Case& c : acceptedLayouts()) {
        const QString path = write(c);
        for (int round = 0; round < 2; ++round) {
            dirtyTheHeap(round);
            const std::optional<Bitmap> loaded = loadPictureFile(path, 8);
            QVERIFY2(loaded, c.name);
            QVERIFY2(*loaded == c.expected, c.name);
        }
        window_->loadPicture(path);
        QVERIFY2(window_->maker().bitmap() == c.expected, c.name);
    }
    QCOMPARE(dialogs_->warnings, QStringList());
}

void PictureLoadTest::unsoundLayoutsAreRefusedAndChangeNothing() {
    const Case start = acceptedLayouts().front();
    window_->loadPicture(write(start));
    QVERIFY(window_->maker().bitmap() == start.expected);
    int refusals = 0;
    for (const Case& c : refusedLayouts()) {
        const QString path = write(c);
        QVERIFY2(!loadPictureFile(path, 8), c.name);
        window_->loadPicture(path);
        ++refusals;
        QVERIFY2(window_->maker().bitmap() == start.expected, c.name);
        QCOMPARE(dialogs_->warnings.size(), refusals);
        QCOMPARE(dialogs_->warnings.back(), QStringLiteral("Unable to read file!"));
    }
}

void PictureLoadTest::longStreamsAreFollowedToTheirLastPixel() {
    // Three rows of 30000 pixels in absolute runs of 255 (Black and Light Grey in turn) and
    // single-pixel runs: a stream longer than one read of the file, whose last row is full or
    // one pixel short.
    constexpr uint32_t kWidth = 30000, kRows = 3, kAbsoluteRuns = kWidth / 255;
    const auto picture = [&](bool lastRowFull) {
        Bytes stream;
        for (uint32_t y = 0; y < kRows; ++y) {
            for (uint32_t run = 0; run < kAbsoluteRuns; ++run) {
                stream.insert(stream.end(), {0, 255});
                for (int x = 0; x < 255; ++x)
                    stream.push_back(static_cast<uint8_t>(x % 2));
                stream.push_back(0); // padding to 16 bits
            }
            uint32_t left = kWidth - kAbsoluteRuns * 255;
            if (y == kRows - 1 && !lastRowFull) --left;
            for (uint32_t x = 0; x < left; ++x)
                stream.insert(stream.end(), {1, 0});
            stream.insert(stream.end(), {0, 0}); // end of line
        }
        stream.insert(stream.end(), {0, 1});
        Bytes file = poku::test::handMade(
            {.bits = 8, .compression = 1, .colours = 2, .afterHeader = kGreyTable, .rows = stream});
        poku::writeLe32(file.data() + 18, kWidth);
        poku::writeLe32(file.data() + 22, kRows);
        return file;
    };
    Bitmap expected(8);
    for (int y = 0; y < int{kRows}; ++y)
        for (int x = 0; x < 8; ++x)
            expected.set(x, y, x % 2 == 0 ? Grey::Black : Grey::LightGrey);

    for (bool lastRowFull : {true, false}) {
        const Bytes bytes = picture(lastRowFull);
        QVERIFY(bytes.size() > 64 * 1024);
        const QString path = dir_->filePath("long.bmp");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                 qint64(bytes.size()));
        out.close();
        const std::optional<Bitmap> loaded = loadPictureFile(path, 8);
        QCOMPARE(loaded.has_value(), lastRowFull);
        if (loaded) QVERIFY(*loaded == expected);
    }
}

QTEST_MAIN(PictureLoadTest)
#include "picture_load_uitest.moc"
