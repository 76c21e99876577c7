// Animation machine: tick-by-tick timing, pause, stop, stepping, typed step and time, zoom and
// the surface rectangles, driven through a recording view.
#include "pokuimg/anim/vam_machine.h"

#include "recording_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poku {
namespace {

using testing::RecordingView;

// Drives the animation machine by hand, with direct calls in place of a real timer and user. A
// test puts lines into the recording view, tells the machine that the program changed, then plays,
// steps or types values and compares the machine's position and time with the texts, timer state
// and frames the view recorded. Positions are word indexes, two per entry, so entry 2 is at 4. The
// grid has 8 tiles unless a test sets another.
class VamMachineTest : public ::testing::Test {
  protected:
    VamMachineTest() : machine(view) {
        // Gives the view a way to ask whether the machine is quiet while it writes the step and
        // time texts; without it `loudWrite` could never be set.
        view.machine = &machine;
        machine.setTileGrid({80, 40, 4, 2, 1}); // 8 tiles of 20 x 20
    }

    // The lines go into the view first, since the machine reads them from there. The call also
    // returns the machine to idle, so loops can use this to start each case afresh.
    void program(std::vector<std::string> lines) {
        view.lines = std::move(lines);
        machine.programChanged();
    }

    // "Tile #t until e" and the time text after each of `ticks` ticks.
    std::vector<std::pair<std::string, std::string>> run(int ticks) {
        // Element i holds the texts as they stand after tick i + 1; what `play` or a typed value
        // showed before the first tick is not included.
        std::vector<std::pair<std::string, std::string>> seen;
        for (int i = 0; i < ticks; ++i) {
            machine.tick();
            seen.emplace_back(view.eventText, view.timeText);
        }
        return seen;
    }

    // Builds the expected event text; `end` is the entry's end time, not its delay.
    static std::string event(int tile, int end) {
        return "Tile #" + std::to_string(tile) + " until " + std::to_string(end);
    }

    // Declared before `machine`, which is constructed from it.
    RecordingView view;
    VamMachine machine;
};

TEST_F(VamMachineTest, TwoEntriesEachStayForTheirDelay) {
    program({"0,10", "1,5"});
    machine.play();
    EXPECT_TRUE(view.timer);
    EXPECT_EQ(view.eventText, event(0, 10));
    EXPECT_EQ(view.stepText, "0");

    auto seen = run(16);
    // Tick n shows time n - 1. Entry 0 covers times 0 to 9 and so ticks 1 to 10, entry 1 ends at
    // 10 + 5 = 15 and covers ticks 11 to 15, and tick 16 is back at time 0.
    for (int tick = 1; tick <= 16; ++tick) {
        const auto& [ev, time] = seen[tick - 1];
        if (tick <= 10) {
            EXPECT_EQ(ev, event(0, 10)) << tick;
            EXPECT_EQ(time, std::to_string(tick - 1)) << tick;
        } else if (tick <= 15) {
            EXPECT_EQ(ev, event(1, 15)) << tick;
            EXPECT_EQ(time, std::to_string(tick - 1)) << tick;
        } else {
            EXPECT_EQ(ev, event(0, 10)) << tick;
            EXPECT_EQ(time, "0") << tick;
        }
    }
    EXPECT_FALSE(view.loudWrite);
}

TEST_F(VamMachineTest, SingleEntryShowsItsTileForEver) {
    program({"6,3"});
    machine.play();
    auto seen = run(9);
    const char* times[] = {"0", "1", "2", "0", "1", "2", "0", "1", "2"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(seen[i].first, event(6, 3));
        EXPECT_EQ(seen[i].second, times[i]) << i;
    }
    // Tile 6 in a grid of 4 columns is column 2, row 1; with tiles of 20 x 20 it starts at (40,
    // 20).
    for (const VamFrame& f : view.frames)
        EXPECT_EQ(f.source, (Rect{40, 20, 60, 40}));
}

TEST_F(VamMachineTest, PlayWithACompileErrorReportsAndStaysIdle) {
    program({"0,10", "", "9,10"});
    machine.play();
    EXPECT_FALSE(view.timer);
    EXPECT_FALSE(machine.ready());
    ASSERT_EQ(view.errors, (std::vector<std::string>{"Maximum tile index overflow @line 3"}));
    ASSERT_EQ(view.selections.size(), 1u);
    // The selection counts lines from 0 while the message counts from 1. The offset is 4
    // characters and a break of 2, then an empty line and its break: 4 + 2 + 0 + 2 = 8.
    EXPECT_EQ(view.selections[0].first, 2);
    EXPECT_EQ(view.selections[0].second.offset, 8);
    EXPECT_EQ(view.selections[0].second.length, 4);
    EXPECT_EQ(view.eventText, "");
    EXPECT_EQ(view.stepText, "");
}

TEST_F(VamMachineTest, PauseSwapsTimerAndCaption) {
    program({"0,10"});
    machine.play();
    machine.pause();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(view.pauseCaption, "Continue -->");
    machine.pause();
    EXPECT_TRUE(view.timer);
    EXPECT_EQ(view.pauseCaption, "| | Pause");
    // Stops from the paused state on purpose: the caption must go back to "| | Pause" here too, or
    // the next run would begin with the wrong one.
    machine.pause();
    machine.stop();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(view.pauseCaption, "| | Pause");
    EXPECT_FALSE(machine.ready());
    EXPECT_EQ(view.eventText, "");
}

// From idle, `pause` only starts the timer; nothing is compiled until the first tick. That tick
// shows entry 0 at time 0, moves the time on to 1 and then pauses.
TEST_F(VamMachineTest, PauseFromIdleCompilesOnTheFirstTickAndPausesAtTimeOne) {
    program({"3,10", "4,10"});
    machine.pause();
    EXPECT_TRUE(view.timer);
    EXPECT_FALSE(machine.ready());
    machine.tick();
    EXPECT_FALSE(view.timer);
    EXPECT_TRUE(machine.ready());
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 1);
    EXPECT_EQ(view.eventText, event(3, 10));
}

TEST_F(VamMachineTest, NextStepWalksTheEntriesAndWrapsToTimeZero) {
    program({"0,10", "1,10", "2,25"});
    machine.nextStep(); // from Idle: compiles, entry 0 at time 0
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 0);
    EXPECT_FALSE(view.timer);
    machine.nextStep();
    // A step jumps to the start of the next entry whatever time is left in the current one: entry
    // 1 is at word 2 and starts at 10, where entry 0 ends.
    EXPECT_EQ(machine.vampos(), 2);
    EXPECT_EQ(machine.vamtime(), 10);
    EXPECT_EQ(view.timeText, "10");
    machine.nextStep();
    EXPECT_EQ(view.eventText, event(2, 45));
    machine.nextStep(); // the last entry is followed by the first
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 0);
    EXPECT_EQ(view.stepText, "0");
}

// Ends in the same state as `pause` from idle followed by one tick: time 0 has been shown and 1 is
// the next.
TEST_F(VamMachineTest, NextTimeFromIdlePausesAtEntryZeroTimeOne) {
    program({"0,10", "1,10"});
    machine.nextTime();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 1);
}

TEST_F(VamMachineTest, NavigationFromIdleWithABadProgramStaysIdle) {
    program({"0,10", "zz"});
    machine.nextStep();
    machine.nextTime();
    machine.stepChanged("1");
    machine.timeChanged("1");
    // The machine stays idle after a failed compile, so each of the four calls compiles again and
    // reports once.
    EXPECT_EQ(view.errors.size(), 4u);
    EXPECT_FALSE(machine.ready());
    EXPECT_FALSE(view.timer);
}

TEST_F(VamMachineTest, TypedStepSelectsTheEntryModuloTheCount) {
    struct Case {
        std::string text;
        int32_t pos, time;
        std::string step;
    };
    // The remainder is brought into 0 to 2 for negative steps too: 5 gives 2, -1 gives 2 and
    // -2147483648 gives 1. The time is the start of that entry, and the step text is rewritten
    // with the reduced number.
    const Case cases[] = {
        {"5", 4, 20, "2"},  {"0", 0, 0, "0"},  {"1", 2, 10, "1"},           {"$3", 0, 0, "0"},
        {"-1", 4, 20, "2"}, {"-3", 0, 0, "0"}, {"-2147483648", 2, 10, "1"},
    };
    for (const Case& c : cases) {
        program({"0,10", "1,10", "2,25"});
        machine.stepChanged(c.text);
        EXPECT_EQ(machine.vampos(), c.pos) << c.text;
        EXPECT_EQ(machine.vamtime(), c.time) << c.text;
        EXPECT_EQ(view.stepText, c.step) << c.text;
    }
    EXPECT_FALSE(view.loudWrite);
}

TEST_F(VamMachineTest, TypedTimeSelectsTheEntryShowingThen) {
    struct Case {
        std::string text;
        int32_t time, pos;
    };
    // The program lasts 45 ticks, so 50 becomes 5 and 45 becomes 0. An end time belongs to the
    // next entry, hence 10 selects entry 1. Unlike steps, negative times keep their sign: -50
    // becomes -5 and selects entry 0.
    const Case cases[] = {
        {"50", 5, 0},  {"10", 10, 2}, {"19", 19, 2}, {"20", 20, 4},
        {"44", 44, 4}, {"45", 0, 0},  {"-3", -3, 0}, {"-50", -5, 0},
    };
    for (const Case& c : cases) {
        program({"0,10", "1,10", "2,25"});
        machine.timeChanged(c.text);
        EXPECT_EQ(machine.vamtime(), c.time) << c.text;
        EXPECT_EQ(machine.vampos(), c.pos) << c.text;
    }
}

TEST_F(VamMachineTest, NegativeTimeKeepsTheFirstEntryUntilItsEnd) {
    program({"0,10", "1,10"});
    machine.timeChanged("-3");
    auto seen = run(14);
    // The ticks show times -3 to 9, which are 13, and the fourteenth shows time 10, where entry 1
    // begins.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(seen[i].first, event(0, 10)) << i;
    EXPECT_EQ(seen[13].first, event(1, 20));
}

TEST_F(VamMachineTest, NonNumbersInStepAndTimeAreIgnored) {
    program({"0,10", "1,10"});
    machine.nextStep();
    machine.nextStep();
    // None of these is an integer, so entry 1 at time 10, reached by the two steps, has to remain.
    for (const char* text : {"", "x", "1.5", "2 3"}) {
        machine.stepChanged(text);
        machine.timeChanged(text);
    }
    EXPECT_EQ(machine.vampos(), 2);
    EXPECT_EQ(machine.vamtime(), 10);
}

TEST_F(VamMachineTest, EditsWhileQuietAreIgnored) {
    // A view whose edits echo every write back into the change handlers.
    struct EchoView : RecordingView {
        VamMachine* target = nullptr;
        void setStepText(const std::string& t) override {
            RecordingView::setStepText(t);
            // If this call were obeyed, it would move the machine to entry 1. `target` is null
            // until the machine exists, because the machine needs the view first.
            if (target) target->stepChanged("1");
        }
        void setTimeText(const std::string& t) override {
            RecordingView::setTimeText(t);
            if (target) target->timeChanged("15");
        }
    } echo;
    VamMachine m(echo);
    echo.target = &m;
    m.setTileGrid({80, 40, 4, 2, 1});
    echo.lines = {"0,10", "1,10"};
    m.play();
    m.tick();
    // This is where `play` and one tick lead without the echoes; an obeyed echo would leave
    // position 2 and time 10 or 15.
    EXPECT_EQ(m.vampos(), 0);
    EXPECT_EQ(m.vamtime(), 1);
}

TEST_F(VamMachineTest, ProgramChangeResetsToIdle) {
    program({"0,10", "1,10"});
    machine.play();
    // Twelve ticks reach into entry 1, so the zeros below come from the reset and not from a
    // machine that never moved.
    run(12);
    view.lines.push_back("2,5");
    // Taken just before the change, so that clears from the setup and from playing do not count.
    const int clears = view.clears;
    machine.programChanged();
    EXPECT_FALSE(view.timer);
    EXPECT_FALSE(machine.ready());
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 0);
    EXPECT_EQ(view.timeText, "");
    EXPECT_EQ(view.clears, clears + 1);
}

// Such a program is not an error: no message appears, but neither playing nor a typed step or time
// can start it.
TEST_F(VamMachineTest, AllEmptyLinesCountAsNoProgram) {
    program({"", ""});
    machine.play();
    EXPECT_FALSE(view.timer);
    EXPECT_FALSE(machine.ready());
    EXPECT_TRUE(view.errors.empty());
    machine.timeChanged("3");
    machine.stepChanged("3");
    EXPECT_FALSE(machine.ready());
}

TEST_F(VamMachineTest, WrappedEndTimesStillPlayEveryEntryForItsDelay) {
    std::vector<std::string> lines(257, "0,255");
    lines.push_back("1,1"); // the 16-bit end time of this entry is 0
    lines.push_back("2,10");
    program(lines);
    // Compiles without playing, so the stored word can be checked before the machine moves.
    ASSERT_TRUE(machine.accept());
    EXPECT_EQ(machine.program().vamcode[2 * 257 + 1], 0);

    machine.timeChanged("65535"); // the entry ending at 65536
    EXPECT_EQ(machine.vampos(), 2 * 257);
    // The panel shows the stored 16-bit end times.
    EXPECT_EQ(view.eventText, event(1, 0));
    // A typed time is the next one to be shown, so the first tick still shows 65535 and only the
    // second gets to 65536, where entry 258 begins.
    machine.tick();
    EXPECT_EQ(view.eventText, event(1, 0));
    machine.tick();
    EXPECT_EQ(view.eventText, event(2, 10));
    EXPECT_EQ(view.timeText, "65536");
    machine.timeChanged("200000"); // 200000 mod 65546 = 3362: entry 13 (ends at 3570)
    EXPECT_EQ(machine.vamtime(), 3362);
    EXPECT_EQ(machine.vampos(), 26);
    // Goes to the last entry, so that the step after it has to wrap to the first.
    machine.stepChanged("-1");
    machine.nextStep();
    EXPECT_EQ(machine.vampos(), 0);
    EXPECT_EQ(machine.vamtime(), 0);
}

TEST_F(VamMachineTest, ZoomAcceptsOneToSixteen) {
    struct Case {
        std::string text;
        bool accepted;
        int32_t zoom;
    };
    const Case cases[] = {{"12", true, 12}, {"16", true, 16}, {"1", true, 1}, {"0", false, 1},
                          {"17", false, 1}, {"x", false, 1},  {"", false, 1}, {"-2", false, 1}};
    for (const Case& c : cases) {
        // Puts the zoom back to 1, so a refused text can be seen to leave it there. The clears are
        // counted after this call, since an accepted zoom clears the surface.
        machine.setZoom("1");
        const int clears = view.clears;
        EXPECT_EQ(machine.setZoom(c.text), c.accepted) << c.text;
        EXPECT_EQ(machine.vamzoom(), c.zoom) << c.text;
        EXPECT_EQ(view.clears > clears, c.accepted) << c.text;
    }
}

TEST_F(VamMachineTest, SurfaceCentresTheZoomedTile) {
    struct Case {
        int width, height, zoom;
        std::string line;
        Rect source, image;
    };
    // The image offset is half of the surface less the zoomed tile: (200 - 20) / 2 = 90 and (150 -
    // 20) / 2 = 65 at zoom 1. In the oversized case (31 - 60) / 2 gives -14 and (30 - 60) / 2
    // gives -15. The source stays in unzoomed picture pixels.
    const Case cases[] = {
        {200, 150, 1, "0,5", {0, 0, 20, 20}, {90, 65, 110, 85}},
        {200, 150, 2, "5,5", {20, 20, 40, 40}, {80, 55, 120, 95}},
        {200, 150, 3, "7,5", {60, 20, 80, 40}, {70, 45, 130, 105}},
        // Larger than the surface: a negative offset, truncated toward zero.
        {31, 30, 3, "3,5", {60, 0, 80, 20}, {-14, -15, 46, 45}},
    };
    for (const Case& c : cases) {
        view.width = c.width;
        view.height = c.height;
        machine.setZoom(std::to_string(c.zoom));
        program({c.line});
        machine.nextStep();
        ASSERT_FALSE(view.frames.empty());
        const VamFrame& f = view.frames.back();
        EXPECT_TRUE(f.hasImage) << c.line;
        EXPECT_EQ(f.source, c.source) << c.line;
        EXPECT_EQ(f.image, c.image) << c.line;
        // The red frame lies 2 screen pixels outside the image on all four sides, whatever the
        // zoom.
        EXPECT_EQ(f.red(),
                  (Rect{c.image.left - 2, c.image.top - 2, c.image.right + 2, c.image.bottom + 2}));
    }
}

TEST_F(VamMachineTest, NegativeTileShowsAFrameWithoutImage) {
    program({"-1,5", "-65535,5"});
    machine.nextStep();
    EXPECT_EQ(view.eventText, event(65535, 5)); // the stored word, unsigned
    ASSERT_FALSE(view.frames.empty());
    EXPECT_FALSE(view.frames.back().hasImage);
    EXPECT_EQ(view.frames.back().source, Rect{});
    // The frame is still centred as for a tile of 20 x 20; only the picture inside is left out.
    EXPECT_EQ(view.frames.back().image, (Rect{90, 65, 110, 85}));
    machine.nextStep(); // its 16-bit word is 1, a real tile, but the entry still shows none
    EXPECT_EQ(view.eventText, event(1, 10));
    // Whether there is an image depends on the signed tile number, not on the stored word: -65535
    // + 65536 = 1 would otherwise show tile 1.
    EXPECT_FALSE(view.frames.back().hasImage);
}

TEST_F(VamMachineTest, WithoutAPictureNoTileHasAnImage) {
    // A picture of 0 x 0 in a grid of one tile: index 0 passes the compiler, so it is the missing
    // picture that leaves the frame without an image.
    machine.setTileGrid({0, 0, 1, 1, 1});
    program({"0,5"});
    machine.nextStep();
    ASSERT_FALSE(view.frames.empty());
    EXPECT_FALSE(view.frames.back().hasImage);
}

// `accept` has three outcomes: a good program gives data, a bad one reports its error and returns
// false, and an empty one is accepted with no data.
TEST_F(VamMachineTest, AcceptGivesTheLinkData) {
    program({"0,10", "1,10", "2,25"});
    ASSERT_TRUE(machine.accept());
    AnimLink link = machine.linkdata();
    EXPECT_EQ(link.animSize, 6);
    EXPECT_EQ(link.animData, (std::vector<uint8_t>{0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}));

    program({"1,1", "bad"});
    EXPECT_FALSE(machine.accept());
    EXPECT_EQ(view.errors.back(), "Tile index expected @line 2");

    program({});
    ASSERT_TRUE(machine.accept());
    EXPECT_EQ(machine.linkdata().animSize, 0);
    EXPECT_TRUE(machine.linkdata().animData.empty());
}

} // namespace
} // namespace poku
