#pragma once

#include <QObject>

namespace kelvora {

// Hands each X window the toolkit creates the screen's default colormap, before it is mapped.
// Installed as an event filter of the application, it sees every window's creation.
class ScreenColormapForNewWindows final : public QObject {
public:
    explicit ScreenColormapForNewWindows(QObject& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kelvora
