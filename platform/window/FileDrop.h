// Files dropped onto a window: the windows that take them (the OLE drop targets of Windows) and
// the checks every dropped name goes through. The display (X11 drag and drop) and scripted input
// deliver drops here; a drop goes to the target of the window under the point or of its nearest
// ancestor. Dropped names come from outside: only regular local files pass, sizes are bounded.
// GUI thread only.
#pragma once

#include "platform/window/Window.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::window {

// Bounds on what a drop may carry.
inline constexpr size_t kMaxDroppedFiles = 64;
inline constexpr size_t kMaxDroppedPath = 4096;
inline constexpr size_t kMaxUriListBytes = 256 * 1024;

class DropTarget
{
public:
    virtual ~DropTarget() = default;
    // `point` in the target window's client coordinates. Enter and over answer whether a drop at
    // the point would be taken.
    virtual bool dragEnter(const std::vector<std::string>& files, POINT point) = 0;
    virtual bool dragOver(POINT point) = 0;
    virtual void dragLeave() = 0;
    virtual bool drop(POINT point) = 0;
};

// One target per window; registering again replaces it. The caller keeps the target alive until
// it is revoked.
bool registerDropTarget(HWND window, DropTarget* target);
void revokeDropTarget(HWND window);
DropTarget* dropTargetOf(HWND window);

// The names that pass: absolute paths of existing regular files, at most kMaxDroppedFiles of at
// most kMaxDroppedPath bytes, without control characters. Anything else is left out.
std::vector<std::string> regularLocalFiles(const std::vector<std::string>& paths);

// The local paths of a text/uri-list: "file:" URIs with an empty host or "localhost",
// percent-decoded; comments, other schemes and remote hosts are left out. An encoded NUL or a
// malformed escape drops that line. Only regular files pass (regularLocalFiles).
std::vector<std::string> filesFromUriList(std::string_view uriList);

// A drag over the desktop's windows, in screen coordinates: enter (or move) over the window
// under the point, leave, drop. Each answers whether the target there takes the files; moving
// onto another window leaves the previous target first.
class DesktopDrag
{
public:
    DesktopDrag() = default;
    ~DesktopDrag();
    DesktopDrag(const DesktopDrag&) = delete;
    DesktopDrag& operator=(const DesktopDrag&) = delete;

    void begin(std::vector<std::string> files);
    bool moveTo(int x, int y);
    void leave();
    bool drop(int x, int y);
    bool active() const { return active_; }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::vector<std::string> files_;
    HWND over_ = nullptr;
    bool active_ = false;
};

// A whole drop at one screen point (scripted input): enter, over and drop, or leave when the
// target does not take it. False when nothing took the files.
bool dropFilesAt(int x, int y, const std::vector<std::string>& files);

} // namespace lx62::window
