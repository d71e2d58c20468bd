#include "mixer/app/widgets/ScreenColormap.h"

#include <QApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace NS_LXUtilities {

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

class ScreenColormapFilter : public QObject
{
public:
    ScreenColormapFilter(QApplication& application, xcb_connection_t* connection)
        : QObject(&application), m_connection(connection)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                useScreenColormap(window);
            }
        }
        return false;
    }

private:
    void useScreenColormap(QWindow* window) const
    {
        const auto id = static_cast<xcb_window_t>(window->winId());
        const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id),
                                            nullptr));
        const xcb_screen_t* screen = screenOf(id);
        // A window of another visual (translucent ones) needs a colormap of that visual.
        if (attributes == nullptr || screen == nullptr || attributes->visual != screen->root_visual ||
            attributes->colormap == screen->default_colormap) {
            return;
        }
        const uint32_t colormap = screen->default_colormap;
        xcb_change_window_attributes(m_connection, id, XCB_CW_COLORMAP, &colormap);
        xcb_flush(m_connection);
    }

    const xcb_screen_t* screenOf(xcb_window_t id) const
    {
        const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
        if (geometry == nullptr) {
            return nullptr;
        }
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0;
             xcb_screen_next(&it)) {
            if (it.data->root == geometry->root) {
                return it.data;
            }
        }
        return nullptr;
    }

    xcb_connection_t* m_connection;
};

} // namespace

void useScreenColormap(QApplication& application)
{
    const auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    application.installEventFilter(new ScreenColormapFilter(application, x11->connection()));
}

} // namespace NS_LXUtilities
