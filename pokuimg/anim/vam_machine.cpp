// The animation machine: reset, step, tick, surface and the navigation controls.
#include "pokuimg/anim/vam_machine.h"

#include <algorithm>

namespace poku {

namespace {

// Raises the machine's quiet flag for the lifetime of the guard.
class Quiet {
  public:
    explicit Quiet(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Quiet() { flag_ = before_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    bool& flag_;
    bool before_;
};

} // namespace

void VamMachine::setTileGrid(const TileGrid& grid) {
    grid_ = grid;
}

int64_t VamMachine::tilecount() const {
    return static_cast<int64_t>(std::max(grid_.tilecols, 0)) * std::max(grid_.tilerows, 0);
}

void VamMachine::setTimer(bool on) {
    timeron_ = on;
    view_.setTimer(on);
}

bool VamMachine::compilevam() {
    resetvam();
    const std::vector<std::string> lines = view_.programLines();
    VamCompile result = compilevamlines(lines, tilecount());
    program_ = std::move(result.program);
    if (result.status) return true;
    view_.showError(result.status.message);
    view_.selectProgramText(result.errorLine, poku::getlinofs(lines, result.errorLine));
    return false;
}

void VamMachine::getlinofs(int line) {
    view_.selectProgramText(line, poku::getlinofs(view_.programLines(), line));
}

void VamMachine::resetvam() {
    setTimer(false);
    program_ = VamProgram();
    vampos_ = 0;
    vamtime_ = 0;
    view_.setPauseCaption(kPauseCaption);
}

void VamMachine::vamstep() {
    if (!ready()) {
        compilevam();
        vamsurface();
        return;
    }
    // Every end time is at least 1, so after the loop restarts at time 0 the first entry holds.
    while (endtime(entry()) <= vamtime_) {
        vampos_ += 2;
        if (vampos_ >= program_.vamlen) {
            vampos_ = 0;
            vamtime_ = 0;
        }
        vamsurface();
    }
    Quiet quiet(vamquiet_);
    view_.setTimeText(std::to_string(vamtime_));
}

void VamMachine::tick() {
    vamstep();
    ++vamtime_;
}

VamFrame VamMachine::frame() const {
    VamFrame f;
    const int cols = std::max(grid_.tilecols, 1);
    const int rows = std::max(grid_.tilerows, 1);
    const int64_t tw = std::max(grid_.pictureWidth, 0) / cols;
    const int64_t th = std::max(grid_.pictureHeight, 0) / rows;
    const int64_t w = tw * vamzoom_;
    const int64_t h = th * vamzoom_;
    const int64_t left = (view_.surfaceWidth() - w) / 2;
    const int64_t top = (view_.surfaceHeight() - h) / 2;
    // Held well inside int so that the frame around the image stays representable.
    auto held = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 29), int64_t{1} << 29));
    };
    f.image = {held(left), held(top), held(left + w), held(top + h)};
    if (!ready()) return f;
    const int64_t t = program_.tiles[static_cast<size_t>(entry())];
    if (t < 0 || t >= tilecount() || tw <= 0 || th <= 0) return f;
    const int64_t sx = (t % grid_.tilecols) * tw;
    const int64_t sy = (t / grid_.tilecols) * th;
    f.source = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sx + tw),
                static_cast<int>(sy + th)};
    f.hasImage = true;
    return f;
}

void VamMachine::vamsurface() {
    if (!ready()) {
        {
            Quiet quiet(vamquiet_);
            view_.setEventText({});
            view_.setStepText({});
            view_.setTimeText({});
        }
        view_.clearSurface();
        return;
    }
    Quiet quiet(vamquiet_);
    // The panel shows the entry's two 16-bit words as they are stored, unsigned.
    const size_t w = static_cast<size_t>(vampos_);
    view_.setEventText("Tile #" + std::to_string(program_.vamcode[w]) + " until " +
                       std::to_string(program_.vamcode[w + 1]));
    view_.setStepText(std::to_string(entry()));
    view_.drawSurface(frame());
}

void VamMachine::play() {
    // An editor without entries compiles but has nothing to play: the timer stays off.
    setTimer(compilevam() && ready());
    vamsurface();
}

void VamMachine::pause() {
    setTimer(!timeron_);
    view_.setPauseCaption(timeron_ ? kPauseCaption : kContinueCaption);
}

void VamMachine::stop() {
    resetvam();
    vamsurface();
}

void VamMachine::nextStep() {
    if (ready()) vamtime_ = endtime(entry());
    vamstep();
}

bool VamMachine::ensureReady() {
    if (ready()) return true;
    return compilevam() && ready();
}

void VamMachine::stepChanged(const std::string& text) {
    if (vamquiet_) return;
    const std::optional<int32_t> n = parseVamInteger(text);
    if (!n || !ensureReady()) return;
    // A negative step counts back from the end: -1 is the last entry.
    const int64_t entries = program_.entries();
    const int64_t k = ((*n % entries) + entries) % entries;
    vampos_ = static_cast<int32_t>(2 * k);
    vamtime_ = k > 0 ? endtime(static_cast<int32_t>(k - 1)) : 0;
    vamsurface();
}

void VamMachine::timeChanged(const std::string& text) {
    if (vamquiet_) return;
    const std::optional<int32_t> a = parseVamInteger(text);
    if (!a || !ensureReady()) return;
    // The exact total is at least 1 tick, however the 16-bit end times wrap.
    const int32_t total = endtime(program_.entries() - 1);
    vamtime_ = *a % total;
    vampos_ = 0;
    while (vampos_ + 2 < program_.vamlen && endtime(entry()) <= vamtime_)
        vampos_ += 2;
    vamsurface();
}

bool VamMachine::setZoom(const std::string& text) {
    const std::optional<int32_t> n = parseVamInteger(text);
    if (!n || *n < kMinVamZoom || *n > kMaxVamZoom) return false;
    vamzoom_ = *n;
    view_.clearSurface();
    vamsurface();
    return true;
}

void VamMachine::programChanged() {
    resetvam();
    vamsurface();
}

} // namespace poku
