#include "plugins/channelstrip/editor/browser/ZXKM_FileDialog.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "plugins/channelstrip/library/VLRD_Library.h"

#include <algorithm>

using lx62::chstrip::VLRD_Data;
using lx62::chstrip::VLRD_Manager;

namespace {

constexpr int kLeftButton = 1;
constexpr int kDoubleClick = 8;
constexpr int kAlignLeftMiddle = 1 | 16;
constexpr int kBold = 1;

constexpr int kKeyEnter = 5;
constexpr int kKeyEscape = 6;
constexpr int kKeyPageDown = 10;
constexpr int kKeyPageUp = 11;
constexpr int kKeyReturn = 12;
constexpr int kKeyLeft = 15;
constexpr int kKeyUp = 16;
constexpr int kKeyRight = 17;
constexpr int kKeyDown = 18;

} // namespace

ZXKM_FileDialog::ZXKM_FileDialog(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZControl(owner, rect, tag) {}

// --- Settings ------------------------------------------------------------------------------------

void ZXKM_FileDialog::setBackground(ZBitmap* bitmap)
{
    background_ = bitmap;
}
void ZXKM_FileDialog::setFontSize(int32_t size)
{
    fontSize_ = size;
}
void ZXKM_FileDialog::setTextColour(const ZColor& colour)
{
    textColour_ = colour;
}
void ZXKM_FileDialog::setHighlightColour(const ZColor& colour)
{
    highlightColour_ = colour;
}
void ZXKM_FileDialog::setFolderIcon(ZBitmap* bitmap, const ZRect& rect, int32_t frameCount, int32_t indent)
{
    folderIcon_ = bitmap;
    folderRect_ = rect;
    folderFrames_ = frameCount;
    indent_ = indent;
}
void ZXKM_FileDialog::setVisibleRows(int32_t rows)
{
    visibleRows_ = std::max(rows, 0);
}
void ZXKM_FileDialog::setPart(int32_t index, ZBitmap* bitmap, int32_t frameCount, const ZRect& rect)
{
    if (index >= 0 && index < kPartCount) {
        parts_[index] = PartInfo{bitmap, frameCount, rect};
    }
}
void ZXKM_FileDialog::setThumbStyle(int32_t insetX, int32_t insetY, const ZColor& colour)
{
    thumbInsetX_ = insetX;
    thumbInsetY_ = insetY;
    thumbColour_ = colour;
}
void ZXKM_FileDialog::setManager(VLRD_Manager* manager)
{
    manager_ = manager;
}

// --- The list ------------------------------------------------------------------------------------

int32_t ZXKM_FileDialog::count() const
{
    return manager_ ? static_cast<int32_t>(manager_->getFlatList().size()) : 0;
}

bool ZXKM_FileDialog::getResult() const
{
    return result_;
}

VLRD_Data* ZXKM_FileDialog::getSelectedFile() const
{
    return currentFolder_ ? nullptr : currentFile_;
}

VLRD_Data* ZXKM_FileDialog::getCurrent() const
{
    return currentFolder_ ? currentFolder_ : currentFile_;
}

void ZXKM_FileDialog::setCurrent(VLRD_Data* node)
{
    if (!node) {
        currentFolder_ = currentFile_ = nullptr;
    } else if (node->isFolder()) {
        currentFolder_ = node;
        currentFile_ = nullptr;
    } else {
        currentFile_ = node;
        currentFolder_ = nullptr;
    }
}

int32_t ZXKM_FileDialog::indexOf(const VLRD_Data* node) const
{
    for (int32_t i = 0; node && i < count(); ++i) {
        if (manager_->getFlatList()[static_cast<size_t>(i)].entry == node) {
            return i;
        }
    }
    return -1;
}

VLRD_Data* ZXKM_FileDialog::nodeAt(int32_t index) const
{
    return index >= 0 && index < count() ? manager_->getFlatList()[static_cast<size_t>(index)].entry : nullptr;
}

VLRD_Data* ZXKM_FileDialog::parentOf(const VLRD_Data* node) const
{
    for (int32_t i = 0; node && i < count(); ++i) {
        VLRD_Data* entry = nodeAt(i);
        if (!entry->isFolder()) {
            continue;
        }
        for (const auto& child : entry->getChildren()) {
            if (child.get() == node) {
                return entry;
            }
        }
    }
    return nullptr;
}

void ZXKM_FileDialog::refresh()
{
    if (!manager_) {
        return;
    }
    setCurrent(manager_->getCurrent());
    if (currentFile_) {
        if (VLRD_Data* parent = parentOf(currentFile_); parent && !parent->isExpanded()) {
            parent->setExpanded(1);
            manager_->rebuildFlatList();
        }
        currentFolder_ = nullptr;
    }
    ensureVisible();
}

void ZXKM_FileDialog::ensureVisible()
{
    const VLRD_Data* current = getCurrent();
    if (!current) {
        firstRow_ = 0;
    } else {
        const int32_t index = indexOf(current);
        if (index < firstRow_ || index >= firstRow_ + visibleRows_) {
            firstRow_ = std::max(index - visibleRows_ / 2, 0);
            if (firstRow_ + visibleRows_ > count()) {
                firstRow_ = count() - visibleRows_;
            }
        }
    }
    firstRow_ = count() >= visibleRows_ ? std::clamp(firstRow_, 0, count() - visibleRows_) : 0;
}

bool ZXKM_FileDialog::scrollToTop()
{
    const bool changed = firstRow_ != 0;
    firstRow_ = 0;
    return changed;
}

bool ZXKM_FileDialog::scrollToBottom()
{
    if (count() < visibleRows_) {
        return false;
    }
    firstRow_ = count() - visibleRows_;
    return true;
}

bool ZXKM_FileDialog::scrollBy(int32_t rows)
{
    if (count() < visibleRows_) {
        return false;
    }
    const int32_t before = firstRow_;
    firstRow_ = std::max(firstRow_ + rows, 0);
    if (firstRow_ + visibleRows_ >= count()) {
        firstRow_ = count() - visibleRows_;
    }
    return firstRow_ != before;
}

void ZXKM_FileDialog::toggle(VLRD_Data* node, bool redraw)
{
    if (!node || !node->isFolder() || !manager_) {
        return;
    }
    node->setExpanded(node->isExpanded() ? 0 : 1);
    manager_->rebuildFlatList();
    if (count() <= firstRow_ + visibleRows_) {
        scrollToBottom();
    }
    if (count() < visibleRows_) {
        scrollToTop();
    }
    if (redraw) {
        setDirty(true);
    }
}

void ZXKM_FileDialog::choose(VLRD_Data* node)
{
    if (!node || node->isFolder() || !manager_) {
        return;
    }
    manager_->setCurrent(node);
    result_ = true;
    close();
}

void ZXKM_FileDialog::close()
{
    broadcast(getTag(), 0.0f);
}

bool ZXKM_FileDialog::selectionAlreadyLoaded() const
{
    const VLRD_Data* loaded = manager_ ? manager_->getCurrent() : nullptr;
    return loaded && !loaded->isFolder() && loaded == getSelectedFile();
}

bool ZXKM_FileDialog::okEnabled() const
{
    return getSelectedFile() && !selectionAlreadyLoaded();
}

void ZXKM_FileDialog::show()
{
    if (!isVisible()) {
        result_ = false;
        refresh();
    }
    ZControl::show();
}

// --- Thumb ---------------------------------------------------------------------------------------

// A track no taller than the smallest thumb leaves the thumb the whole track and nothing to drag,
// so no step divides by an empty travel.
ZRect ZXKM_FileDialog::thumbRect() const
{
    const ZRect track = parts_[kTrack].rect;
    const int32_t trackHeight = track.height();
    const int32_t n = count();
    if (n <= visibleRows_ || visibleRows_ <= 0 || trackHeight <= kMinimumThumb) {
        return track;
    }
    const int32_t height = std::min(
        std::max(kMinimumThumb, static_cast<int32_t>(static_cast<double>(trackHeight) / n * visibleRows_)), trackHeight);
    const int32_t travel = trackHeight - height;
    const int32_t offset =
        travel > 0 ? std::clamp(static_cast<int32_t>(static_cast<double>(firstRow_) * travel / (n - visibleRows_)), 0, travel)
                   : 0;
    return ZRect{track.left, track.top + offset, track.right, track.top + offset + height};
}

ZRect ZXKM_FileDialog::partRect(int32_t index) const
{
    return index == kThumb ? thumbRect() : parts_[index].rect;
}

void ZXKM_FileDialog::thumbDrag(const ZPoint& point)
{
    const int32_t dy = point.y - pressPoint_.y;
    const ZRect thumb = thumbRect();
    const int32_t travel = parts_[kTrack].rect.height() - thumb.height();
    if (dy == 0 || travel <= 0 || count() <= visibleRows_) {
        return;
    }
    const int32_t range = count() - visibleRows_;
    firstRow_ = std::clamp(firstRowAtPress_ + static_cast<int32_t>(static_cast<double>(range) * dy / travel), 0, range);
    setDirty(true);
}

void ZXKM_FileDialog::pageStep(const ZPoint& point)
{
    const ZRect thumb = thumbRect();
    if (pageStep_ < 0 && point.y < thumb.top) {
        firstRow_ += pageStep_;
        if (firstRow_ < 0) {
            firstRow_ = 0;
            pressedPart_ = -1;
        }
    } else if (pageStep_ > 0 && point.y >= thumb.bottom) {
        firstRow_ += pageStep_;
        if (firstRow_ + visibleRows_ > count()) {
            firstRow_ = std::max(count() - visibleRows_, 0);
            pressedPart_ = -1;
        }
    }
    setDirty(true);
}

// --- Mouse ---------------------------------------------------------------------------------------

bool ZXKM_FileDialog::listClick(const ZPoint& point, int buttons)
{
    const ZRect list = parts_[kList].rect;
    // Rows need a height: without visible rows a click picks nothing.
    const int32_t rowHeight = visibleRows_ > 0
                                  ? static_cast<int32_t>(static_cast<double>(list.height()) / visibleRows_ + 0.5)
                                  : 0;
    VLRD_Data* node = nullptr;
    if (rowHeight > 0) {
        node = nodeAt((point.y - list.top) / rowHeight + firstRow_);
    }
    const int32_t iconEnd = list.left + folderRect_.width() + indent_;
    if (buttons & kDoubleClick) {
        setCurrent(node);
        if (!node || !node->isFolder()) {
            if (!selectionAlreadyLoaded()) {
                choose(getSelectedFile());
            }
        } else if (point.x >= iconEnd + 1 && point.x < list.right) {
            toggle(node, false);
        }
    } else if (buttons & kLeftButton) {
        setCurrent(node);
        if (node && node->isFolder() && point.x >= list.left && point.x < iconEnd) {
            toggle(node, false);
        }
    }
    setDirty(true);
    return true;
}

bool ZXKM_FileDialog::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    pressPoint_ = lastPoint_ = point;
    firstRowAtPress_ = firstRow_;
    repeatTime_ = time + kFirstRepeat;
    repeatCount_ = -1;
    pressedPart_ = -1;
    if (!(buttons & kLeftButton)) {
        return false;
    }
    for (int32_t i = 0; i < kPartCount; ++i) {
        if (partRect(i).contains(point.x, point.y)) {
            pressedPart_ = i;
            break;
        }
    }
    switch (pressedPart_) {
    case kList:
        pressedPart_ = -1;
        return listClick(point, buttons);
    case kThumb:
        if (count() <= visibleRows_) {
            pressedPart_ = -1;
        }
        break;
    case kTrack: {
        const ZRect thumb = thumbRect();
        pageStep_ = point.y < thumb.top ? -visibleRows_ : (point.y >= thumb.bottom ? visibleRows_ : 0);
        break;
    }
    case kOk:
        if (!okEnabled()) {
            pressedPart_ = -1;
        }
        break;
    default:
        break;
    }
    if (pressedPart_ == kOk || pressedPart_ == kCancel || (pressedPart_ >= kTop && pressedPart_ <= kDown)) {
        setDirty(true);
    }
    if (pressedPart_ == -1) {
        return false;
    }
    onMouseMoved(event, point, buttons, modifiers, time);
    return true;
}

bool ZXKM_FileDialog::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (pressedPart_ == -1) {
        return false;
    }
    if (point == lastPoint_) {
        // Held still: at once (the repeat time lies ahead, and the difference is unsigned), then
        // after 500 ms, then every 150 ms.
        const uint32_t interval = repeatCount_ < 1 ? kFirstRepeat : kRepeat;
        if (time - repeatTime_ < interval) {
            return true;
        }
        if (pressedPart_ == kUp || pressedPart_ == kDown) {
            if (scrollBy(pressedPart_ == kUp ? -1 : 1)) {
                setDirty(true);
                repeatTime_ = time;
                repeatCount_ = std::min(repeatCount_ + 1, 1);
            }
        } else if (pressedPart_ == kTrack) {
            repeatTime_ = time;
            repeatCount_ = std::min(repeatCount_ + 1, 1);
            pageStep(point);
        }
        return true;
    }
    if (pressedPart_ == kThumb) {
        thumbDrag(point);
    } else if (pressedPart_ != kTrack && !parts_[pressedPart_].rect.contains(point.x, point.y)) {
        pressedPart_ = -1;
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    lastPoint_ = point;
    return true;
}

void ZXKM_FileDialog::release()
{
    const bool repeated = repeatCount_ >= 0;
    switch (pressedPart_) {
    case kOk:
        choose(getSelectedFile());
        break;
    case kCancel:
        close();
        break;
    case kTop:
        scrollToTop();
        break;
    case kBottom:
        scrollToBottom();
        break;
    case kUp:
    case kDown:
        if (!repeated) {
            scrollBy(pressedPart_ == kUp ? -1 : 1);
        }
        break;
    case kTrack:
        if (!repeated) {
            pageStep(lastPoint_);
        }
        break;
    default:
        break;
    }
}

bool ZXKM_FileDialog::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    release();
    pressPoint_ = lastPoint_ = ZPoint{};
    pressedPart_ = -1;
    setDirty(true);
    return false;
}

bool ZXKM_FileDialog::onMouseWheel(ZEvent&, const ZPoint& point, int distance, uint32_t)
{
    if (!parts_[kList].rect.contains(point.x, point.y) && !parts_[kTrack].rect.contains(point.x, point.y)) {
        return false;
    }
    if (!scrollBy(-distance)) {
        return false;
    }
    setDirty(true);
    return true;
}

// --- Keys ----------------------------------------------------------------------------------------

void ZXKM_FileDialog::moveTo(int32_t index, bool ranPast)
{
    setCurrent(nodeAt(index));
    if (ranPast) {
        ensureVisible();
    } else if (index < firstRow_) {
        firstRow_ = index;
    } else if (index >= firstRow_ + visibleRows_) {
        firstRow_ = index - visibleRows_ + 1;
    }
    setDirty(true);
}

bool ZXKM_FileDialog::onKeyDown(ZEvent&, char, int, int keyCode, uint32_t)
{
    if (keyCode == kKeyEscape) {
        close();
        return true;
    }
    const int32_t index = indexOf(getCurrent());
    if (index < 0) {
        return false;
    }
    const int32_t last = count() - 1;
    switch (keyCode) {
    case kKeyPageDown:
    case kKeyPageUp: {
        const int32_t target = index + (keyCode == kKeyPageDown ? visibleRows_ : -visibleRows_);
        moveTo(std::clamp(target, 0, last), target < 0 || target > last);
        return true;
    }
    case kKeyUp:
    case kKeyDown: {
        const int32_t target = index + (keyCode == kKeyDown ? 1 : -1);
        if (target < 0 || target > last) {
            moveTo(index, true);
        } else {
            moveTo(target, false);
        }
        return true;
    }
    case kKeyEnter:
    case kKeyReturn:
        if (!currentFile_ || currentFolder_) {
            return false;
        }
        if (!selectionAlreadyLoaded()) {
            choose(currentFile_);
        }
        return true;
    case kKeyLeft:
    case kKeyRight:
        if (currentFolder_ && currentFolder_->isExpanded() == (keyCode == kKeyLeft)) {
            toggle(currentFolder_, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- Drawing -------------------------------------------------------------------------------------

void ZXKM_FileDialog::drawList(ZCanvas& canvas)
{
    const ZRect list = parts_[kList].rect;
    if (visibleRows_ <= 0 || !manager_) {
        return;
    }
    const int32_t rowHeight = list.height() / visibleRows_;
    const int32_t iconWidth = folderRect_.width();
    const int32_t iconHeight = folderRect_.height();
    for (int32_t i = 0; i < visibleRows_ && firstRow_ + i < count(); ++i) {
        const auto& row = manager_->getFlatList()[static_cast<size_t>(firstRow_ + i)];
        const int32_t top = list.top + i * (rowHeight + 1);
        const ZRect rowRect{list.left, top, list.right, top + rowHeight};
        if (row.entry == getCurrent()) {
            canvas.setColor(highlightColour_, 255);
            canvas.fillRect(rowRect);
        }
        canvas.setColor(textColour_, 255);
        const bool folder = row.entry->isFolder();
        canvas.setFont("Arial", folder ? fontSize_ + 1 : fontSize_, folder ? kBold : 0);
        if (folder && folderIcon_) {
            const int32_t x = list.left + indent_ / 2;
            const int32_t y = top + (rowHeight - iconHeight) / 2;
            const int32_t frame = row.entry->isExpanded() ? 1 : 0;
            canvas.drawBitmap(*folderIcon_, ZRect{x, y, x + iconWidth, y + iconHeight}, ZPoint{0, frame * iconHeight});
        }
        const int32_t textLeft = list.left + indent_ + iconWidth + row.depth * (indent_ / 2 - 1 + fontSize_);
        canvas.drawText(row.entry->getName().c_str(), ZRect{textLeft, top, list.right, top + rowHeight},
                        kAlignLeftMiddle);
    }
}

void ZXKM_FileDialog::drawParts(ZCanvas& canvas)
{
    for (int32_t i = 0; i < kPartCount; ++i) {
        const PartInfo& part = parts_[i];
        if (!part.bitmap) {
            if (i == kTrack) {
                const ZRect thumb = thumbRect();
                canvas.setColor(thumbColour_, 255);
                canvas.fillRect(ZRect{thumb.left + thumbInsetX_, thumb.top + thumbInsetY_, thumb.right - thumbInsetX_,
                                      thumb.bottom - thumbInsetY_});
            }
            continue;
        }
        int32_t frame = pressedPart_ == i ? 1 : 0;
        if (i == kOk) {
            frame = pressedPart_ == kOk ? part.frameCount - 1 : (okEnabled() ? 1 : 0);
        }
        canvas.drawBitmap(*part.bitmap, part.rect, ZPoint{0, frame * part.rect.height()});
    }
}

void ZXKM_FileDialog::onDraw(ZCanvas& canvas, uint32_t)
{
    if (background_) {
        ZRect r;
        getDrawRect(r);
        canvas.drawBitmap(*background_, r, ZPoint{0, 0});
    }
    drawList(canvas);
    drawParts(canvas);
}

void ZXKM_FileDialog::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}
