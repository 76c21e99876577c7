// The animation machine: plays a compiled VAM program tick by tick (one tick = 1/50 s), steps
// through it and decides what the surface shows. A window implements `VamView`.
#pragma once

#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/core/tile_grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poku {

inline constexpr const char* kPauseCaption = "| | Pause";
inline constexpr const char* kContinueCaption = "Continue -->";
inline constexpr int kMinVamZoom = 1;
inline constexpr int kMaxVamZoom = 16;
inline constexpr int kTickMilliseconds = 20;

// What the surface shows for the current entry. `image` is the zoomed tile, centred in the
// surface; it is framed by a silver line one pixel outside and a red line two pixels outside.
// Without `hasImage` (a negative index, or one the grid does not hold) the frame is drawn and the
// image area is filled with the background; `source` is then empty.
struct VamFrame {
    bool hasImage = false;
    Rect source; // in the tile picture
    Rect image;  // on the surface
    Rect red() const { return {image.left - 2, image.top - 2, image.right + 2, image.bottom + 2}; }
    Rect silver() const {
        return {image.left - 1, image.top - 1, image.right + 1, image.bottom + 1};
    }
    bool operator==(const VamFrame&) const = default;
};

// The window side of the machine.
class VamView {
  public:
    virtual ~VamView() = default;

    // The program editor's lines.
    virtual std::vector<std::string> programLines() const = 0;
    // A compile error: a warning message box owned by the window.
    virtual void showError(const std::string& message) = 0;
    // Focus the editor and select `span` (offsets counting CR LF), which is editor line `line`.
    virtual void selectProgramText(int line, LineSpan span) = 0;
    // The 20 ms timer.
    virtual void setTimer(bool running) = 0;
    virtual void setPauseCaption(const std::string& caption) = 0;
    virtual void setEventText(const std::string& text) = 0;
    virtual void setStepText(const std::string& text) = 0;
    virtual void setTimeText(const std::string& text) = 0;
    // The surface: its size, filling it with the background, drawing one entry.
    virtual int surfaceWidth() const = 0;
    virtual int surfaceHeight() const = 0;
    virtual void clearSurface() = 0;
    virtual void drawSurface(const VamFrame& frame) = 0;
};

class VamMachine {
  public:
    explicit VamMachine(VamView& view) : view_(view) {}

    // The tile picture's size and grid (the zoom field is not used).
    void setTileGrid(const TileGrid& grid);
    const TileGrid& tileGrid() const { return grid_; }
    int64_t tilecount() const;

    // The machine's operations.
    bool compilevam();
    void getlinofs(int line);
    void resetvam();
    void vamstep();
    void vamsurface();

    // One timer tick, also "Next Time >>": step, then count.
    void tick();

    // The window's controls.
    void play();                               // "Play -->"
    void pause();                              // "| | Pause" / "Continue -->"
    void stop();                               // "[ ] Stop"
    void nextStep();                           // "Next Step >>"
    void nextTime() { tick(); }                // "Next Time >>"
    void stepChanged(const std::string& text); // "Step #" edited
    void timeChanged(const std::string& text); // "Time in 1s/50" edited
    bool setZoom(const std::string& text);     // "Surface View x"; false when ignored
    void programChanged();                     // the editor's text changed
    bool accept() { return compilevam(); }     // "OK": true closes the window

    // The link data of the compiled program.
    AnimLink linkdata() const { return animlinkdata(program_); }

    bool ready() const { return program_.ready(); }
    bool timerOn() const { return timeron_; }
    bool vamquiet() const { return vamquiet_; }
    int32_t vampos() const { return vampos_; }
    int32_t vamtime() const { return vamtime_; }
    int32_t vamzoom() const { return vamzoom_; }
    const VamProgram& program() const { return program_; }

    // What the surface shows for the current entry of a ready program.
    VamFrame frame() const;

  private:
    int32_t entry() const { return vampos_ / 2; }
    int32_t endtime(int32_t entry) const { return program_.endtimes[static_cast<size_t>(entry)]; }
    void setTimer(bool on);
    bool ensureReady();

    VamView& view_;
    TileGrid grid_;
    VamProgram program_;
    int32_t vampos_ = 0;
    int32_t vamtime_ = 0;
    int32_t vamzoom_ = 1;
    bool vamquiet_ = false;
    bool timeron_ = false;
};

} // namespace poku
