// Opening a file or web address with the desktop's default program, behind an interface so that
// window tests never launch anything.
#pragma once

#include <QString>
#include <QUrl>

namespace poku::ui {

class Shell {
  public:
    virtual ~Shell() = default;
    // Open `url` with the desktop's default program; false when that failed.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's "open" (QDesktopServices).
class QtShell : public Shell {
  public:
    bool open(const QUrl& url) override;
};

} // namespace poku::ui
