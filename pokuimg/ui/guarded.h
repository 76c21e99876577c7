// Runs an event handler so that no exception leaves it: a failure is reported over the window.
#pragma once

#include "pokuimg/ui/dialogs.h"

#include <QString>

#include <exception>
#include <new>

namespace poku::ui {

template <class F> void guarded(Dialogs& dialogs, QWidget* owner, F&& f) {
    try {
        f();
    } catch (const std::bad_alloc&) {
        dialogs.warn(owner, "Not enough memory!");
    } catch (const std::exception& e) {
        dialogs.warn(owner, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        dialogs.warn(owner, "Unexpected error!");
    }
}

} // namespace poku::ui
