#pragma once

#include <memory>

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/Kelvora_unit.h"

// A fresh window per test, reading its settings from a fresh configuration folder.
class MainFormTest : public ::testing::Test {
protected:
    MainFormTest();
    ~MainFormTest() override;

    // Writes the lines as the [Kelvora] section of the settings file, then creates the window.
    void CreateForm(const QString& settingsLines = {});
    TMainForm& Form() { return *form; }

    template <typename T = QWidget> T* Control(const char* name) const {
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The window as designed, shown without maximising, so that positions are known.
    void ShowAtDesignSize();
    // Through the window, so the toolkit picks the control under the point as it would for a
    // real press; the point defaults to the target's centre.
    void Press(QWidget* target, Qt::MouseButton button, QPoint local = {});
    void Release(QWidget* target, Qt::MouseButton button, QPoint local = {});
    // The control that the window reports under a point of the target.
    QWidget* ControlAt(QWidget* target, QPoint local = {}) const;

private:
    QPoint WindowPoint(QWidget* target, QPoint local) const;

    QTemporaryDir configHome;
    QByteArray previousConfigHome;
    bool hadConfigHome = false;
    std::unique_ptr<TMainForm> form;
};
