#include "plugins/channelstrip/editor/browser/ZXKM_FileDialog.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/library/VLRD_Library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace lx62::chstrip {

namespace {

constexpr int kAlignLeftMiddle = 17;
constexpr int kFontPlain = 0;
constexpr int kFontBold = 1;
constexpr int32_t kEmptyInset = 6;

} // namespace

ZXKM_FileDialog::ZXKM_FileDialog(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag)
{
    // The browser carries no value: a control-click must not broadcast a "reset" that closes it.
    setResetClickEnabled(false);
    ZControl::hide();
}

void ZXKM_FileDialog::setFolderIcon(ZBitmap* bitmap, const ZRect& rect, int32_t frames, int32_t indent)
{
    folderIcon_ = bitmap;
    folderRect_ = rect;
    folderFrames_ = frames;
    indent_ = indent;
}

void ZXKM_FileDialog::setPart(int32_t index, ZBitmap* bitmap, int32_t frames, const ZRect& rect)
{
    if (index < 0 || index >= kPartCount) {
        return;
    }
    parts_[index] = PartSetting{bitmap, frames, rect};
}

void ZXKM_FileDialog::setThumbStyle(int32_t insetX, int32_t insetY, uint8_t red, uint8_t green, uint8_t blue)
{
    thumbInsetX_ = insetX;
    thumbInsetY_ = insetY;
    thumbColor_ = ZColor{red, green, blue};
}

// ---- selection and scrolling -------------------------------------------------------------------

int32_t ZXKM_FileDialog::count() const
{
    return manager_ ? static_cast<int32_t>(manager_->getFlatList().size()) : 0;
}

VLRD_Data* ZXKM_FileDialog::getCurrent() const
{
    return currentFolder_ ? currentFolder_ : currentFile_;
}

void ZXKM_FileDialog::setCurrent(VLRD_Data* node)
{
    if (!node) {
        currentFolder_ = nullptr;
        currentFile_ = nullptr;
    } else if (node->isFolder()) {
        currentFolder_ = node;
        currentFile_ = nullptr;
    } else {
        currentFile_ = node;
        currentFolder_ = nullptr;
    }
}

bool ZXKM_FileDialog::isSelectionLoaded() const
{
    if (!manager_) {
        return false;
    }
    VLRD_Data* loaded = manager_->getCurrent();
    return loaded && !loaded->isFolder() && loaded == currentFile_;
}

void ZXKM_FileDialog::refresh()
{
    if (!manager_) {
        return;
    }
    // What the library left out, and why, shows when the mouse rests on the browser.
    std::string leftOut;
    for (const std::string& refusal : manager_->getRefusals()) {
        leftOut += (leftOut.empty() ? "Not listed:\n" : "\n") + refusal;
    }
    if (!leftOut.empty() || *getTooltipText() != '\0') {
        setTooltipText(leftOut.c_str());
    }
    VLRD_Data* entry = manager_->getCurrent();
    currentFile_ = entry && !entry->isFolder() ? entry : nullptr;
    if (entry) {
        VLRD_Data* parent = parentOf(entry);
        if (parent && !parent->isExpanded()) {
            parent->setExpanded(1);
            manager_->rebuildFlatList();
        }
    }
    if (currentFile_) {
        currentFolder_ = nullptr;
    }
    ensureVisible();
}

void ZXKM_FileDialog::ensureVisible()
{
    const int32_t n = count();
    if (VLRD_Data* node = getCurrent()) {
        const int32_t index = indexOf(node);
        if (index < firstRow_ || index >= firstRow_ + rows_) {
            int32_t first = index - rows_ / 2;
            if (first < 0) {
                first = 0;
            } else if (first + rows_ > n) {
                first = n - rows_;
            }
            firstRow_ = first;
        }
    } else {
        firstRow_ = 0;
    }
    firstRow_ = n >= rows_ ? std::clamp(firstRow_, 0, n - rows_) : 0;
}

bool ZXKM_FileDialog::scrollToTop()
{
    const bool changed = firstRow_ != 0;
    firstRow_ = 0;
    return changed;
}

bool ZXKM_FileDialog::scrollToBottom()
{
    const int32_t n = count();
    if (n < rows_) {
        return false;
    }
    firstRow_ = n - rows_;
    return true;
}

bool ZXKM_FileDialog::scrollBy(int32_t rows)
{
    const int32_t n = count();
    if (n < rows_) {
        return false;
    }
    int32_t first = std::max(firstRow_ + rows, 0);
    if (first + rows_ >= n) {
        first = n - rows_;
    }
    const bool changed = first != firstRow_;
    firstRow_ = first;
    return changed;
}

int32_t ZXKM_FileDialog::indexOf(const VLRD_Data* node) const
{
    if (!manager_ || !node) {
        return -1;
    }
    const auto& list = manager_->getFlatList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].entry == node) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

VLRD_Data* ZXKM_FileDialog::nodeAt(int32_t index) const
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return manager_->getFlatList()[static_cast<size_t>(index)].entry;
}

VLRD_Data* ZXKM_FileDialog::parentOf(const VLRD_Data* node) const
{
    if (!manager_ || !node) {
        return nullptr;
    }
    for (const VLRD_Select& row : manager_->getFlatList()) {
        if (!row.entry->isFolder()) {
            continue;
        }
        for (const auto& child : row.entry->getChildren()) {
            if (child.get() == node) {
                return row.entry;
            }
        }
    }
    return nullptr;
}

void ZXKM_FileDialog::toggle(VLRD_Data* node, bool redraw)
{
    if (!manager_ || !node || !node->isFolder()) {
        return;
    }
    node->setExpanded(node->isExpanded() ? 0 : 1);
    manager_->rebuildFlatList();
    const int32_t n = count();
    if (n <= firstRow_ + rows_) {
        scrollToBottom();
    }
    if (n < rows_) {
        scrollToTop();
    }
    if (redraw) {
        setDirty(true);
    }
}

void ZXKM_FileDialog::choose(VLRD_Data* node)
{
    if (!manager_ || !node || node->isFolder()) {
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

void ZXKM_FileDialog::show()
{
    if (!shown_) {
        result_ = false;
        refresh();
    }
    shown_ = true;
    ZControl::show();
}

void ZXKM_FileDialog::hide()
{
    shown_ = false;
    ZControl::hide();
}

// ---- drawing -----------------------------------------------------------------------------------

ZRect ZXKM_FileDialog::thumbRect() const
{
    const ZRect& track = parts_[kTrack].rect;
    const int32_t n = count();
    const int32_t height = track.height();
    if (n <= rows_ || rows_ <= 0 || height <= kMinimumThumb) {
        return track;
    }
    const int32_t thumbHeight =
        std::min(height, std::max(kMinimumThumb, static_cast<int32_t>(double(height) / n * rows_)));
    const int32_t travel = height - thumbHeight;
    int32_t offset = travel > 0 ? static_cast<int32_t>(double(firstRow_) * travel / (n - rows_)) : 0;
    offset = std::clamp(offset, 0, std::max(travel, 0));
    return ZRect{track.left, track.top + offset, track.right, track.top + offset + thumbHeight};
}

int32_t ZXKM_FileDialog::okFrame() const
{
    if (pressed_ == kOk) {
        return std::max(parts_[kOk].frames - 1, 0);
    }
    return currentFile_ && !isSelectionLoaded() ? 1 : 0;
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

void ZXKM_FileDialog::drawList(ZCanvas& canvas)
{
    const ZRect& list = parts_[kList].rect;
    if (rows_ <= 0 || !manager_) {
        return;
    }
    if (count() == 0) {
        drawEmptyLibrary(canvas);
        return;
    }
    const int32_t rowHeight = list.height() / rows_;
    const int32_t iconWidth = folderRect_.width();
    const int32_t iconHeight = folderRect_.height();
    const auto& flat = manager_->getFlatList();
    const VLRD_Data* current = getCurrent();
    canvas.setColor(textColor_, 255);
    for (int32_t i = 0; i < rows_ && firstRow_ + i < count(); ++i) {
        const VLRD_Select& row = flat[static_cast<size_t>(firstRow_ + i)];
        const int32_t top = list.top + i * (rowHeight + 1);
        const ZRect rowRect{list.left, top, list.right, top + rowHeight};
        const bool folder = row.entry->isFolder();
        if (row.entry == current) {
            canvas.setColor(highlightColor_, 255);
            canvas.fillRect(rowRect);
            canvas.setColor(textColor_, 255);
        }
        if (folder && folderIcon_) {
            const int32_t x = list.left + indent_ / 2;
            const int32_t y = top + (rowHeight - iconHeight) / 2;
            const int32_t frame = row.entry->isExpanded() ? 1 : 0;
            canvas.drawBitmap(*folderIcon_, ZRect{x, y, x + iconWidth, y + iconHeight},
                              ZPoint{0, frame * iconHeight});
        }
        if (folder) {
            canvas.setFont("Arial", fontSize_ + 1, kFontBold);
        } else {
            canvas.setFont("Arial", fontSize_, kFontPlain);
        }
        const int32_t x = list.left + indent_ + iconWidth + row.depth * (indent_ / 2 - 1 + fontSize_);
        canvas.drawText(row.entry->getName().c_str(), ZRect{x, top, list.right, rowRect.bottom},
                        kAlignLeftMiddle);
    }
}

void ZXKM_FileDialog::drawEmptyLibrary(ZCanvas& canvas)
{
    const ZRect& list = parts_[kList].rect;
    const int32_t rowHeight = list.height() / rows_;
    const int32_t width = list.width() - 2 * kEmptyInset;
    std::string folder = manager_->getLocation().string();
    // The home folder reads shorter as "~".
    if (const char* home = std::getenv("HOME"); home && *home && folder.rfind(std::string(home) + "/", 0) == 0) {
        folder = "~" + folder.substr(std::strlen(home));
    }
    std::vector<std::pair<std::string, int>> lines{{"No morph data yet.", kFontBold}};
    if (folder.empty()) {
        lines.emplace_back("The library has no folder.", kFontPlain);
    } else {
        lines.emplace_back("Put .vld files into", kFontPlain);
        // The folder, broken before a "/" where a line would run past the list (inside a name
        // only where the name alone is wider).
        canvas.setFont("Arial", fontSize_, kFontPlain);
        std::string line;
        for (const char c : folder) {
            line += c;
            if (line.size() > 1 && canvas.getTextWidth(line.c_str()) > width) {
                std::size_t cut = line.rfind('/', line.size() - 2);
                if (cut == std::string::npos || cut == 0) {
                    // Never inside a character of several bytes.
                    cut = line.size() - 1;
                    while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
                        --cut;
                    }
                }
                lines.emplace_back(line.substr(0, cut), kFontPlain);
                line.erase(0, cut);
            }
        }
        lines.emplace_back(line, kFontPlain);
        lines.emplace_back("and open the channel strip again.", kFontPlain);
    }
    canvas.setColor(textColor_, 255);
    int32_t top = list.top + rowHeight / 2;
    for (const auto& [text, style] : lines) {
        if (top + rowHeight > list.bottom) {
            break;
        }
        canvas.setFont("Arial", style == kFontBold ? fontSize_ + 1 : fontSize_, style);
        canvas.drawText(text.c_str(), ZRect{list.left + kEmptyInset, top, list.right - kEmptyInset, top + rowHeight},
                        kAlignLeftMiddle);
        top += rowHeight + 1;
    }
}

void ZXKM_FileDialog::drawParts(ZCanvas& canvas)
{
    for (int32_t i = 0; i < kPartCount; ++i) {
        const PartSetting& part = parts_[i];
        if (part.bitmap) {
            const int32_t frame = i == kOk ? okFrame() : (pressed_ == i ? 1 : 0);
            canvas.drawBitmap(*part.bitmap, part.rect, ZPoint{0, frame * part.rect.height()});
        }
        if (i == kTrack) {
            ZRect thumb = thumbRect();
            thumb.left += thumbInsetX_;
            thumb.right -= thumbInsetX_;
            thumb.top += thumbInsetY_;
            thumb.bottom -= thumbInsetY_;
            if (!thumb.isEmpty()) {
                canvas.setColor(thumbColor_, 255);
                canvas.fillRect(thumb);
            }
        }
    }
}

// ---- mouse -------------------------------------------------------------------------------------

bool ZXKM_FileDialog::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time)
{
    pressPoint_ = point;
    lastPoint_ = point;
    firstRowAtPress_ = firstRow_;
    repeatTime_ = time + kFirstRepeat;
    repeatCount_ = -1;
    pressed_ = -1;
    if ((buttons & 1) == 0) {
        return false;
    }
    const ZRect thumb = thumbRect();
    for (int32_t i = 0; i < kPartCount; ++i) {
        const ZRect& rect = i == kThumb ? thumb : parts_[i].rect;
        if (rect.contains(point.x, point.y)) {
            pressed_ = i;
            break;
        }
    }
    const int32_t hit = pressed_;
    switch (pressed_) {
    case kList:
        return listClick(point, buttons);
    case kThumb:
        if (count() <= rows_) {
            pressed_ = -1;
        }
        break;
    case kTrack:
        pageStep_ = point.y < thumb.top ? -rows_ : (point.y >= thumb.bottom ? rows_ : 0);
        break;
    case kOk:
        if (!currentFile_ || isSelectionLoaded()) {
            pressed_ = -1;
        }
        break;
    default:
        break;
    }
    if (hit == kOk || hit == kCancel || (hit >= kTop && hit <= kDown)) {
        setDirty(true);
    }
    if (pressed_ < 0) {
        return false;
    }
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_FileDialog::onMouseMoved(ZEvent&, const ZPoint& point, int, int, uint32_t time)
{
    if (pressed_ < 0) {
        return false;
    }
    if (point == lastPoint_) {
        repeatStep(time);
    } else if (pressed_ == kThumb) {
        lastPoint_ = point;
        dragThumb(point);
    } else if (pressed_ != kTrack && !parts_[pressed_].rect.contains(point.x, point.y)) {
        pressed_ = -1;
        release();
    } else {
        lastPoint_ = point;
    }
    return pressed_ >= 0;
}

bool ZXKM_FileDialog::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    switch (pressed_) {
    case kOk:
        choose(currentFile_);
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
        if (repeatCount_ < 0) {
            scrollBy(pressed_ == kUp ? -1 : 1);
        }
        break;
    case kTrack:
        if (repeatCount_ < 0) {
            pageStep();
        }
        break;
    default:
        break;
    }
    release();
    return false;
}

void ZXKM_FileDialog::release()
{
    pressPoint_ = ZPoint{};
    lastPoint_ = ZPoint{};
    pressed_ = -1;
    setDirty(true);
}

void ZXKM_FileDialog::repeatStep(uint32_t time)
{
    const uint32_t interval = repeatCount_ < 1 ? kFirstRepeat : kNextRepeat;
    // Unsigned: the repeat time lies in the future at the press, so the first step comes at once.
    if (static_cast<uint32_t>(time - repeatTime_) < interval) {
        return;
    }
    if (pressed_ == kUp || pressed_ == kDown) {
        if (scrollBy(pressed_ == kUp ? -1 : 1)) {
            setDirty(true);
            repeatTime_ = time;
            if (repeatCount_ < 1) {
                ++repeatCount_;
            }
        }
    } else if (pressed_ == kTrack) {
        repeatTime_ = time;
        if (repeatCount_ < 1) {
            ++repeatCount_;
        }
        pageStep();
    }
}

void ZXKM_FileDialog::pageStep()
{
    const ZRect thumb = thumbRect();
    const int32_t n = count();
    if (pageStep_ < 0 && lastPoint_.y < thumb.top) {
        firstRow_ += pageStep_;
        if (firstRow_ < 0) {
            firstRow_ = 0;
            pressed_ = -1;
        }
    } else if (pageStep_ > 0 && lastPoint_.y >= thumb.bottom) {
        firstRow_ += pageStep_;
        if (firstRow_ + rows_ > n) {
            firstRow_ = std::max(n - rows_, 0);
            pressed_ = -1;
        }
    }
    setDirty(true);
}

void ZXKM_FileDialog::dragThumb(const ZPoint& point)
{
    const int32_t dy = point.y - pressPoint_.y;
    const int32_t travel = parts_[kTrack].rect.height() - thumbRect().height();
    const int32_t range = count() - rows_;
    if (dy == 0 || travel <= 0 || range <= 0) {
        return;
    }
    firstRow_ = std::clamp(firstRowAtPress_ + static_cast<int32_t>(double(range) * dy / travel), 0, range);
    setDirty(true);
}

bool ZXKM_FileDialog::listClick(const ZPoint& point, int buttons)
{
    const ZRect& list = parts_[kList].rect;
    const int32_t rowHeight = rows_ > 0 ? static_cast<int32_t>(double(list.height()) / rows_ + 0.5) : 0;
    if (rowHeight <= 0) {
        return true;
    }
    const int32_t row = (point.y - list.top) / rowHeight + firstRow_;
    VLRD_Data* node = nodeAt(row);
    const int32_t rowTop = list.top + (row - firstRow_) * rowHeight;
    const bool inRow = node && point.y >= rowTop && point.y < rowTop + rowHeight;
    const int32_t iconWidth = folderRect_.width();
    if (buttons & kDoubleClick) {
        setCurrent(node);
        if (!node || !node->isFolder()) {
            if (!isSelectionLoaded() && currentFile_) {
                // As OK pressed and released.
                choose(currentFile_);
            }
        } else if (inRow && point.x >= list.left + iconWidth + indent_ + 1 && point.x < list.right) {
            toggle(node, false);
        }
    } else {
        setCurrent(node);
        if (node && node->isFolder() && inRow && point.x >= list.left &&
            point.x < list.left + iconWidth + indent_) {
            toggle(node, false);
        }
    }
    setDirty(true);
    return true;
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

// ---- keys --------------------------------------------------------------------------------------

bool ZXKM_FileDialog::onKeyDown(ZEvent&, char, int, int keyCode, uint32_t)
{
    return takeKey(keyCode);
}

bool ZXKM_FileDialog::onKeyRepeat(ZEvent&, char, int, int keyCode, uint32_t)
{
    if (keyCode != kKeyPageDown && keyCode != kKeyPageUp && keyCode != kKeyArrowUp &&
        keyCode != kKeyArrowDown) {
        return false;
    }
    return takeKey(keyCode);
}

bool ZXKM_FileDialog::takeKey(int keyCode)
{
    if (keyCode == kKeyEscape) {
        close();
        return true;
    }
    VLRD_Data* node = getCurrent();
    const bool move = keyCode == kKeyPageDown || keyCode == kKeyPageUp || keyCode == kKeyArrowUp ||
                      keyCode == kKeyArrowDown;
    if (indexOf(node) < 0) {
        // Nothing lit yet: a move lights the first entry, as in any list.
        if (!move || count() == 0) {
            return false;
        }
        setCurrent(nodeAt(0));
        ensureVisible();
        setDirty(true);
        return true;
    }
    switch (keyCode) {
    case kKeyPageDown:
    case kKeyPageUp:
    case kKeyArrowUp:
    case kKeyArrowDown:
        return moveCurrent(keyCode);
    case kKeyEnter:
    case kKeyReturn:
        if (node->isFolder()) {
            return false;
        }
        if (!isSelectionLoaded()) {
            choose(node);
        }
        return true;
    case kKeyLeft:
    case kKeyRight:
        if (!node->isFolder()) {
            return false;
        }
        if (node->isExpanded() == (keyCode == kKeyLeft)) {
            toggle(node, true);
        }
        return true;
    default:
        return false;
    }
}

bool ZXKM_FileDialog::moveCurrent(int keyCode)
{
    const int32_t n = count();
    const int32_t index = indexOf(getCurrent());
    const bool page = keyCode == kKeyPageDown || keyCode == kKeyPageUp;
    const int32_t delta = keyCode == kKeyPageDown  ? rows_
                          : keyCode == kKeyPageUp  ? -rows_
                          : keyCode == kKeyArrowUp ? -1
                                                   : 1;
    int32_t target = index + delta;
    bool ranPast = false;
    if (target < 0 || target >= n) {
        ranPast = true;
        target = page ? std::clamp(target, 0, n - 1) : index;
    }
    setCurrent(nodeAt(target));
    if (ranPast) {
        ensureVisible();
    } else if (target < firstRow_) {
        firstRow_ = target;
    } else if (target >= firstRow_ + rows_) {
        firstRow_ = target - rows_ + 1;
    }
    setDirty(true);
    return true;
}

ZXKM_FileDialog* createMorphBrowser(ZGuiEditor& editor, VLRD_Manager* manager)
{
    auto* browser = new ZXKM_FileDialog(&editor, ZRect{311, 37, 543, 306}, kMorphBrowserTag);
    browser->setBackgroundBitmap(editor.getBitmap("vlcs_bak_dlg.png"));
    browser->setManager(manager);
    browser->setFontSize(11);
    browser->setTextColor(ZColor{0, 0, 0});
    browser->setHighlightColor(ZColor{113, 234, 255});
    browser->setPart(ZXKM_FileDialog::kOk, editor.getBitmap("vlcs_nsw_ok.png"), 3, ZRect{361, 279, 423, 298});
    browser->setPart(ZXKM_FileDialog::kCancel, editor.getBitmap("vlcs_nsw_ccl.png"), 2,
                     ZRect{431, 280, 491, 297});
    browser->setPart(ZXKM_FileDialog::kList, nullptr, 0, ZRect{319, 45, 520, 272});
    browser->setVisibleRows(12);
    browser->setPart(ZXKM_FileDialog::kTop, editor.getBitmap("vlcs_nsw_top.png"), 2, ZRect{520, 45, 535, 59});
    browser->setPart(ZXKM_FileDialog::kBottom, editor.getBitmap("vlcs_nsw_btm.png"), 2,
                     ZRect{520, 258, 535, 272});
    browser->setPart(ZXKM_FileDialog::kUp, editor.getBitmap("vlcs_nsw_up.png"), 2, ZRect{520, 60, 535, 74});
    browser->setPart(ZXKM_FileDialog::kDown, editor.getBitmap("vlcs_nsw_dwn.png"), 2,
                     ZRect{520, 243, 535, 257});
    browser->setPart(ZXKM_FileDialog::kTrack, nullptr, 0, ZRect{520, 75, 535, 242});
    browser->setThumbStyle(1, 1, 140, 152, 167);
    browser->setFolderIcon(editor.getBitmap("vlcs_nsw_fld.png"), ZRect{0, 0, 9, 8}, 2, 10);
    browser->hide();
    return browser;
}

} // namespace lx62::chstrip
