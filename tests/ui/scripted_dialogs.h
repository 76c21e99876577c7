// A Dialogs implementation for window tests: answers come from queues, every message is recorded.
// A side window shown through runModal is handed to a script that drives it and closes it.
#pragma once

#include "pokuimg/ui/dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace poku::ui::testing {

class ScriptedDialogs : public Dialogs {
  public:
    struct Message {
        QString kind; // "warn", "information", "ask"
        QString title;
        QString text;
    };

    std::vector<Message> messages;
    std::deque<bool> askAnswers;     // default when empty: true
    std::deque<QString> fileAnswers; // open and save; default: "" (cancel)
    std::deque<std::optional<QColor>> colorAnswers;
    QList<QColor> colorPresets; // the colour each colour dialog started with
    std::deque<std::optional<QString>> textAnswers;
    std::deque<std::optional<QFont>> fontAnswers; // default when empty: cancel
    QStringList textPrompts;                      // the prompt of each text dialog
    // Drives a modal side window; returns its result. Default: run nothing, reject.
    std::deque<std::function<int(QDialog*)>> modalScripts;
    QStringList fileCaptions, fileFilters;

    void warn(QWidget*, const QString& text) override { messages.push_back({"warn", {}, text}); }
    void information(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"information", title, text});
    }
    bool ask(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"ask", title, text});
        return pop(askAnswers, true);
    }
    QString openFile(QWidget*, const QString& caption, const QString& filter) override {
        fileCaptions << caption;
        fileFilters << filter;
        return pop(fileAnswers, QString());
    }
    QString saveFile(QWidget*, const QString& caption, const QString& filter) override {
        fileCaptions << caption;
        fileFilters << filter;
        return pop(fileAnswers, QString());
    }
    std::optional<QColor> pickColor(QWidget*, const QColor& initial) override {
        colorPresets << initial;
        return pop(colorAnswers, std::optional<QColor>());
    }
    std::optional<QString> askText(QWidget*, const QString&, const QString& prompt,
                                   const QString& initial) override {
        textPrompts << prompt;
        if (textAnswers.empty()) return initial;
        return pop(textAnswers, std::optional<QString>());
    }
    std::optional<QFont> pickFont(QWidget*, const QFont&) override {
        return pop(fontAnswers, std::optional<QFont>());
    }
    int runModal(QDialog* dialog) override {
        if (modalScripts.empty()) return QDialog::Rejected;
        auto script = modalScripts.front();
        modalScripts.pop_front();
        return script(dialog);
    }

    QStringList warnings() const {
        QStringList out;
        for (const auto& m : messages)
            if (m.kind == "warn") out << m.text;
        return out;
    }

  private:
    template <class T> static T pop(std::deque<T>& q, T fallback) {
        if (q.empty()) return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace poku::ui::testing
