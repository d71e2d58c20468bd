#include "platform/window/FileDrop.h"

#include <sys/stat.h>

#include <map>

namespace lx62::window {

namespace {

std::map<HWND, DropTarget*>& targets()
{
    static std::map<HWND, DropTarget*> map;
    return map;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// False for a malformed escape or an encoded NUL.
bool percentDecode(std::string_view in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) {
            return false;
        }
        const int high = hexValue(in[i + 1]);
        const int low = hexValue(in[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return false;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// The path of a "file:" URI, or empty when it names no local file.
std::string localPathOf(std::string_view uri)
{
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size()) {
        return {};
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if ((uri[i] | 0x20) != kScheme[i]) {
            return {};
        }
    }
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return {};
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            return {};
        }
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/' || rest.find_first_of("?#") != std::string_view::npos) {
        return {};
    }
    std::string path;
    if (!percentDecode(rest, path)) {
        return {};
    }
    return path;
}

HWND targetWindowAt(POINT screen)
{
    for (HWND window = WindowFromPoint(screen); window; window = GetParent(window)) {
        if (dropTargetOf(window)) {
            return window;
        }
    }
    return nullptr;
}

POINT clientPoint(HWND window, int x, int y)
{
    POINT point{x, y};
    ScreenToClient(window, &point);
    return point;
}

} // namespace

bool registerDropTarget(HWND window, DropTarget* target)
{
    if (!window || !target || !IsWindow(window)) {
        return false;
    }
    targets()[window] = target;
    return true;
}

void revokeDropTarget(HWND window)
{
    targets().erase(window);
}

DropTarget* dropTargetOf(HWND window)
{
    const auto it = targets().find(window);
    if (it == targets().end()) {
        return nullptr;
    }
    if (!IsWindow(window)) {
        // The window went away without revoking: a later window may get its handle.
        targets().erase(it);
        return nullptr;
    }
    return it->second;
}

std::vector<std::string> regularLocalFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        if (out.size() >= kMaxDroppedFiles) {
            break;
        }
        if (path.empty() || path.front() != '/' || path.size() > kMaxDroppedPath) {
            continue;
        }
        bool control = false;
        for (const char c : path) {
            control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        }
        struct stat info
        {
        };
        if (control || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        out.push_back(path);
    }
    return out;
}

std::vector<std::string> filesFromUriList(std::string_view uriList)
{
    if (uriList.size() > kMaxUriListBytes) {
        uriList = uriList.substr(0, kMaxUriListBytes);
    }
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < uriList.size() && paths.size() < kMaxDroppedFiles * 4) {
        size_t end = uriList.find('\n', start);
        if (end == std::string_view::npos) {
            end = uriList.size();
        }
        std::string_view line = uriList.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string path = localPathOf(line);
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return regularLocalFiles(paths);
}

DesktopDrag::~DesktopDrag()
{
    leave();
}

void DesktopDrag::begin(std::vector<std::string> files)
{
    leave();
    files_ = std::move(files);
    active_ = true;
}

bool DesktopDrag::moveTo(int x, int y)
{
    if (!active_) {
        return false;
    }
    const HWND under = targetWindowAt(POINT{x, y});
    if (under != over_) {
        if (DropTarget* old = dropTargetOf(over_)) {
            old->dragLeave();
        }
        over_ = under;
        DropTarget* target = dropTargetOf(under);
        return target && target->dragEnter(files_, clientPoint(under, x, y));
    }
    DropTarget* target = dropTargetOf(over_);
    return target && target->dragOver(clientPoint(over_, x, y));
}

void DesktopDrag::leave()
{
    if (DropTarget* target = dropTargetOf(over_)) {
        target->dragLeave();
    }
    over_ = nullptr;
    files_.clear();
    active_ = false;
}

bool DesktopDrag::drop(int x, int y)
{
    if (!active_) {
        return false;
    }
    const bool takes = moveTo(x, y);
    DropTarget* target = dropTargetOf(over_);
    if (!takes || !target) {
        leave();
        return false;
    }
    const bool taken = target->drop(clientPoint(over_, x, y));
    over_ = nullptr;
    files_.clear();
    active_ = false;
    return taken;
}

bool dropFilesAt(int x, int y, const std::vector<std::string>& files)
{
    std::vector<std::string> passed = regularLocalFiles(files);
    if (passed.empty()) {
        return false;
    }
    DesktopDrag drag;
    drag.begin(std::move(passed));
    return drag.drop(x, y);
}

} // namespace lx62::window
