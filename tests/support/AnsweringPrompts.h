#pragma once

#include <functional>

#include <QString>

#include "app/Prompts.h"

namespace kelvora::test {

// Answers the window's prompts as the test says; a prompt the test leaves alone opens the
// desktop's own dialog, as the program would.
class AnsweringPrompts final : public Prompts {
public:
    std::function<void(const QString& text)> Message;
    std::function<bool(const QString& question)> Question;
    std::function<QString(const QString& current)> Folder;
    std::function<void(const QString& folder)> Open;

    void ShowMessage(QWidget* parent, const QString& text) override {
        Message ? Message(text) : dialogs.ShowMessage(parent, text);
    }
    bool Confirm(QWidget* parent, const QString& question) override {
        return Question ? Question(question) : dialogs.Confirm(parent, question);
    }
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& current) override {
        return Folder ? Folder(current) : dialogs.ChooseFolder(parent, title, current);
    }
    void OpenFolder(const QString& folder) override {
        Open ? Open(folder) : dialogs.OpenFolder(folder);
    }

private:
    DialogPrompts dialogs;
};

} // namespace kelvora::test
