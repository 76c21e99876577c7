// The main window as a user feels it, on the offscreen platform: the time from a filter bar step
// to the repainted destination view, and the time and memory of loading a 24-bit bitmap, per size.
// A step counts until the paints it asked for are done; the repaint of the whole window (every
// control, which a step does not ask for) is shown beside it. The load is split into the click
// (reading, decoding, the first render) and the repaint that shows the picture.
// Run by hand: window_bench [--png] [SIDE...] (default 1024 2048 4096); prints one line per size.
// With --png the picture loaded is a PNG file instead of a bitmap.
#include "base/picture.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"
#include "tests/ui/scripted_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process in MB, from /proc.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

// A plasma-like picture: smooth colour waves with some noise, so every filter step changes it.
poku::Picture plasma(int side) {
    poku::Picture p(side, side);
    uint32_t noise = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            noise = noise * 1103515245u + 12345u;
            const double v = std::sin(x * 0.013) + std::sin(y * 0.021) + std::sin((x + y) * 0.008);
            const auto c = [&](double phase) {
                return static_cast<uint32_t>(127.5 + 120 * std::sin(v * 2 + phase)) +
                       ((noise >> 16) & 7);
            };
            p.at(x, y) =
                (std::min(c(0), 255u) << 16) | (std::min(c(2), 255u) << 8) | std::min(c(4), 255u);
        }
    return p;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// `picture` as an uncompressed 24-bit bitmap, bottom row first, as most programs store photos.
bool writeBmp24(const std::string& path, const poku::Picture& picture) {
    const uint32_t stride = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(picture.height);
    uint8_t header[54] = {'B', 'M'};
    const auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(picture.width));
    put32(22, static_cast<uint32_t>(picture.height));
    header[26] = 1;  // planes
    header[28] = 24; // bits per pixel
    put32(34, pixelBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::vector<char> row(stride, 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint32_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            row[3 * x] = static_cast<char>(p[x] & 0xFF);
            row[3 * x + 1] = static_cast<char>((p[x] >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>((p[x] >> 16) & 0xFF);
        }
        out.write(row.data(), stride);
    }
    return static_cast<bool>(out.flush());
}

bool writePng(const std::string& path, const poku::Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.row(y), picture.width, reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return image.save(QString::fromStdString(path), "PNG");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sides;
    bool png = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--png")
            png = true;
        else
            sides.push_back(std::stoi(argv[i]));
    }
    if (sides.empty()) sides = {1024, 2048, 4096};

    QTemporaryDir dir;
    for (int side : sides) {
        const std::string path =
            dir.filePath(QString("plasma%1.%2").arg(side).arg(png ? "png" : "bmp")).toStdString();
        if (!(png ? writePng(path, plasma(side)) : writeBmp24(path, plasma(side)))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        poku::ui::testing::ScriptedDialogs dialogs;
        poku::ui::QtShell shell;
        const double before = residentMb();
        poku::ui::MainWindow window(dialogs, shell);
        window.resize(1200, 900);
        window.show();
        QApplication::processEvents();
        const double empty = residentMb();

        dialogs.fileAnswers.push_back(QString::fromStdString(path));
        const auto loadStart = Clock::now();
        window.findChild<QPushButton*>("loadSourceButton")->click();
        const double clickMs = msSince(loadStart);
        window.repaint();
        const double loadMs = msSince(loadStart);
        QApplication::processEvents();
        const double loaded = residentMb();

        auto* bar = window.findChild<QScrollBar*>("brightnessBar");
        if (bar == nullptr) {
            std::fprintf(stderr, "no brightness bar\n");
            return 1;
        }
        QWidget* destination = window.findChild<QWidget*>("destinationView");
        QWidget* destinationBox =
            destination == nullptr ? nullptr : destination->findChild<QWidget*>("paintBox");
        if (destinationBox == nullptr) {
            std::fprintf(stderr, "no destination view\n");
            return 1;
        }
        PaintCounter counter;
        destinationBox->installEventFilter(&counter);
        std::vector<double> steps, wholes;
        for (int i = 0; i < 15; ++i) {
            const int paintsBefore = counter.paints;
            const auto start = Clock::now();
            bar->setValue(bar->value() + (i % 2 == 0 ? 1 : -1));
            QApplication::processEvents();
            steps.push_back(msSince(start));
            if (counter.paints == paintsBefore) {
                std::fprintf(stderr, "a bar step did not repaint the destination view\n");
                return 1;
            }
            const auto whole = Clock::now();
            window.repaint();
            wholes.push_back(msSince(whole));
        }
        const double pixels = double(side) * side;
        std::printf(
            "%5d x %-5d load %7.1f ms (click %6.1f, paint %5.1f)  bar step to painted: median "
            "%7.1f ms (min %6.1f)  "
            "whole window repaint %5.1f ms  memory: window %.0f MB, +%.0f MB loaded (%.2f bytes "
            "per pixel beyond source and preview)\n",
            side, side, loadMs, clickMs, loadMs - clickMs, median(steps),
            *std::min_element(steps.begin(), steps.end()), median(wholes), empty - before,
            loaded - empty, ((loaded - empty) * 1048576.0 - 8.0 * pixels) / pixels);
        std::fflush(stdout);
    }
    return 0;
}
