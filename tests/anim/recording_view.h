// A VamView for machine tests: holds the program lines, records every text, timer switch,
// message, selection and surface drawing, and notes whether the machine was quiet while it
// wrote the step and time texts.
#pragma once

#include "pokuimg/anim/vam_machine.h"

#include <string>
#include <vector>

namespace poku::testing {

class RecordingView : public VamView {
  public:
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::vector<std::pair<int, LineSpan>> selections;
    bool timer = false;
    std::string pauseCaption;
    std::string eventText, stepText, timeText;
    int width = 200, height = 150;
    int clears = 0;
    std::vector<VamFrame> frames;
    const VamMachine* machine = nullptr;
    bool loudWrite = false; // a step or time text written while the machine was not quiet

    std::vector<std::string> programLines() const override { return lines; }
    void showError(const std::string& message) override { errors.push_back(message); }
    void selectProgramText(int line, LineSpan span) override {
        selections.emplace_back(line, span);
    }
    void setTimer(bool running) override { timer = running; }
    void setPauseCaption(const std::string& caption) override { pauseCaption = caption; }
    void setEventText(const std::string& text) override { eventText = text; }
    void setStepText(const std::string& text) override {
        noteQuiet();
        stepText = text;
    }
    void setTimeText(const std::string& text) override {
        noteQuiet();
        timeText = text;
    }
    int surfaceWidth() const override { return width; }
    int surfaceHeight() const override { return height; }
    void clearSurface() override { ++clears; }
    void drawSurface(const VamFrame& frame) override { frames.push_back(frame); }

  private:
    void noteQuiet() {
        if (machine && !machine->vamquiet()) loudWrite = true;
    }
};

} // namespace poku::testing
