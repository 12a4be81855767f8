#pragma once
// The bridge between Qt widgets and windows. Every window's widget is a Bridged<QBase>:
// its event() turns Qt events into messages for the window's WindowProc; the Qt base class
// is reached only through DefWindowProc (BaseEvent). Controls that wrap Qt widgets create
// their widget as Bridged<QLineEdit>, Bridged<QComboBox>, ... in their class's createWidget.

#include <platform/wnd/CWnd.h>

#include <QEvent>
#include <QWidget>

#include <utility>

namespace platform::detail {

class BridgeBase {
public:
    virtual ~BridgeBase() = default;
    // The window this widget belongs to (NULL once the window is destroyed).
    HWND m_hWnd = nullptr;
    virtual QWidget* AsWidget() = 0;
    // The Qt base class's handling of an event.
    virtual bool BaseEvent(QEvent* e) = 0;
};

// Turns one Qt event into messages. *handled FALSE: the event is not a message (the widget
// handles it as Qt would).
bool BridgeEvent(BridgeBase* bridge, QEvent* e, bool* handled);
// Reports the exception being handled as a message boundary does (inside a catch block).
void BoundaryCatch();
// Called from the widget's destructor.
void BridgeGone(BridgeBase* bridge);
// The bridge of a widget, or NULL.
BridgeBase* BridgeOf(QObject* w);
// The window of a widget: the nearest bridged ancestor (or the widget itself).
HWND WindowOfWidget(const QWidget* w);
// The widget of a window, and the widget that is its client area.
QWidget* WidgetOf(HWND hWnd);
QWidget* ClientWidgetOf(HWND hWnd);

} // namespace platform::detail

namespace platform {
// Makes `client` (the window's widget or one of its descendants) the window's client area:
// client coordinates, the client rectangle, the back buffer and the parent widget of child
// windows follow it. Frames use this for their central widget.
void SetClientWidget(HWND hWnd, QWidget* client);
} // namespace platform

template <class QBase>
class Bridged : public QBase, public platform::detail::BridgeBase {
public:
    template <class... Args>
    explicit Bridged(HWND hWnd, Args&&... args) : QBase(std::forward<Args>(args)...)
    {
        m_hWnd = hWnd;
    }
    ~Bridged() override { platform::detail::BridgeGone(this); }

    QWidget* AsWidget() override { return this; }
    bool BaseEvent(QEvent* e) override { return QBase::event(e); }

protected:
    bool event(QEvent* e) override
    {
        // Nothing thrown below (the program's handlers, or slots Qt calls from its own event
        // handling) may reach Qt's event dispatch.
        try {
            bool handled = false;
            bool result = platform::detail::BridgeEvent(this, e, &handled);
            return handled ? result : QBase::event(e);
        } catch (...) {
            platform::detail::BoundaryCatch();
            return true;
        }
    }
};
