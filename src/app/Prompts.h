#pragma once

#include <QString>

class QWidget;

namespace kelvora {

// Everything the window asks of the person in front of it, in one place that tests answer in
// advance. The parent is the window the prompt belongs to.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A message with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // A yes-or-no question; true is yes.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    // A folder chosen by the user; empty when nothing was chosen.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& current) = 0;
    // Hands a folder to the desktop's file manager.
    virtual void OpenFolder(const QString& folder) = 0;
};

// The desktop's own dialogs.
class DialogPrompts final : public Prompts {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& current) override;
    void OpenFolder(const QString& folder) override;
};

} // namespace kelvora
