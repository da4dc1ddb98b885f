// The window tests play the host program and prepare the display the way a
// desktop would. The tests run on a bare virtual X server without a window
// manager, and the framework looks up the window manager's properties only
// if they exist, then uses them unchecked: the atoms a window manager would
// have made are made here first. And a host keeps X errors from ending the
// process (the framework installs a handler only in a stand-alone
// application, never inside a host): errors are reported on stderr and
// counted, so a test can insist there were none.

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace
{

std::atomic<int> errors { 0 };

int reportError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error: %s (request %d)\n", text, (int) event->request_code);
    errors.fetch_add (1);
    return 0;
}

// Before anything else opens the display: the plug-ins' own copies of the
// framework open connections of their own, on the same threads as the host's.
struct LikeAHost
{
    LikeAHost()
    {
        XInitThreads();
        XSetErrorHandler (reportError);

        // Held open to the end: a bare server forgets its atoms when its
        // last client goes.
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
            for (const char* name :
                 { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
                   "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                XInternAtom (display, name, False);
    }

    ~LikeAHost()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display = nullptr;
} likeAHost;

} // namespace

namespace brux::test
{
int xErrorCount()
{
    return errors.load();
}
} // namespace brux::test
