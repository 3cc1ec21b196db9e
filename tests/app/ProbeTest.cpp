/*
 * Lists the form's named widgets with class and geometry on standard output, before and after the
 * form is shown at design size, then presses and releases the left button on five controls. It
 * makes no assertion of its own: the printed text is the result.
 */
#include <QTabWidget>
#include <QTimer>
#include <QMenuBar>
#include <cstdio>
#include "MainFormFixture.h"

TEST_F(MainFormTest, Probe) {
    CreateForm();
    for (QWidget* w : Form().findChildren<QWidget*>()) {
        // Unnamed widgets and Qt's internal children, whose names start with qt_, would only
        // clutter the list.
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        const QRect g = w->geometry();
        std::printf("%s %s %d %d %d %d vis=%d focus=%d\n", qPrintable(w->objectName()), w->metaObject()->className(), g.x(), g.y(), g.width(), g.height(), int(!w->isHidden()), int(w->focusPolicy()));
    }
    std::printf("menu %p %p\n", (void*)Form().menuBar(), (void*)Control<QMenuBar>("MainMenu"));
    ShowAtDesignSize();
    std::printf("after show\n");
    for (QWidget* w : Form().findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        const QRect g = w->geometry();
        std::printf("%s %s %d %d %d %d\n", qPrintable(w->objectName()), w->metaObject()->className(), g.x(), g.y(), g.width(), g.height());
    }
    for (const char* n : {"Label1", "TabItemOptions", "AutoViewDataTableCheckBox", "TabItemData", "StimulusColorLabel"}) {
        auto* c = Control(n);
        // The press needs the control's page in front. A tab page has a QStackedWidget as parent
        // and is passed itself; a control lying on a page passes its parent.
        Form().findChild<QTabWidget*>("PageControl1")->setCurrentWidget(c->parentWidget()->inherits("QStackedWidget") ? c : c->parentWidget());
        // Two pixels in from the bottom right corner: a control of 100 by 20 is pressed at (98,
        // 18).
        Press(c, Qt::LeftButton, QPoint(c->width()-2, c->height()-2));
        std::printf("%s at=%s first=%d\n", n, ControlAt(c, QPoint(c->width()-2, c->height()-2)) ? qPrintable(ControlAt(c, QPoint(c->width()-2, c->height()-2))->objectName()) : "null", int(Form().Engine().FirstButtonDown()));
        Release(c, Qt::LeftButton, QPoint(c->width()-2, c->height()-2));
    }
}
