/*
 * Puts the prompts up as Qt's standard dialogs over the given parent; the message and the question
 * take the application's display name as their title.
 */
#include "app/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace kelvora {

void DialogPrompts::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool DialogPrompts::Confirm(QWidget* parent, const QString& question) {
    // No is the default button, and whatever is not an explicit Yes, such as Escape, counts as a
    // refusal.
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString DialogPrompts::ChooseFolder(QWidget* parent, const QString& title, const QString& current) {
    return QFileDialog::getExistingDirectory(parent, title, current);
}

void DialogPrompts::OpenFolder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace kelvora
