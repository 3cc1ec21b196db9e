#include "app/Kelvora_unit.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

void TMainForm::SetUpFullScreenKeys() {
    auto* toggle = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(toggle, &QShortcut::activated, this, &TMainForm::ToggleFullScreen);
    // Only while full screen, so that Escape keeps its meaning everywhere else.
    leaveFullScreenShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leaveFullScreenShortcut->setEnabled(false);
    connect(leaveFullScreenShortcut, &QShortcut::activated, this, &TMainForm::ToggleFullScreen);
}

void TMainForm::ToggleFullScreen() {
    // Keeps the maximised flag, so that leaving full screen gives the maximised window again.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TMainForm::FitPageControlToWindowState() {
    const bool fullScreen = isFullScreen();
    leaveFullScreenShortcut->setEnabled(fullScreen);
    const bool experimentOnly = fullScreen && PageControl1->currentWidget() == TabItemExperiment;
    // Without its tab strip and frame the black panel covers the whole screen.
    PageControl1->tabBar()->setVisible(!experimentOnly);
    PageControl1->setDocumentMode(experimentOnly);
}
